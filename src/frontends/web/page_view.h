// What the page shows and reads of the screen, for the page's main.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/vga/crt.h"
#include "frontends/vga/layout.h"
#include "frontends/vga/renderer.h"
#include "platform/screen_buffer.h"

namespace crendox {

// What the page shows and reads of the screen: the VGA text mode's pixels, drawn by the shared
// VGA renderer a changed cell at a time, where the page's canvas takes them, and the screen's text.
// The canvas shows the frame with the cursor dark; the cursor is a small picture of its own that
// the page shows over it in the blink's lit half, so that a blink changes no canvas.
class PageView {
public:
    explicit PageView(const ScreenBuffer& screen) : screen_(screen) {}

    // The frame, its cursor dark, brought up to date with the screen: the number of areas drawn
    // again, then each one's x, y, width and height (a text row's span of changed cells).
    const std::array<int, 1 + (4 * kScreenRows)>& paint();
    // The 720 x 400 pixels as RGBA bytes, row by row from the top left.
    [[nodiscard]] const std::uint8_t* frame() const;
    // For a page that draws the CRT look by script: its picture at `crt_rows` rows a line, 720 x
    // 400 * crt_rows pixels, drawn again where a change of the frame's area `changed` reaches
    // (all of it when its size changes); that picture area's x, y, width and height.
    const std::array<int, 4>& crt_area(int crt_rows, const PixelArea& changed);
    [[nodiscard]] const std::uint8_t* crt_pixels() const;
    // The cursor's picture with the cursor lit, as a canvas shows the frame (`crt_rows` 0) or the CRT
    // picture at `crt_rows` rows a line, each of their dots drawn `across` x `down` times: the dots
    // the cursor changes and a dot and a line more each way. Its x, y, width and height on that
    // canvas, and 1 if its pixels (cursor_pixels()) differ from the last call's, else 0.
    const std::array<int, 5>& cursor(int crt_rows, int across, int down);
    [[nodiscard]] const std::uint8_t* cursor_pixels() const;
    // The whole picture drawn afresh from the screen, the cursor lit or not: the frame (`crt_rows`
    // 0) or the CRT picture, for the page's test to hold what it shows against.
    const std::uint8_t* whole_picture(int crt_rows, bool cursor_lit);
    // Where the frame goes on a canvas area of device pixels, as fit_frame places it, and its CRT
    // rows a line: x, y, width, height, smoothed (0 or 1), the sharp copy's width and height, rows.
    const std::array<int, 8>& fit(int area_width, int area_height, bool integer);
    // The rows as UTF-8 lines, trailing blanks removed, valid until the next call.
    const char* text();

private:
    const ScreenBuffer& screen_;
    Frame frame_;
    FramePainter painter_;
    std::array<int, 1 + (4 * kScreenRows)> changed_areas_{};
    Picture crt_picture_;
    std::array<int, 4> crt_drawn_{};
    // The cursor's lines of the frame with the cursor lit, for its picture.
    Frame lit_frame_;
    std::array<int, 5> cursor_place_{};
    std::vector<Rgba> cursor_pixels_;
    std::vector<Rgba> shown_cursor_pixels_;
    std::optional<Frame> whole_frame_;
    Picture whole_picture_;
    std::array<int, 8> fitted_{};
    std::string text_;
};

}  // namespace crendox
