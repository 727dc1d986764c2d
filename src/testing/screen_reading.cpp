/*
 * Reads text, numbers and stray glyphs back from one screen row, comparing glyphs only, so a
 * change of colour alone alters no result. Each call reads the buffer afresh and keeps nothing
 * between calls.
 */
#include "testing/screen_reading.h"

#include <algorithm>

namespace crendox {

std::string text_at(const ScreenBuffer& screen, int row, int column, int length) {
    const int first = std::clamp(column, 0, kScreenColumns);
    // The end counts from the unclamped column: column -2 with length 5 gives cells 0 to 2.
    const int end = std::clamp(column + std::max(length, 0), first, kScreenColumns);
    std::string text;
    for (const Cell& cell : screen.row_cells(row).subspan(static_cast<std::size_t>(first),
                                                          static_cast<std::size_t>(end - first))) {
        text.push_back(static_cast<char>(cell.glyph));
    }
    return text;
}

bool reads_at(const ScreenBuffer& screen, int row, int column, std::string_view text) {
    if (column < 0 || column + static_cast<int>(text.size()) > kScreenColumns) {
        return false;
    }
    const auto cells = screen.row_cells(row).subspan(static_cast<std::size_t>(column), text.size());
    // Where char is signed, a code above 127 would be negative without the cast.
    return std::ranges::equal(
        cells, text, [](const Cell& cell, char ch) { return cell.glyph == static_cast<std::uint8_t>(ch); });
}

bool row_reads(const ScreenBuffer& screen, int row, std::string_view text) {
    const auto cells = screen.row_cells(row);
    // The size test guards the subspan below, whose start must not pass the row's end.
    return text.size() <= cells.size() && reads_at(screen, row, 0, text) &&
           std::ranges::all_of(cells.subspan(text.size()),
                               [](const Cell& cell) { return cell.glyph == ' '; });
}

std::optional<int> number_at(const ScreenBuffer& screen, int row, int column) {
    // The column just past the last one is let through: its subspan is empty, so the result is
    // nothing.
    if (column < 0 || column > kScreenColumns) {
        return std::nullopt;
    }
    std::optional<int> number;
    for (const Cell& cell : screen.row_cells(row).subspan(static_cast<std::size_t>(column))) {
        if (cell.glyph < '0' || cell.glyph > '9') {
            break;
        }
        // The first digit starts from 0, so "42 " gives 4, then 42, and a lone "0" differs from no
        // number.
        number = number.value_or(0) * 10 + (cell.glyph - '0');
    }
    return number;
}

// Only the cells between the spans are read.
std::optional<int> stray_column(const ScreenBuffer& screen, int row, std::span<const Span> spans) {
    const auto cells = screen.row_cells(row);
    int column = 0;
    // One turn more than there are spans, for the gap after the last: spans at 2 of length 3 and
    // at 8 of length 1 leave 0-1, 5-7 and 9 onwards.
    for (std::size_t next = 0; next <= spans.size(); ++next) {
        const int gap_end = next < spans.size() ? spans[next].column : kScreenColumns;
        for (; column < gap_end; ++column) {
            if (cells[static_cast<std::size_t>(column)].glyph != ' ') {
                return column;
            }
        }
        if (next < spans.size()) {
            // The maximum keeps the column from moving back when spans overlap.
            column = std::max(column, spans[next].column + spans[next].length);
        }
    }
    return std::nullopt;
}

}  // namespace crendox
