// What the page shows and reads of the screen, for the page's main.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/vga/crt.h"
#include "frontends/vga/renderer.h"
#include "platform/screen_buffer.h"

namespace crendox {

// What the page shows and reads of the screen: the VGA text mode's pixels, drawn by the
// shared VGA renderer, and the screen's text.
class PageView {
public:
    explicit PageView(const ScreenBuffer& screen) : screen_(screen) {}

    // The 720 x 400 pixels as RGBA bytes, row by row from the top left, valid until the next call;
    // with `crt_rows` above 0, the CRT look at that many rows a line.
    const std::uint8_t* render(bool cursor_lit, int crt_rows);
    // The rows as UTF-8 lines, trailing blanks removed, valid until the next call.
    const char* text();

private:
    const ScreenBuffer& screen_;
    Frame frame_;
    Picture crt_picture_;
    std::string text_;
};

}  // namespace crendox
