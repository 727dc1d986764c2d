/*
 * Checks the arithmetic that places the frame in a window and picks the size of the first window,
 * from tables of sizes worked out by hand.
 */
#include "frontends/vga/layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace crendox {
namespace {

struct LayoutCase {
    int width;
    int height;
    Scaling scaling;
    FrameLayout expected;
};

TEST(FrameLayout, AspectModeLetterboxesTo4By3AndIntegerModeCentresWholeMultiples) {
    // Aspect mode's last two numbers are 720 and 400, each multiplied up to at least the shown
    // size: 1440 x 1080 needs 2 and 3, hence 1440 x 1200. Integer mode has no such copy, except at
    // 640 x 480, where not even one multiple fits and the aspect layout takes over.
    const std::vector<LayoutCase> cases{
        {960, 720, Scaling::aspect, {0, 0, 960, 720, true, 1440, 800}},
        {1920, 1080, Scaling::aspect, {240, 0, 1440, 1080, true, 1440, 1200}},
        {800, 800, Scaling::aspect, {0, 100, 800, 600, true, 1440, 800}},
        {1440, 1080, Scaling::aspect, {0, 0, 1440, 1080, true, 1440, 1200}},
        {2880, 2160, Scaling::aspect, {0, 0, 2880, 2160, true, 2880, 2400}},
        {1920, 1080, Scaling::integer, {240, 140, 1440, 800, false, 0, 0}},
        {720, 400, Scaling::integer, {0, 0, 720, 400, false, 0, 0}},
        {2200, 1300, Scaling::integer, {20, 50, 2160, 1200, false, 0, 0}},
        {640, 480, Scaling::integer, {0, 0, 640, 480, true, 720, 800}},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_EQ(fit_frame(c.width, c.height, c.scaling), c.expected)
            << c.width << "x" << c.height << (c.scaling == Scaling::integer ? " integer" : " aspect");
    }
}

TEST(FrameLayout, FirstWindowLeavesAMarginOnTheDesktop) {
    EXPECT_EQ(first_window_size(1920, 1080, Scaling::aspect), (WindowSize{1280, 960}));
    EXPECT_EQ(first_window_size(1024, 768, Scaling::aspect), (WindowSize{640, 480}));
    EXPECT_EQ(first_window_size(800, 600, Scaling::aspect), (WindowSize{640, 480}));
    EXPECT_EQ(first_window_size(1920, 1080, Scaling::integer), (WindowSize{1440, 800}));
    // Five multiples, 3600 x 2000, would fit this desktop but leave too little margin, so four are
    // taken. One multiple is the least, even where it is wider than the desktop, as in the next
    // case.
    EXPECT_EQ(first_window_size(3840, 2160, Scaling::integer), (WindowSize{2880, 1600}));
    EXPECT_EQ(first_window_size(640, 400, Scaling::integer), (WindowSize{720, 400}));
}

}  // namespace
}  // namespace crendox
