#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_buffer.h"

namespace crendox {

// What the page shows and reads of the screen: its pixels and its text.
class PageView {
public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 400;

    explicit PageView(const ScreenBuffer& screen) : screen_(screen) {}

    // RGBA pixels, row by row from the top left, valid until the next call.
    const std::uint8_t* render(bool cursor_lit);
    // The rows as UTF-8 lines, valid until the next call.
    const char* text();

private:
    const ScreenBuffer& screen_;
    std::vector<std::uint8_t> pixels_ =
        std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth * kHeight * 4));
    std::string text_;
};

}  // namespace crendox
