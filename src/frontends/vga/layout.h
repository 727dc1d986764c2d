// Where the VGA frame goes in a window or canvas, at 4:3 or whole multiples, for the window and the
// page.
#pragma once

namespace crendox {

// Aspect: the 720 x 400 frame shown at 4:3, as on a PC monitor. Integer: whole multiples of
// its pixels, square, for the crispest picture.
enum class Scaling { aspect, integer };

// Where the frame goes in a drawable area, and for the aspect mode the size of the sharp
// copy (whole multiples of the frame, drawn with nearest dots) that is smoothed to that place.
struct FrameLayout {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool smoothed = false;
    int sharp_width = 0;
    int sharp_height = 0;
    bool operator==(const FrameLayout&) const = default;
};

// A rectangle of pixels, of the frame or of a window.
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelArea&) const = default;
};

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// Integer scaling falls back to the aspect layout in an area smaller than one frame.
[[nodiscard]] FrameLayout fit_frame(int area_width, int area_height, Scaling scaling);

// The window's first size: the largest of its mode's sizes that leaves a margin on the desktop.
[[nodiscard]] WindowSize first_window_size(int desktop_width, int desktop_height, Scaling scaling);

}  // namespace crendox
