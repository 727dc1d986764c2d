/*
 * Works out window pixels from the frame, one axis at a time. The constructor fits the frame to
 * the window and makes a table for the columns and one for the rows, each entry naming two picture
 * dots and their weight. Drawing mixes the dots these tables name, and covering searches the same
 * tables for the pixels a frame change touches, so the two agree. With the CRT look the row table
 * counts CRT rows, which are worked out as drawing reaches them. The tables hold for one window
 * size, scaling and look.
 */
#include "frontends/vga/window_picture.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "frontends/vga/crt.h"

namespace crendox {

namespace {

// SDL's bilinear filter works in 16.16 fixed point and weighs in 128ths.
constexpr int kFixedOne = 1 << 16;
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

using DotRow = std::array<Rgba, kFrameWidth>;

// The picture's rows as the window needs them: the frame's own, or CRT rows worked out into the
// two rows a window row mixes, which the next window rows mostly share.
class PictureRows {
public:
    // Only the dots from `first` to before `end` of each row are worked out.
    PictureRows(const Frame& frame, int crt_rows, int first, int end)
        : frame_(frame), crt_rows_(crt_rows), first_(first), end_(end) {}

    // `keep` is the other row the caller needs for the same window row, and its slot is spared. A
    // returned CRT row lasts only until its slot is used again.
    const Rgba* row(int index, int keep) {
        if (crt_rows_ == 0) {
            return &frame_.at(0, index);
        }
        for (std::size_t slot = 0; slot < rows_.size(); ++slot) {
            if (indices_[slot] == index) {
                return rows_[slot].data();
            }
        }
        // With rows 4 and 5 in the slots, a window row needing 5 and 6 finds 5 in slot 1 and puts
        // 6 over 4 in slot 0.
        const std::size_t slot = indices_[0] == keep ? 1 : 0;
        indices_[slot] = index;
        draw_crt_row(frame_, crt_rows_, index, rows_[slot], first_, end_);
        return rows_[slot].data();
    }

private:
    // Held by reference, so the frame must outlive this object and stay unchanged while it is
    // used, or the kept CRT rows go stale.
    const Frame& frame_;
    int crt_rows_;
    int first_;
    int end_;
    std::array<DotRow, 2> rows_{};
    std::array<int, 2> indices_{-1, -1};
};

// Mixes down, then across, and drops the 14 weight bits only at the end, so rounding happens once.
// Colours 0 on the left and 255 on the right at a weight of 64 give 2088960 >> 14 = 127.
unsigned mixed(unsigned top_left, unsigned top_right, unsigned bottom_left, unsigned bottom_right,
               unsigned across, unsigned down) {
    const unsigned left = (top_left * (kWeightOne - down)) + (bottom_left * down);
    const unsigned right = (top_right * (kWeightOne - down)) + (bottom_right * down);
    return ((left * (kWeightOne - across)) + (right * across)) >> (2 * kWeightBits);
}

std::uint32_t packed(unsigned red, unsigned green, unsigned blue, const WindowPixels& out) {
    return (red << static_cast<unsigned>(out.red_shift)) | (green << static_cast<unsigned>(out.green_shift)) |
           (blue << static_cast<unsigned>(out.blue_shift)) | out.opaque;
}

// The first and one past the last of `samples` that take from picture dots `first` to before `end`.
template <typename Samples>
std::pair<int, int> sampling(const Samples& samples, int first, int end) {
    // These starting values make an axis with no match return a low end at or above the high one,
    // which covering takes as empty.
    int low = static_cast<int>(samples.size());
    int high = -1;
    for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
        const auto& sample = samples[static_cast<std::size_t>(i)];
        // A dot counts even when its weight is 0, so the range may be a little wide but misses no
        // pixel that shows the change.
        if (sample.first >= 0 && ((sample.first >= first && sample.first < end) ||
                                  (sample.second >= first && sample.second < end))) {
            low = std::min(low, i);
            high = i;
        }
    }
    return {low, high + 1};
}

}  // namespace

// The layout must be set first, as its declaration order ensures: the CRT row count and both calls
// of samples read it.
WindowPicture::WindowPicture(int width, int height, Scaling scaling, bool crt)
    : layout_(fit_frame(width, height, scaling)), crt_rows_(crt ? crt_rows_per_line(layout_) : 0) {
    columns_ = samples(width, layout_.x, layout_.width, layout_.sharp_width, kFrameWidth);
    rows_ = samples(height, layout_.y, layout_.height, layout_.sharp_height,
                    kFrameHeight * std::max(crt_rows_, 1));
}

// Smoothed, each window pixel's centre is placed in the sharp copy and mixes the two dots around
// it, as SDL places it (its first centre rounded as pixman does; clamped at the edges).
std::vector<WindowPicture::Sample> WindowPicture::samples(int length, int place, int place_length,
                                                          int sharp_length, int picture_length) const {
    // Entries start with `first` at -1, so pixels outside the frame's place stay marked as such
    // and are drawn black.
    std::vector<Sample> result(static_cast<std::size_t>(std::max(length, 0)));
    const std::int64_t step = (static_cast<std::int64_t>(sharp_length) << 16) / std::max(place_length, 1);
    // Half a step less half a dot, in 16.16. For 1440 sharp dots on 960 pixels the step is 98304
    // (1.5 dots) and the start 16384 (0.25).
    const std::int64_t start = ((step * (kFixedOne / 2) + (kFixedOne / 2)) >> 16) - (kFixedOne / 2);
    const int multiple = std::max(sharp_length / picture_length, 1);
    for (int i = 0; i < place_length; ++i) {
        const int at = place + i;
        // A window side of 0 still gets a layout of 1 pixel, which must not be written into the
        // empty table.
        if (at < 0 || at >= length) {
            continue;
        }
        Sample& sample = result[static_cast<std::size_t>(at)];
        if (!layout_.smoothed) {
            // Both dots are the same and the weight stays 0, so mixing returns the dot itself. At
            // twice the size, pixels 0 and 1 take dot 0, and 2 and 3 take dot 1.
            sample.first = sample.second =
                static_cast<int>(static_cast<std::int64_t>(i) * picture_length / place_length);
            continue;
        }
        const std::int64_t fixed = start + (i * step);
        const std::int64_t index = fixed >> 16;
        if (fixed < 0) {
            sample = {0, 0, 0};
        } else if (index > sharp_length - 2) {
            sample.first = sample.second = (sharp_length - 1) / multiple;
        } else {
            // Dividing by the multiple turns sharp dots into picture dots. In the 1440 on 960
            // case, pixel 1 lies at 114688, or 1.75: sharp dots 1 and 2 are picture dots 0 and 1,
            // with a weight of 96.
            sample = {static_cast<int>(index) / multiple, static_cast<int>(index + 1) / multiple,
                      static_cast<int>((fixed >> (16 - kWeightBits)) & (kWeightOne - 1))};
        }
    }
    return result;
}

PixelArea WindowPicture::covering(const PixelArea& changed) const {
    // The row table counts CRT rows when that look is on, so the changed area has to be put in the
    // same units before the search.
    const PixelArea picture = crt_rows_ > 0 ? crt_reach(changed, crt_rows_) : changed;
    const auto [left, right] = sampling(columns_, picture.x, picture.x + picture.width);
    const auto [top, bottom] = sampling(rows_, picture.y, picture.y + picture.height);
    if (left >= right || top >= bottom) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

// The area must lie within the window, since the tables are indexed without a check, and
// `out.pixels` must point at the window's top left pixel, not the area's.
void WindowPicture::draw(const Frame& frame, const PixelArea& area, const WindowPixels& out) const {
    if (area.empty()) {
        return;
    }
    // The dots the area's columns take from, which are in order across.
    int first = kFrameWidth;
    int end = 0;
    for (int x = area.x; x < area.x + area.width; ++x) {
        const Sample& across = columns_[static_cast<std::size_t>(x)];
        if (across.first >= 0) {
            first = std::min(first, across.first);
            end = std::max(end, across.second + 1);
        }
    }
    PictureRows picture(frame, crt_rows_, first, end);
    const std::uint32_t black = packed(0, 0, 0, out);
    for (int y = area.y; y < area.y + area.height; ++y) {
        // The pitch is in bytes but the pointer steps in 32-bit pixels, so the pitch must be a
        // multiple of four.
        std::uint32_t* line = out.pixels + (static_cast<std::ptrdiff_t>(y) *
                                            (out.pitch_bytes / static_cast<int>(sizeof(std::uint32_t))));
        const Sample& down = rows_[static_cast<std::size_t>(y)];
        if (down.first < 0) {
            std::fill_n(line + area.x, area.width, black);
            continue;
        }
        // Each call names the other's row as the one to keep, so fetching `bottom` cannot
        // overwrite the row `top` points to.
        const Rgba* top = picture.row(down.first, down.second);
        const Rgba* bottom = picture.row(down.second, down.first);
        const auto weight_down = static_cast<unsigned>(down.weight);
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Sample& across = columns_[static_cast<std::size_t>(x)];
            if (across.first < 0) {
                line[x] = black;
                continue;
            }
            const Rgba& top_left = top[across.first];
            const Rgba& top_right = top[across.second];
            const Rgba& bottom_left = bottom[across.first];
            const Rgba& bottom_right = bottom[across.second];
            const auto weight = static_cast<unsigned>(across.weight);
            line[x] = packed(
                mixed(top_left.r, top_right.r, bottom_left.r, bottom_right.r, weight, weight_down),
                mixed(top_left.g, top_right.g, bottom_left.g, bottom_right.g, weight, weight_down),
                mixed(top_left.b, top_right.b, bottom_left.b, bottom_right.b, weight, weight_down), out);
        }
    }
}

}  // namespace crendox
