#include "frontends/vga/crt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace crendox {

namespace {

// A dot's three colours in 16-bit lanes of one word, so that each step works on all three: a
// share of 256 of a lane, or of two lanes' sum, stays within its lane.
constexpr std::uint64_t kLanes = 0x0000'00FF'00FF'00FFULL;
constexpr std::uint64_t kLaneBit8 = 0x0000'0100'0100'0100ULL;
static_assert(kCrtShareOf == 256 && 2 * 255 * kCrtGlow < 0x10000 &&
              255 * (kCrtGapAbove + kCrtGapBelow) < 0x10000);

std::uint64_t lanes_of(const Rgba& dot) {
    return dot.r | (std::uint64_t{dot.g} << 16U) | (std::uint64_t{dot.b} << 32U);
}

Rgba dot_of(std::uint64_t lanes) {
    return {static_cast<std::uint8_t>(lanes), static_cast<std::uint8_t>(lanes >> 16U),
            static_cast<std::uint8_t>(lanes >> 32U), 255};
}

// Each lane's share of `share` out of 256, rounded down.
std::uint64_t share_of(std::uint64_t lanes, unsigned share) { return ((lanes * share) >> 8U) & kLanes; }

// Each lane the larger of the two: bit 8 of 256 + one - other tells which.
std::uint64_t larger(std::uint64_t one, std::uint64_t other) {
    const std::uint64_t one_wins = ((((one | kLaneBit8) - other) >> 8U) & (kLaneBit8 >> 8U)) * 0xFFU;
    return (one & one_wins) | (other & ~one_wins & kLanes);
}

// A dark dot takes a share of its side neighbours' light; a lit one keeps its own.
Rgba glowing(const Rgba& dot, const Rgba& left, const Rgba& right) {
    return dot_of(larger(lanes_of(dot), share_of(lanes_of(left) + lanes_of(right), kCrtGlow)));
}

Rgba gap(const Rgba& above, const Rgba& below) {
    return dot_of(share_of(lanes_of(above), kCrtGapAbove) + share_of(lanes_of(below), kCrtGapBelow));
}

using DotRow = std::array<Rgba, kFrameWidth>;

// Of a line's `down` rows, how many the beam lights: the first half, rounded up; the rest are its gap.
int lit_rows_of(int down) { return (down + 1) / 2; }

// Compared as one word, which the compiler does in one step.
bool same(const Rgba& one, const Rgba& other) {
    std::uint32_t one_word = 0;
    std::uint32_t other_word = 0;
    std::memcpy(&one_word, &one, sizeof one_word);
    std::memcpy(&other_word, &other, sizeof other_word);
    return one_word == other_word;
}

// A dot between two of its own colour keeps it, which saves most of the work on a screen's paper.
void glow_row(const Frame& frame, int y, std::span<Rgba, kFrameWidth> row, int first, int end) {
    const Rgba* dots = &frame.at(0, y);
    for (int x = first; x < end; ++x) {
        const Rgba& dot = dots[x];
        const Rgba& left = dots[std::max(x - 1, 0)];
        const Rgba& right = dots[std::min(x + 1, kFrameWidth - 1)];
        row[static_cast<std::size_t>(x)] =
            same(left, dot) && same(right, dot) ? dot : glowing(dot, left, right);
    }
}

// The gap's dots between two glowing rows (`out` may be `above`), worked out once for a run of the
// same pair.
void gap_row(const Rgba* above, const Rgba* below, Rgba* out, int count) {
    Rgba last_above;
    Rgba last_below;
    Rgba last_gap;
    for (int x = 0; x < count; ++x) {
        if (x == 0 || !same(above[x], last_above) || !same(below[x], last_below)) {
            last_above = above[x];
            last_below = below[x];
            last_gap = gap(last_above, last_below);
        }
        out[x] = last_gap;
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
    if (picture_row % down < lit_rows_of(down)) {
        return;
    }
    DotRow below{};
    if (line + 1 < kFrameHeight) {
        glow_row(frame, line + 1, below, first, end);
    }
    gap_row(&row[static_cast<std::size_t>(first)], &below.at(static_cast<std::size_t>(first)),
            &row[static_cast<std::size_t>(first)], end - first);
}

PixelArea crt_reach(const PixelArea& changed, int down) {
    down = std::max(down, 1);
    const int left = std::max(changed.x - 1, 0);
    const int right = std::min(changed.x + changed.width + 1, kFrameWidth);
    const int top = std::max(changed.y - 1, 0) * down;
    const int bottom = std::min(changed.y + changed.height, kFrameHeight) * down;
    if (changed.empty() || left >= right || top >= bottom) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

void draw_crt_area(const Frame& frame, int down, const PixelArea& area, Picture& picture) {
    down = std::max(down, 1);
    const int left = std::clamp(area.x, 0, kFrameWidth);
    const int right = std::clamp(area.x + area.width, left, kFrameWidth);
    const int first = std::clamp(area.y, 0, kFrameHeight * down);
    const int end = std::clamp(area.y + area.height, first, kFrameHeight * down);
    const int lit_rows = lit_rows_of(down);
    DotRow lit{};
    DotRow below{};
    int below_line = -1;  // the line whose glow `below` holds
    for (int line = first / down; line * down < end; ++line) {
        if (below_line == line) {
            std::swap(lit, below);
        } else {
            glow_row(frame, line, lit, left, right);
        }
        below_line = -1;
        const Rgba* first_gap = nullptr;
        for (int y = std::max(line * down, first); y < std::min((line + 1) * down, end); ++y) {
            Rgba* out = &picture.at(left, y);
            if (y - (line * down) < lit_rows) {
                std::copy(lit.begin() + left, lit.begin() + right, out);
            } else if (first_gap != nullptr) {
                std::copy_n(first_gap, right - left, out);
            } else {
                below.fill(Rgba{});
                if (line + 1 < kFrameHeight) {
                    glow_row(frame, line + 1, below, left, right);
                    below_line = line + 1;
                }
                gap_row(&lit.at(static_cast<std::size_t>(left)), &below.at(static_cast<std::size_t>(left)),
                        out, right - left);
                first_gap = out;
            }
        }
    }
}

}  // namespace crendox
