/*
 * Checks how terminal_colour turns a DOS colour number into a terminal colour and a bold flag.
 */
#include "frontends/common/terminal_colours.h"

#include <gtest/gtest.h>

namespace crendox {
namespace {

TEST(TerminalColours, SixteenColoursFollowTheAnsiNumbering) {
    // Red and blue trade bits 0 and 2, so 1 becomes 4 and 6 becomes 3; bit 3 stays, so 9 becomes
    // 12.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int dos = 0; dos < 16; ++dos) {
        EXPECT_EQ(terminal_colour(dos, 256), (TerminalColour{expected[dos], false})) << dos;
    }
}

TEST(TerminalColours, EightColoursShowTheBrightHalfAsBold) {
    EXPECT_EQ(terminal_colour(1, 8), (TerminalColour{4, false}));
    EXPECT_EQ(terminal_colour(6, 8), (TerminalColour{3, false}));
    EXPECT_EQ(terminal_colour(7, 8), (TerminalColour{7, false}));
    // From here bit 3 turns into bold: 8 is colour 0 and bold.
    EXPECT_EQ(terminal_colour(8, 8), (TerminalColour{0, true}));
    EXPECT_EQ(terminal_colour(9, 8), (TerminalColour{4, true}));
    EXPECT_EQ(terminal_colour(14, 8), (TerminalColour{3, true}));
    EXPECT_EQ(terminal_colour(15, 8), (TerminalColour{7, true}));
}

}  // namespace
}  // namespace crendox
