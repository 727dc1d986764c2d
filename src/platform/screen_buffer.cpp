#include "platform/screen_buffer.h"

#include <algorithm>

namespace crendox {

namespace {
std::size_t index_of(int row, int column) {
    return (static_cast<std::size_t>(row) * kScreenColumns) + static_cast<std::size_t>(column);
}
}  // namespace

ScreenBuffer::ScreenBuffer() { clear(); }

void ScreenBuffer::move_cursor(int column1, int row1) {
    if (column1 < 1 || column1 > kScreenColumns || row1 < 1 || row1 > kScreenRows) {
        return;
    }
    column_ = column1 - 1;
    row_ = row1 - 1;
}

void ScreenBuffer::write(std::uint8_t glyph) {
    cells_[index_of(row_, column_)] = Cell{glyph, ink_, paper_};
    ++column_;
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
    cells_.fill(Cell{' ', ink_, paper_});
    row_ = 0;
    column_ = 0;
}

void ScreenBuffer::set_ink(int ink) { ink_ = static_cast<std::uint8_t>(std::clamp(ink, 0, 15)); }

void ScreenBuffer::set_paper(int paper) { paper_ = static_cast<std::uint8_t>(std::clamp(paper, 0, 7)); }

const Cell& ScreenBuffer::cell(int row, int column) const { return cells_.at(index_of(row, column)); }

std::string ScreenBuffer::row_text(int row) const {
    std::string text;
    for (int column = 0; column < kScreenColumns; ++column) {
        text.push_back(static_cast<char>(cell(row, column).glyph));
    }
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

// The new bottom row takes the current paper, as the PC's BIOS scroll does.
void ScreenBuffer::scroll_up() {
    std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kScreenColumns, cells_.end(), Cell{' ', ink_, paper_});
}

}  // namespace crendox
