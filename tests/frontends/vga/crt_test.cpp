#include "frontends/vga/crt.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace crendox {
namespace {

constexpr CursorState kCursorDark{false};

// The screen written full of one glyph, white on blue.
Frame filled_with(std::uint8_t glyph) {
    ScreenBuffer screen;
    screen.set_ink(15);
    screen.set_paper(1);
    for (int cell = 0; cell < kScreenColumns * kScreenRows - 1; ++cell) {
        screen.write(glyph);
    }
    Frame frame;
    render_screen(screen, vga_font(), kVgaPalette, kCursorDark, frame);
    return frame;
}

bool darker(const Rgba& dot, const Rgba& than) {
    return dot.r <= than.r && dot.g <= than.g && dot.b <= than.b &&
           dot.r + dot.g + dot.b < (than.r + than.g + than.b) * 2 / 3;
}

TEST(CrtLook, EachDotRowIsFollowedByADarkerGapFromTwoRowsAPixelOn) {
    const Frame frame = filled_with(0xDB);
    const Rgba white = kVgaPalette[15];
    for (const int down : {1, 2, 3, 4}) {
        Picture picture;
        draw_crt(frame, 2, down, picture);
        ASSERT_EQ(picture.width(), 2 * kFrameWidth);
        ASSERT_EQ(picture.height(), down * kFrameHeight);
        const int lit_rows = (down + 1) / 2;
        for (const int line : {0, 1, 57, 383}) {
            for (int row = 0; row < down; ++row) {
                for (const int x : {0, 333, 2 * kFrameWidth - 1}) {
                    const Rgba& dot = picture.at(x, line * down + row);
                    if (row < lit_rows) {
                        EXPECT_EQ(dot, white) << down << " rows a line, line " << line << ", row " << row;
                    } else {
                        EXPECT_TRUE(darker(dot, white))
                            << down << " rows a line, line " << line << ", row " << row;
                    }
                }
            }
        }
    }
}

// The vertical line of 0xB3 is two dots wide in the middle of its cell.
TEST(CrtLook, LitDotsGlowIntoTheirDarkNeighboursOnly) {
    const Frame frame = filled_with(0xB3);
    Picture picture;
    draw_crt(frame, 1, 1, picture);
    const int y = 5 * kCellHeight + 7;
    const Rgba blue = kVgaPalette[1];
    const Rgba white = kVgaPalette[15];
    ASSERT_EQ(frame.at(3, y), white);
    ASSERT_EQ(frame.at(4, y), white);
    EXPECT_EQ(picture.at(3, y), white);
    EXPECT_EQ(picture.at(4, y), white);
    for (const int beside : {2, 5}) {
        const Rgba& glow = picture.at(beside, y);
        EXPECT_GT(glow.r, blue.r) << beside;
        EXPECT_LT(glow.r, white.r / 2) << beside;
        EXPECT_GE(glow.b, blue.b) << beside;
    }
    EXPECT_EQ(picture.at(1, y), blue);
    EXPECT_EQ(picture.at(6, y), blue);
}

// As when the cursor blinks: one text row changes, and only its lines and the gap above are drawn again.
TEST(CrtLook, RedrawingTheLinesOfOneRowGivesTheWholePictureAsDrawnAfresh) {
    Frame frame = filled_with(0xB3);
    Picture redrawn;
    draw_crt(frame, 1, 3, redrawn);
    const Frame changed = filled_with(0xDB);
    const int first = 7 * kCellHeight;
    for (int y = first; y < first + kCellHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            frame.at(x, y) = changed.at(x, y);
        }
    }
    const PictureRows rows = redraw_crt_lines(frame, 1, 3, redrawn, first, first + kCellHeight);
    EXPECT_EQ(rows.first, (first - 1) * 3);
    EXPECT_EQ(rows.end, (first + kCellHeight) * 3);
    Picture afresh;
    draw_crt(frame, 1, 3, afresh);
    for (int y = 0; y < afresh.height(); ++y) {
        for (int x = 0; x < afresh.width(); ++x) {
            ASSERT_EQ(redrawn.at(x, y), afresh.at(x, y)) << x << ", " << y;
        }
    }
}

TEST(CrtLook, ScanLinesBeginAtTwiceTheFramesHeightAndFollowItsSharpCopy) {
    struct Case {
        int width;
        int height;
        Scaling scaling;
        int rows_per_line;
    };
    for (const Case& c : {Case{720, 400, Scaling::integer, 1}, Case{1440, 800, Scaling::integer, 2},
                          Case{2200, 1250, Scaling::integer, 3}, Case{960, 720, Scaling::aspect, 1},
                          Case{1067, 800, Scaling::aspect, 2}, Case{1920, 1080, Scaling::aspect, 3},
                          Case{640, 480, Scaling::integer, 1}}) {
        EXPECT_EQ(crt_rows_per_line(fit_frame(c.width, c.height, c.scaling)), c.rows_per_line)
            << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace crendox
