// The CRT look (scan lines and a slight glow) drawn over the VGA frame, for the window, the page
// and the screenshots.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "frontends/vga/layout.h"
#include "frontends/vga/renderer.h"

namespace crendox {

// Pixels of any size, row by row from the top left.
class Picture {
public:
    void resize(int width, int height);
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] Rgba& at(int x, int y) { return pixels_[index_of(x, y)]; }
    [[nodiscard]] const Rgba& at(int x, int y) const { return pixels_[index_of(x, y)]; }
    [[nodiscard]] const Rgba* data() const { return pixels_.data(); }
    [[nodiscard]] int pitch_bytes() const { return width_ * static_cast<int>(sizeof(Rgba)); }

private:
    [[nodiscard]] std::size_t index_of(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

// Shares of kCrtShareOf: what of each side neighbour a dark dot takes as glow (rounded down), and
// what of the row above and below a scan line's gap shows (each rounded down).
inline constexpr unsigned kCrtShareOf = 256;
inline constexpr unsigned kCrtGlow = 80;
inline constexpr unsigned kCrtGapAbove = 104;
inline constexpr unsigned kCrtGapBelow = 24;

// How many rows of the CRT picture each of the frame's 400 rows takes for a frame placed as
// `layout`: one below twice the frame's height, where scan lines would only blur, otherwise the
// whole multiple the frame is drawn at before any smoothing, so that the gaps follow its rows.
[[nodiscard]] int crt_rows_per_line(const FrameLayout& layout);

// The frame as a CRT showed it, `across` times as wide and `down` times as tall: each dot row
// is lit on its first half (rounded up) and followed by a darker gap, the beam's scan line, and
// lit dots glow a little into the dark dots beside them.
void draw_crt(const Frame& frame, int across, int down, Picture& picture);

// One row of the CRT picture at `down` rows a line and one dot across, worked out from the frame
// alone, so that a picture drawn a row at a time needs no copy of the whole; only its dots from
// `first` to before `end` where those are given.
void draw_crt_row(const Frame& frame, int down, int picture_row, std::span<Rgba, kFrameWidth> row,
                  int first = 0, int end = kFrameWidth);

// The CRT picture's area, at `down` rows a line and one dot across, that a change of the frame's
// `changed` area reaches: a dot more on each side, which glow, and the line above, whose gap shows
// a share of the first line.
[[nodiscard]] PixelArea crt_reach(const PixelArea& changed, int down);

// The CRT picture's dots in `area`, at `down` rows a line and one dot across, into a picture of
// 720 x 400 * down; each line's glow is worked out once, for its lit rows and for the gaps on
// either side of it.
void draw_crt_area(const Frame& frame, int down, const PixelArea& area, Picture& picture);

}  // namespace crendox
