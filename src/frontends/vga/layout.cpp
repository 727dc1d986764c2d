/*
 * Works out where the 720 x 400 frame lands in a drawable area and how large a new window starts.
 * Aspect scaling, and an area too small for one whole frame, gets the largest 4:3 rectangle plus
 * the size of its sharp copy; otherwise the frame takes the largest whole multiple that fits. Both
 * are centred, an odd spare pixel going to the right or bottom.
 */
#include "frontends/vga/layout.h"

#include <algorithm>

#include "frontends/vga/renderer.h"

namespace crendox {

namespace {

int whole_multiples_over(int length, int unit) { return std::max(1, (length + unit - 1) / unit); }

// Rounds to the nearest pixel without passing the area: 1920 x 1080 is wider than 4:3, so the
// width is 4321 / 3 = 1440, x is 240 and the sharp copy is 1440 x 1200.
FrameLayout aspect_layout(int area_width, int area_height) {
    FrameLayout layout;
    if (area_width * 3 >= area_height * 4) {
        layout.height = area_height;
        layout.width = (area_height * 4 + 1) / 3;
    } else {
        layout.width = area_width;
        layout.height = (area_width * 3 + 2) / 4;
    }
    layout.x = (area_width - layout.width) / 2;
    layout.y = (area_height - layout.height) / 2;
    layout.smoothed = true;
    layout.sharp_width = kFrameWidth * whole_multiples_over(layout.width, kFrameWidth);
    layout.sharp_height = kFrameHeight * whole_multiples_over(layout.height, kFrameHeight);
    return layout;
}

}  // namespace

FrameLayout fit_frame(int area_width, int area_height, Scaling scaling) {
    const int factor = std::min(area_width / kFrameWidth, area_height / kFrameHeight);
    if (scaling == Scaling::aspect || factor < 1) {
        // Sides of zero or less count as 1, so the layout's width and height stay positive for
        // later divisions.
        return aspect_layout(std::max(area_width, 1), std::max(area_height, 1));
    }
    FrameLayout layout;
    layout.width = kFrameWidth * factor;
    layout.height = kFrameHeight * factor;
    layout.x = (area_width - layout.width) / 2;
    layout.y = (area_height - layout.height) / 2;
    return layout;
}

WindowSize first_window_size(int desktop_width, int desktop_height, Scaling scaling) {
    const int room_width = desktop_width * 9 / 10;
    const int room_height = desktop_height * 9 / 10;
    if (scaling == Scaling::integer) {
        const int factor = std::max(1, std::min(room_width / kFrameWidth, room_height / kFrameHeight));
        return {kFrameWidth * factor, kFrameHeight * factor};
    }
    // 640 x 480, 960 x 720, 1280 x 960...: steps of a third of 960 x 720.
    const int steps = std::max(2, std::min(room_width / 320, room_height / 240));
    // On a 1920 x 1080 desktop the room is 1728 x 972, so min(5, 4) = 4 steps give 1280 x 960.
    return {320 * steps, 240 * steps};
}

}  // namespace crendox
