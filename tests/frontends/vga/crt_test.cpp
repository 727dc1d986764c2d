/*
 * Checks how a frame of 720 x 400 dots is turned into a picture with the scan lines and glow of a
 * tube. Most tests fill a screen with one glyph, render it once and draw that frame at one to four
 * pixel rows a line, then look at chosen pixels. The others hold every partial way of drawing, by
 * row, by area or by the reach of one cell, against the picture drawn whole, which is the
 * reference. The last one checks how many rows a line gets for a given window.
 */
#include "frontends/vga/crt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>

namespace crendox {
namespace {

constexpr CursorState kCursorDark{false};

// The screen written full of one glyph, white on blue.
Frame filled_with(std::uint8_t glyph) {
    ScreenBuffer screen;
    screen.set_ink(15);
    screen.set_paper(1);
    // One cell short of the full screen, because writing the bottom right cell would scroll
    // everything up a row. That cell therefore keeps what a new screen holds, and checks that rely
    // on the glyph must stay away from it.
    for (int cell = 0; cell < kScreenColumns * kScreenRows - 1; ++cell) {
        screen.write(glyph);
    }
    Frame frame;
    render_screen(screen, vga_font(), kVgaPalette, kCursorDark, frame);
    return frame;
}

// No channel may be brighter, and the sum must fall below two thirds: against white, 765 in all, a
// dot passes below 510. Equal channels are allowed, so a channel already at zero does not fail the
// test.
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
        // Rounded up, so the lit rows are 1, 1, 2 and 2 for 1 to 4 rows a line. At one row a line
        // nothing is left for a gap, and the darker branch is not reached.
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
    // Row 87 of the frame, the eighth dot row of text row 5. At one pixel a dot and one row a
    // line, frame and picture share their coordinates.
    const int y = 5 * kCellHeight + 7;
    const Rgba blue = kVgaPalette[1];
    const Rgba white = kVgaPalette[15];
    ASSERT_EQ(frame.at(3, y), white);
    ASSERT_EQ(frame.at(4, y), white);
    EXPECT_EQ(picture.at(3, y), white);
    EXPECT_EQ(picture.at(4, y), white);
    // The blue paper has no red, so red here can only be glow from the white dots next to it. It
    // must be there yet stay under half of white's, or the line would look four dots wide. One dot
    // further out the paper has to be untouched.
    for (const int beside : {2, 5}) {
        const Rgba& glow = picture.at(beside, y);
        EXPECT_GT(glow.r, blue.r) << beside;
        EXPECT_LT(glow.r, white.r / 2) << beside;
        EXPECT_GE(glow.b, blue.b) << beside;
    }
    EXPECT_EQ(picture.at(1, y), blue);
    EXPECT_EQ(picture.at(6, y), blue);
}

// The assertion leaves this helper at the first pixel that differs, which spares the log a message
// for each of the others; the calling test goes on. Both pictures must be one pixel a dot wide,
// and `down` serves the message alone.
void expect_same_picture(const Picture& picture, const Picture& whole, int down) {
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            ASSERT_EQ(picture.at(x, y), whole.at(x, y)) << down << " rows a line: " << x << ", " << y;
        }
    }
}

// The picture drawn a row at a time, as the window draws it, and an area at a time, as the page
// draws it, is the whole picture's.
TEST(CrtLook, EachRowAndAreaDrawnAloneIsTheWholePictures) {
    // An A differs from one dot row to the next.
    const Frame frame = filled_with('A');
    for (const int down : {1, 2, 3, 4}) {
        Picture whole;
        draw_crt(frame, 1, down, whole);
        std::array<Rgba, kFrameWidth> row{};
        for (const int y : {0, 1, 2, 5 * down + 1, whole.height() - 1}) {
            draw_crt_row(frame, down, y, row);
            for (int x = 0; x < kFrameWidth; ++x) {
                ASSERT_EQ(row[static_cast<std::size_t>(x)], whole.at(x, y)) << down << ": " << x << ", " << y;
            }
        }
        // Areas that begin and end inside a line, at its gap, inside a cell and at the edges.
        Picture areas;
        areas.resize(kFrameWidth, whole.height());
        for (const auto& [left, right] : {std::pair{0, 1}, std::pair{1, 300}, std::pair{300, kFrameWidth}}) {
            for (const auto& [top, bottom] :
                 {std::pair{0, 1}, std::pair{1, (7 * down) - 1}, std::pair{(7 * down) - 1, 40 * down},
                  std::pair{40 * down, whole.height()}}) {
                draw_crt_area(frame, down, {left, top, right - left, bottom - top}, areas);
            }
        }
        expect_same_picture(areas, whole, down);
    }
}

// A cell written anew changes the picture only within its reach: drawn again there, the picture
// is the new frame's, drawn whole.
TEST(CrtLook, ACellsChangeReachesOnlyItsReach) {
    const Frame before = filled_with('A');
    for (const int down : {1, 3}) {
        for (const auto& [row, column] :
             {std::pair{0, 0}, std::pair{12, 40}, std::pair{kScreenRows - 1, kScreenColumns - 1}}) {
            ScreenBuffer screen;
            screen.set_ink(14);
            screen.set_paper(4);
            screen.move_cursor(column + 1, row + 1);
            screen.write(0xDB);
            Frame after = before;
            render_cell(screen, row, column, kCursorDark, after);
            Picture picture;
            draw_crt(before, 1, down, picture);
            const PixelArea cell{column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight};
            // The reach is wider than the cell, since a lit dot at its edge glows into the next
            // cell. Redrawing the bare cell would leave the neighbours with the glow of the old
            // glyph.
            draw_crt_area(after, down, crt_reach(cell, down), picture);
            Picture whole;
            draw_crt(after, 1, down, whole);
            expect_same_picture(picture, whole, down);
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
    // Below 800 pixels of height a line keeps one row, as at 960 x 720, although the sharp copy
    // there is already 800 high. From 800 on the count is the copy's height over 400: 1920 x 1080
    // in aspect mode has a copy of 1200, which gives 3.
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
