#include "frontends/vga/crt.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace crendox {

namespace {

std::uint8_t scaled(std::uint8_t level, unsigned share) {
    return static_cast<std::uint8_t>(level * share / kCrtShareOf);
}

std::uint8_t glowing(std::uint8_t level, std::uint8_t left, std::uint8_t right) {
    return static_cast<std::uint8_t>(std::max<unsigned>(level, (left + right) * kCrtGlow / kCrtShareOf));
}

Rgba glowing(const Rgba& dot, const Rgba& left, const Rgba& right) {
    return {glowing(dot.r, left.r, right.r), glowing(dot.g, left.g, right.g), glowing(dot.b, left.b, right.b),
            255};
}

Rgba gap(const Rgba& above, const Rgba& below) {
    const auto mix = [](std::uint8_t up, std::uint8_t down) {
        return static_cast<std::uint8_t>(scaled(up, kCrtGapAbove) + scaled(down, kCrtGapBelow));
    };
    return {mix(above.r, below.r), mix(above.g, below.g), mix(above.b, below.b), 255};
}

using DotRow = std::array<Rgba, kFrameWidth>;

void glow_row(const Frame& frame, int y, std::span<Rgba, kFrameWidth> row, int first, int end) {
    for (int x = first; x < end; ++x) {
        const Rgba& left = frame.at(std::max(x - 1, 0), y);
        const Rgba& right = frame.at(std::min(x + 1, kFrameWidth - 1), y);
        row[static_cast<std::size_t>(x)] = glowing(frame.at(x, y), left, right);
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
    DotRow row{};
    for (int y = 0; y < picture.height(); ++y) {
        draw_crt_row(frame, down, y, row);
        Rgba* out = &picture.at(0, y);
        for (const Rgba& dot : row) {
            out = std::fill_n(out, across, dot);
        }
    }
}

void draw_crt_row(const Frame& frame, int down, int picture_row, std::span<Rgba, kFrameWidth> row, int first,
                  int end) {
    down = std::max(down, 1);
    first = std::clamp(first, 0, kFrameWidth);
    end = std::clamp(end, first, kFrameWidth);
    const int line = picture_row / down;
    glow_row(frame, line, row, first, end);
    if (picture_row % down < (down + 1) / 2) {
        return;
    }
    DotRow below{};
    if (line + 1 < kFrameHeight) {
        glow_row(frame, line + 1, below, first, end);
    }
    std::transform(row.begin() + first, row.begin() + end, below.begin() + first, row.begin() + first, gap);
}

}  // namespace crendox
