/*
 * Checks how a frame of text-screen dots becomes window pixels. Changes go into a ScreenBuffer, a
 * FramePainter or render_screen turns that into a Frame, and a WindowPicture built for one window
 * size and look draws areas of the frame into memory. The tests compare partial redraws with a
 * full one, and chosen pixels and areas with worked figures.
 */
#include "frontends/vga/window_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "frontends/vga/crt.h"
#include "support/window_look.h"

namespace crendox {
namespace {

using support::Look;

// A window's pixels in memory, drawn as the window draws them.
struct Pixels {
    // The values start at zero while drawn pixels carry 0xFF in the top byte, so a pixel never
    // drawn cannot pass for black.
    Pixels(int columns, int rows) : width(columns), values(static_cast<std::size_t>(columns) * rows) {}
    [[nodiscard]] WindowPixels target() { return {values.data(), width * 4, 16, 8, 0, 0xFF000000U}; }
    int width;
    std::vector<std::uint32_t> values;
};

// Random writes in random colours, a cursor moving and blinking, and now and then a scroll.
void change_at_random(ScreenBuffer& screen, std::mt19937& random) {
    const auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    screen.set_ink(pick(16));
    screen.set_paper(pick(8));
    screen.move_cursor(1 + pick(kScreenColumns), 1 + pick(kScreenRows));
    for (int glyphs = pick(12); glyphs > 0; --glyphs) {
        screen.write(static_cast<std::uint8_t>(pick(256)));
    }
    // About one step in twenty breaks the line on the last row, which makes the screen scroll.
    if (pick(20) == 0) {
        screen.move_cursor(1, kScreenRows);
        screen.line_break();
    }
}

// The window drawn whole once, then only where each paint changed the frame, against the window
// drawn whole from the last frame.
TEST(WindowPicture, RectanglesDrawnAgainAfterManyChangesMatchTheWholeWindowDrawnAfresh) {
    for (const Look& look :
         {Look{1280, 960, Scaling::aspect, false}, Look{1280, 960, Scaling::aspect, true},
          Look{1600, 1100, Scaling::aspect, true}, Look{1000, 700, Scaling::aspect, true},
          Look{1440, 900, Scaling::integer, false}, Look{2200, 1250, Scaling::integer, true},
          Look{900, 500, Scaling::integer, true}}) {
        const WindowPicture picture = support::picture_of(look);
        ScreenBuffer screen;
        Frame frame;
        FramePainter painter;
        std::mt19937 random(7);
        Pixels window(look.width, look.height);
        static_cast<void>(painter.paint(screen, CursorState{true}, frame));
        picture.draw(frame, {0, 0, look.width, look.height}, window.target());
        // Painter, frame and window carry over between steps, so an area missing from the changes
        // stays stale in the window unless a later step repaints it.
        for (int step = 0; step < 200; ++step) {
            change_at_random(screen, random);
            const FrameChanges changes = painter.paint(screen, CursorState{step % 2 == 0}, frame);
            // Changed areas are in frame dots; covering turns each into the window pixels it can
            // affect.
            for (const PixelArea& changed : changes.drawn()) {
                picture.draw(frame, picture.covering(changed), window.target());
            }
        }
        Pixels afresh(look.width, look.height);
        picture.draw(frame, {0, 0, look.width, look.height}, afresh.target());
        EXPECT_EQ(window.values, afresh.values) << look;
    }
}

// At whole multiples each dot is a square of the same colour, on black around the place.
TEST(WindowPicture, IntegerScalingShowsEachDotAsASquareOnBlack) {
    ScreenBuffer screen;
    screen.set_ink(14);
    screen.set_paper(1);
    screen.write("Ola");
    const Frame frame = render_screen(screen, CursorState{false});
    const WindowPicture picture(1500, 850, Scaling::integer, false);
    // 1500 / 720 and 850 / 400 both round down to 2, so the place is 1440 by 800, with margins of
    // 60 / 2 = 30 and 50 / 2 = 25.
    ASSERT_EQ(picture.layout(), (FrameLayout{30, 25, 1440, 800, false, 0, 0}));
    Pixels window(1500, 850);
    picture.draw(frame, {0, 0, 1500, 850}, window.target());
    const auto at = [&](int x, int y) { return window.values[static_cast<std::size_t>(y) * 1500 + x]; };
    const auto colour = [](const Rgba& dot) { return 0xFF000000U | (dot.r << 16U) | (dot.g << 8U) | dot.b; };
    EXPECT_EQ(at(0, 0), 0xFF000000U);
    EXPECT_EQ(at(29, 400), 0xFF000000U);
    EXPECT_EQ(at(1470, 849), 0xFF000000U);
    for (const int x : {0, 3, 17, 719}) {
        for (const int y : {0, 5, 399}) {
            // One offset serves both axes, so the top-left and bottom-right pixels of each square
            // are read. Dot 719 gives columns 1468 and 1469, the last ones before the right margin
            // at 1470.
            for (const int corner : {0, 1}) {
                EXPECT_EQ(at(30 + 2 * x + corner, 25 + 2 * y + corner), colour(frame.at(x, y)))
                    << x << ", " << y;
            }
        }
    }
}

TEST(WindowPicture, AChangedCellCoversItsOwnPlaceAndOnlyTheNeighbouringPixelsItBlursInto) {
    const PixelArea cell{9 * 10, 16 * 5, 9, 16};
    struct Case {
        Look look{};
        PixelArea covered;
    };
    // The cell starts at dot (90, 80). Doubling gives (180, 160) and 18 by 32; the CRT look adds
    // two pixels left, right and above, but none below. At 1280 by 960 the scales are 16/9 and
    // 2.4, so the height of 38.4 is rounded up to 39.
    for (const Case& c : {Case{{1440, 800, Scaling::integer, false}, {180, 160, 18, 32}},
                          Case{{1440, 800, Scaling::integer, true}, {178, 158, 22, 34}},
                          Case{{1280, 960, Scaling::aspect, false}, {160, 192, 16, 39}}}) {
        const WindowPicture picture = support::picture_of(c.look);
        EXPECT_EQ(picture.covering(cell), c.covered) << c.look;
    }
}

}  // namespace
}  // namespace crendox
