/*
 * Keeps the text screen as a ring of rows, where writing at the cursor wraps at the right edge and
 * scrolls at the bottom. Methods work in screen rows, which are mapped to stored rows on access,
 * and a row gets a new revision only when one of its cells really changes.
 */
#include "platform/screen_buffer.h"

#include <algorithm>

namespace crendox {

ScreenBuffer::ScreenBuffer() { clear(); }

void ScreenBuffer::move_cursor(int column1, int row1) {
    if (column1 < 1 || column1 > kScreenColumns || row1 < 1 || row1 > kScreenRows) {
        return;
    }
    column_ = column1 - 1;
    row_ = row1 - 1;
}

void ScreenBuffer::write(std::uint8_t glyph) {
    store(row_, column_, glyph);
    ++column_;
    // The wrap follows column 79 at once, so a glyph in the bottom right corner scrolls the screen
    // immediately.
    if (column_ == kScreenColumns) {
        next_row();
    }
}

void ScreenBuffer::write(std::string_view text) {
    for (const char ch : text) {
        write(static_cast<std::uint8_t>(ch));
    }
}

void ScreenBuffer::line_break() { next_row(); }

void ScreenBuffer::clear() {
    for (int row = 0; row < kScreenRows; ++row) {
        fill_row(row, ' ');
    }
    row_ = 0;
    column_ = 0;
}

void ScreenBuffer::set_ink(int ink) { ink_ = static_cast<std::uint8_t>(std::clamp(ink, 0, 15)); }

void ScreenBuffer::set_paper(int paper) { paper_ = static_cast<std::uint8_t>(std::clamp(paper, 0, 7)); }

std::string ScreenBuffer::row_text(int row) const {
    std::string text;
    for (const Cell& cell : row_cells(row)) {
        text.push_back(static_cast<char>(cell.glyph));
    }
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void ScreenBuffer::next_row() {
    column_ = 0;
    if (row_ == kScreenRows - 1) {
        scroll_up();
    } else {
        ++row_;
    }
}

void ScreenBuffer::store(int row, int column, std::uint8_t glyph) {
    Cell& stored = cells_[index_of(row, column)];
    const Cell cell{glyph, ink_, paper_};
    if (stored != cell) {
        stored = cell;
        mark_changed(row);
    }
}

void ScreenBuffer::fill_row(int row, std::uint8_t glyph) {
    const std::span<Cell, kScreenColumns> cells(&cells_[index_of(row, 0)], kScreenColumns);
    const Cell cell{glyph, ink_, paper_};
    if (std::any_of(cells.begin(), cells.end(), [&cell](const Cell& stored) { return stored != cell; })) {
        std::fill(cells.begin(), cells.end(), cell);
        mark_changed(row);
    }
}

// The new bottom row takes the current paper, as the PC's BIOS scroll does; the other rows'
// cells and revisions move up with the ring.
void ScreenBuffer::scroll_up() {
    // The old top row's slot becomes the bottom row: when top_row_ goes from 0 to 1, screen row 24
    // is stored row 0. The fill must come after this step, or it would blank the wrong row.
    top_row_ = top_row_ == kScreenRows - 1 ? 0 : top_row_ + 1;
    fill_row(kScreenRows - 1, ' ');
}

}  // namespace crendox
