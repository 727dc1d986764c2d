// The 80 x 25 text screen model every front end presents and every test reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace crendox {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// One character cell of the PC colour text screen: a code page 437 byte, ink 0-15, paper 0-7.
struct Cell {
    std::uint8_t glyph = ' ';
    std::uint8_t ink = 7;
    std::uint8_t paper = 0;
    bool operator==(const Cell&) const = default;
};

// The 80 x 25 text screen model with the wrap and scroll rules the program relies on.
// Front ends only present it; every write goes through here.
class ScreenBuffer {
public:
    ScreenBuffer();

    // 1-based column and row, as the console counts; a position outside the screen is ignored.
    void move_cursor(int column1, int row1);
    void write(std::uint8_t glyph);
    void write(std::string_view text);
    void line_break();
    void clear();
    void set_ink(int ink);
    void set_paper(int paper);

    [[nodiscard]] int cursor_row() const { return row_; }
    [[nodiscard]] int cursor_column() const { return column_; }
    [[nodiscard]] int ink() const { return ink_; }
    [[nodiscard]] int paper() const { return paper_; }
    [[nodiscard]] const Cell& cell(int row, int column) const { return cells_.at(index_of(row, column)); }
    // The 80 cells of one row, left to right, for readers that look at many of them.
    [[nodiscard]] std::span<const Cell, kScreenColumns> row_cells(int row) const {
        return std::span<const Cell, kScreenColumns>(&cells_.at(index_of(row, 0)), kScreenColumns);
    }
    // The glyph bytes of one row, trailing blanks removed.
    [[nodiscard]] std::string row_text(int row) const;
    // A number for a row's cells that is new whenever they change (a write of what a cell already
    // holds is no change) and moves with them when the screen scrolls, so that a reader can skip
    // the rows it has already read, wherever they have moved: an equal number means the same cells.
    [[nodiscard]] std::uint32_t row_revision(int row) const { return slot_revisions_.at(stored_row(row)); }

private:
    // Rows are kept in a ring that starts at top_row_, so that a scroll moves no cells. A row
    // below the screen is not wrapped, so that at() still refuses it.
    [[nodiscard]] std::size_t stored_row(int row) const {
        const int ring_row = top_row_ + row;
        return static_cast<std::size_t>(ring_row >= kScreenRows && row < kScreenRows ? ring_row - kScreenRows
                                                                                     : ring_row);
    }
    [[nodiscard]] std::size_t index_of(int row, int column) const {
        return (stored_row(row) * kScreenColumns) + static_cast<std::size_t>(column);
    }
    // Each writes in the current colours and counts a change only where a cell changes: one
    // glyph, glyphs from (row, column) on that all fit in the row, or one glyph all along the row.
    void store(int row, int column, std::uint8_t glyph);
    void store_run(int row, int column, std::string_view glyphs);
    void fill_row(int row, std::uint8_t glyph);
    void next_row();
    void scroll_up();

    void mark_changed(int row) { slot_revisions_[stored_row(row)] = ++last_revision_; }

    std::array<Cell, static_cast<std::size_t>(kScreenRows* kScreenColumns)> cells_{};
    // Kept by stored row, as the cells are, so that a scroll carries them along.
    std::array<std::uint32_t, kScreenRows> slot_revisions_{};
    std::uint32_t last_revision_ = 0;
    int top_row_ = 0;
    int row_ = 0;
    int column_ = 0;
    std::uint8_t ink_ = 7;
    std::uint8_t paper_ = 0;
};

}  // namespace crendox
