#include "frontends/vga/renderer.h"

namespace crendox {

namespace {

constexpr std::uint8_t kFirstLineDrawing = 0xC0;
constexpr std::uint8_t kLastLineDrawing = 0xDF;

bool repeats_eighth_column(std::uint8_t glyph) {
    return glyph >= kFirstLineDrawing && glyph <= kLastLineDrawing;
}

// The dots of one glyph row as the nine columns of a cell, the leftmost in bit 8.
unsigned cell_row_dots(std::uint8_t glyph, std::uint8_t glyph_row) {
    const unsigned dots = static_cast<unsigned>(glyph_row) << 1U;
    return repeats_eighth_column(glyph) ? dots | (glyph_row & 1U) : dots;
}

void draw_cell(const Cell& cell, const Glyph& glyph, const Palette& palette, bool with_cursor, int left,
               int top, Frame& frame) {
    const Rgba ink = palette[cell.ink & 15U];
    const Rgba paper = palette[cell.paper & 15U];
    for (int row = 0; row < kCellHeight; ++row) {
        const bool underline = with_cursor && row >= kCursorFirstRow && row <= kCursorLastRow;
        const unsigned dots = underline ? 0x1FFU : cell_row_dots(cell.glyph, glyph[row]);
        for (int column = 0; column < kCellWidth; ++column) {
            const bool lit = ((dots >> static_cast<unsigned>(kCellWidth - 1 - column)) & 1U) != 0;
            frame.at(left + column, top + row) = lit ? ink : paper;
        }
    }
}

}  // namespace

void render_screen(const ScreenBuffer& screen, const Font& font, const Palette& palette, CursorState cursor,
                   Frame& frame) {
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            const Cell& cell = screen.cell(row, column);
            const bool with_cursor =
                cursor.lit && row == screen.cursor_row() && column == screen.cursor_column();
            draw_cell(cell, font[cell.glyph], palette, with_cursor, column * kCellWidth, row * kCellHeight,
                      frame);
        }
    }
}

Frame render_screen(const ScreenBuffer& screen, CursorState cursor) {
    Frame frame;
    render_screen(screen, vga_font(), kVgaPalette, cursor, frame);
    return frame;
}

}  // namespace crendox
