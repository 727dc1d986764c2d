#include "frontends/web/page_view.h"

#include <array>

#include "frontends/common/cp437.h"

namespace crendox {

namespace {

constexpr std::array<std::array<std::uint8_t, 3>, 16> kPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

void append_utf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0U | (code >> 6U));
        text += static_cast<char>(0x80U | (code & 0x3FU));
    } else {
        text += static_cast<char>(0xE0U | (code >> 12U));
        text += static_cast<char>(0x80U | ((code >> 6U) & 0x3FU));
        text += static_cast<char>(0x80U | (code & 0x3FU));
    }
}

}  // namespace

const std::uint8_t* PageView::render(bool cursor_lit) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Cell& cell = screen_.cell(y / 16, x / 9);
            const int dx = x % 9;
            const int dy = y % 16;
            bool ink = cell.glyph != ' ' && dx >= 1 && dx <= 6 && dy >= 3 && dy <= 12;
            if (cursor_lit && y / 16 == screen_.cursor_row() && x / 9 == screen_.cursor_column() &&
                dy >= 14) {
                ink = true;
            }
            const auto& rgb = kPalette[ink ? cell.ink : cell.paper];
            std::uint8_t* pixel = &pixels_[static_cast<std::size_t>((y * kWidth + x) * 4)];
            pixel[0] = rgb[0];
            pixel[1] = rgb[1];
            pixel[2] = rgb[2];
            pixel[3] = 255;
        }
    }
    return pixels_.data();
}

const char* PageView::text() {
    text_.clear();
    for (int row = 0; row < kScreenRows; ++row) {
        for (const char glyph : screen_.row_text(row)) {
            append_utf8(text_, cp437_glyph(static_cast<std::uint8_t>(glyph)));
        }
        text_ += '\n';
    }
    return text_.c_str();
}

}  // namespace crendox
