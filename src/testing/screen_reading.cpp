#include "testing/screen_reading.h"

#include <algorithm>

namespace crendox {

std::string text_at(const ScreenBuffer& screen, int row, int column, int length) {
    std::string text;
    for (int c = column; c < std::min(column + length, kScreenColumns); ++c) {
        text.push_back(static_cast<char>(screen.cell(row, c).glyph));
    }
    return text;
}

bool reads_at(const ScreenBuffer& screen, int row, int column, std::string_view text) {
    if (column + static_cast<int>(text.size()) > kScreenColumns) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (screen.cell(row, column + static_cast<int>(i)).glyph != static_cast<std::uint8_t>(text[i])) {
            return false;
        }
    }
    return true;
}

bool row_reads(const ScreenBuffer& screen, int row, std::string_view text) {
    for (int column = 0; column < kScreenColumns; ++column) {
        const auto i = static_cast<std::size_t>(column);
        const char expected = i < text.size() ? text[i] : ' ';
        if (screen.cell(row, column).glyph != static_cast<std::uint8_t>(expected)) {
            return false;
        }
    }
    return true;
}

std::optional<int> number_at(const ScreenBuffer& screen, int row, int column) {
    std::optional<int> number;
    for (int c = column; c < kScreenColumns; ++c) {
        const std::uint8_t glyph = screen.cell(row, c).glyph;
        if (glyph < '0' || glyph > '9') {
            break;
        }
        number = number.value_or(0) * 10 + (glyph - '0');
    }
    return number;
}

}  // namespace crendox
