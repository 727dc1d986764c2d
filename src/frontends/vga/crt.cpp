#include "frontends/vga/crt.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace crendox {

namespace {

// Shares of 256: what of each side neighbour a dark dot takes as glow, and what of the row above
// and below a scan line's gap shows.
constexpr unsigned kGlow = 80;
constexpr unsigned kGapAbove = 104;
constexpr unsigned kGapBelow = 24;

std::uint8_t scaled(std::uint8_t level, unsigned share) {
    return static_cast<std::uint8_t>(level * share / 256U);
}

std::uint8_t glowing(std::uint8_t level, std::uint8_t left, std::uint8_t right) {
    return static_cast<std::uint8_t>(std::max<unsigned>(level, (left + right) * kGlow / 256U));
}

Rgba glowing(const Rgba& dot, const Rgba& left, const Rgba& right) {
    return {glowing(dot.r, left.r, right.r), glowing(dot.g, left.g, right.g), glowing(dot.b, left.b, right.b),
            255};
}

Rgba gap(const Rgba& above, const Rgba& below) {
    const auto mix = [](std::uint8_t up, std::uint8_t down) {
        return static_cast<std::uint8_t>(scaled(up, kGapAbove) + scaled(down, kGapBelow));
    };
    return {mix(above.r, below.r), mix(above.g, below.g), mix(above.b, below.b), 255};
}

using DotRow = std::array<Rgba, kFrameWidth>;

void glow_row(const Frame& frame, int y, DotRow& row) {
    for (int x = 0; x < kFrameWidth; ++x) {
        const Rgba& left = frame.at(std::max(x - 1, 0), y);
        const Rgba& right = frame.at(std::min(x + 1, kFrameWidth - 1), y);
        row[static_cast<std::size_t>(x)] = glowing(frame.at(x, y), left, right);
    }
}

void fill_row(Picture& picture, int y, int across, const DotRow& row) {
    Rgba* out = &picture.at(0, y);
    for (const Rgba& dot : row) {
        out = std::fill_n(out, across, dot);
    }
}

}  // namespace

void Picture::resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

int crt_rows_per_line(const FrameLayout& layout) {
    if (layout.height < 2 * kFrameHeight) {
        return 1;
    }
    return (layout.smoothed ? layout.sharp_height : layout.height) / kFrameHeight;
}

void draw_crt(const Frame& frame, int across, int down, Picture& picture) {
    across = std::max(across, 1);
    down = std::max(down, 1);
    picture.resize(kFrameWidth * across, kFrameHeight * down);
    redraw_crt_lines(frame, across, down, picture, 0, kFrameHeight);
}

PictureRows redraw_crt_lines(const Frame& frame, int across, int down, Picture& picture, int first, int end) {
    first = std::clamp(first - 1, 0, kFrameHeight);
    end = std::clamp(end, first, kFrameHeight);
    const int lit_rows = (down + 1) / 2;
    DotRow row{};
    DotRow below{};
    glow_row(frame, first, below);
    for (int y = first; y < end; ++y) {
        row = below;
        if (y + 1 < kFrameHeight) {
            glow_row(frame, y + 1, below);
        } else {
            below.fill(Rgba{});
        }
        const int top = y * down;
        for (int lit = 0; lit < lit_rows; ++lit) {
            fill_row(picture, top + lit, across, row);
        }
        if (lit_rows < down) {
            DotRow gap_row{};
            std::transform(row.begin(), row.end(), below.begin(), gap_row.begin(), gap);
            for (int dark = lit_rows; dark < down; ++dark) {
                fill_row(picture, top + dark, across, gap_row);
            }
        }
    }
    return {first * down, end * down};
}

}  // namespace crendox
