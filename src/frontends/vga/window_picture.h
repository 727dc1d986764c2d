// The VGA frame as a window of a given size shows it, worked out pixel by pixel so that each
// changed rectangle can be drawn alone: for the window.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/vga/layout.h"
#include "frontends/vga/renderer.h"

namespace crendox {

// Where a window's 32-bit pixels are and how a pixel holds its colours; the bits of no colour
// hold `opaque` (an alpha channel's all ones, or nothing).
struct WindowPixels {
    std::uint32_t* pixels = nullptr;
    int pitch_bytes = 0;
    int red_shift = 16;
    int green_shift = 8;
    int blue_shift = 0;
    std::uint32_t opaque = 0;
};

// The frame as a window of one size shows it, plain or with the CRT look, worked out pixel by
// pixel so that any rectangle of the window can be drawn again alone and match the whole. The
// picture is the one SDL's software renderer gave: the frame (or its CRT picture) in nearest dots
// at whole multiples, smoothed to its 4:3 place by SDL's bilinear filter, or whole multiples
// shown square, on black.
class WindowPicture {
public:
    WindowPicture(int width, int height, Scaling scaling, bool crt);

    [[nodiscard]] int width() const { return static_cast<int>(columns_.size()); }
    [[nodiscard]] int height() const { return static_cast<int>(rows_.size()); }
    [[nodiscard]] const FrameLayout& layout() const { return layout_; }
    // The CRT picture's rows a line, 0 for the plain frame.
    [[nodiscard]] int crt_rows() const { return crt_rows_; }

    // The window's pixels that show anything of the frame's pixels in `changed`.
    [[nodiscard]] PixelArea covering(const PixelArea& changed) const;
    // Draws the window's pixels in `area` from the frame.
    void draw(const Frame& frame, const PixelArea& area, const WindowPixels& out) const;

private:
    // Where one window pixel, along one axis, takes its colour from: the mix of two picture dots,
    // `weight` 128ths of the second; `first` is -1 outside the frame's place.
    struct Sample {
        int first = -1;
        int second = -1;
        int weight = 0;
    };
    [[nodiscard]] std::vector<Sample> samples(int length, int place, int place_length, int sharp_length,
                                              int picture_length) const;

    FrameLayout layout_;
    int crt_rows_ = 0;
    std::vector<Sample> columns_;
    std::vector<Sample> rows_;
};

}  // namespace crendox
