/*
 * Turns the text screen's cells into the frame's pixels. The whole-screen, single-cell and
 * incremental draws all end in draw_screen_cell, so a cell comes out the same whichever way it is
 * drawn. FramePainter compares the screen with the cells and lit cursor of its last paint, so it
 * relies on being given the same frame each time, with nobody else drawing into it.
 */
#include "frontends/vga/renderer.h"

#include <algorithm>

namespace crendox {

namespace {

constexpr std::uint8_t kFirstLineDrawing = 0xC0;
constexpr std::uint8_t kLastLineDrawing = 0xDF;

bool repeats_eighth_column(std::uint8_t glyph) {
    return glyph >= kFirstLineDrawing && glyph <= kLastLineDrawing;
}

// The dots of one glyph row as the nine columns of a cell, the leftmost in bit 8.
unsigned cell_row_dots(std::uint8_t glyph, std::uint8_t glyph_row) {
    // The shift leaves bit 0, the ninth column, clear for paper. A row of 0xFF becomes 0x1FE in
    // most glyphs, but 0x1FF in a line-drawing one, so horizontal lines join across cells.
    const unsigned dots = static_cast<unsigned>(glyph_row) << 1U;
    return repeats_eighth_column(glyph) ? dots | (glyph_row & 1U) : dots;
}

void draw_cell(const Cell& cell, const Glyph& glyph, const Palette& palette, bool with_cursor, int left,
               int top, Frame& frame) {
    const Rgba ink = palette[cell.ink & 15U];
    const Rgba paper = palette[cell.paper & 15U];
    for (int row = 0; row < kCellHeight; ++row) {
        const bool underline = with_cursor && row >= kCursorFirstRow && row <= kCursorLastRow;
        // The underline sets all nine columns and replaces the glyph's own dots in those rows, so
        // it has no gap at the ninth column.
        const unsigned dots = underline ? 0x1FFU : cell_row_dots(cell.glyph, glyph[row]);
        for (int column = 0; column < kCellWidth; ++column) {
            const bool lit = ((dots >> static_cast<unsigned>(kCellWidth - 1 - column)) & 1U) != 0;
            frame.at(left + column, top + row) = lit ? ink : paper;
        }
    }
}

void draw_screen_cell(const ScreenBuffer& screen, const Font& font, const Palette& palette, bool with_cursor,
                      int row, int column, Frame& frame) {
    const Cell& cell = screen.cell(row, column);
    draw_cell(cell, font[cell.glyph], palette, with_cursor, column * kCellWidth, row * kCellHeight, frame);
}

bool cursor_lit_at(const ScreenBuffer& screen, CursorState cursor, int row, int column) {
    return cursor.lit && row == screen.cursor_row() && column == screen.cursor_column();
}

}  // namespace

void render_screen(const ScreenBuffer& screen, const Font& font, const Palette& palette, CursorState cursor,
                   Frame& frame) {
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            draw_screen_cell(screen, font, palette, cursor_lit_at(screen, cursor, row, column), row, column,
                             frame);
        }
    }
}

Frame render_screen(const ScreenBuffer& screen, CursorState cursor) {
    Frame frame;
    render_screen(screen, vga_font(), kVgaPalette, cursor, frame);
    return frame;
}

void render_cell(const ScreenBuffer& screen, int row, int column, CursorState cursor, Frame& frame) {
    draw_screen_cell(screen, vga_font(), kVgaPalette, cursor_lit_at(screen, cursor, row, column), row, column,
                     frame);
}

FrameChanges FramePainter::paint(const ScreenBuffer& screen, CursorState cursor, Frame& frame) {
    // The lit cursor's cell index, row 2 and column 5 giving 165; -1 for a dark cursor matches no
    // cell.
    const int lit_cursor = cursor.lit ? (screen.cursor_row() * kScreenColumns) + screen.cursor_column() : -1;
    FrameChanges changes;
    for (int row = 0; row < kScreenRows; ++row) {
        int first = kScreenColumns;
        int last = -1;
        for (int column = 0; column < kScreenColumns; ++column) {
            const int index = (row * kScreenColumns) + column;
            Cell& shown = shown_[static_cast<std::size_t>(index)];
            const Cell& cell = screen.cell(row, column);
            // True for both the cell a lit cursor left and the one it reached, so the old
            // underline is wiped as the new one is drawn.
            const bool cursor_changed = (index == lit_cursor) != (index == lit_cursor_);
            // Until the first paint is done, every cell is drawn: shown_ holds default cells,
            // which could equal the screen's although the frame has none of them yet.
            if (drawn_ && cell == shown && !cursor_changed) {
                continue;
            }
            shown = cell;
            draw_screen_cell(screen, vga_font(), kVgaPalette, index == lit_cursor, row, column, frame);
            first = std::min(first, column);
            last = column;
            ++changes.cells;
        }
        // One area a row at most, so `areas` cannot overflow. Changes at columns 3 and 10 of row 2
        // give x 27, y 32, width 72, height 16; unchanged cells between them are inside the area
        // but keep their earlier pixels.
        if (last >= 0) {
            changes.areas[static_cast<std::size_t>(changes.count++)] = {
                first * kCellWidth, row * kCellHeight, (last + 1 - first) * kCellWidth, kCellHeight};
        }
    }
    // Stored only after the loop, which needs the previous paint's cursor for every cell.
    lit_cursor_ = lit_cursor;
    drawn_ = true;
    return changes;
}

}  // namespace crendox
