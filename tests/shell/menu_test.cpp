/*
 * Checks the problem menu: its layout as problems are solved, the keys it accepts or ignores, and
 * the ways out of it. Most tests reach it through the whole program with the keys in kToFirstMenu
 * and add their own keys after them. One test sets the shared progress string and draws the menu
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "shell/program.h"
#include "testing/playthrough.h"

namespace crendox {
namespace {

// Returns the rows from `first` down to the last one, so the size of the list is checked along
// with the text.
std::vector<std::string> bottom_rows(const ScriptedPlatform& platform, int first) {
    std::vector<std::string> rows;
    for (int row = first; row < kScreenRows; ++row) {
        rows.push_back(platform.row(row));
    }
    return rows;
}

TEST(Menu, FirstMenuListsAllFiveProblemsAnchoredToTheBottom) {
    ScriptedPlatform platform(kToFirstMenu);
    EXPECT_FALSE(run_scripted(platform).ended);
    EXPECT_EQ(bottom_rows(platform, 14),
              (std::vector<std::string>{" PROBLEMAS DISPONIVEIS:", "", "  1 - Travessia", "  2 - Divisao",
                                        "  3 - Conflito", "  4 - Hanoi", "  5 - Transporte",
                                        "  6 - Armadilha", "  0 - abandonar", "", "QUE QUERES?"}));
    for (int row = 0; row < 14; ++row) {
        EXPECT_EQ(platform.row(row), "") << row;
    }
    EXPECT_EQ(platform.buffer().cursor_row(), 24);
    EXPECT_EQ(platform.buffer().cursor_column(), 12);
    EXPECT_EQ(platform.buffer().cell(14, 1).ink, 2);
    EXPECT_EQ(platform.buffer().cell(16, 2).ink, 7);
    EXPECT_EQ(platform.buffer().cell(24, 0).ink, 2);
    EXPECT_EQ(platform.buffer().ink(), 7);
}

TEST(Menu, WithOneProblemLeftTheHeaderMovesDownToRow18) {
    ScriptedPlatform platform;
    platform.attach();
    // Each problem has one character, its digit until it is solved and 'x' afterwards. Four
    // entries drop out here, so the header moves from row 14 to 14 + 4 = 18.
    progress = "xxx4x";
    show_menu();
    // Starting at 17 also shows that the row above the header is blank.
    EXPECT_EQ(bottom_rows(platform, 17),
              (std::vector<std::string>{"", " PROBLEMAS DISPONIVEIS:", "", "  4 - Hanoi", "  6 - Armadilha",
                                        "  0 - abandonar", "", "QUE QUERES?"}));
}

TEST(Menu, IgnoresKeysOutsideZeroToSixWithAClickForEach) {
    ScriptedPlatform platform(std::string(kToFirstMenu) + "7a\x1b\r");
    run_scripted(platform);
    const auto at_menu = platform.now_ms();
    // The same script with two more ignored keys: at 10 ms a click, '9' and the space must add
    // exactly 20 ms to the first run.
    ScriptedPlatform again(std::string(kToFirstMenu) + "7a\x1b\r" + "9 ");
    EXPECT_FALSE(run_scripted(again).ended);
    EXPECT_EQ(again.now_ms(), at_menu + 20);
    EXPECT_EQ(progress, "12345");
    EXPECT_EQ(again.row(24), "QUE QUERES?");
}

TEST(Menu, ZeroEndsWithExitCodeZeroAndAClearedScreen) {
    ScriptedPlatform platform(std::string(kToFirstMenu) + "0");
    const RunOutcome outcome = run_scripted(platform);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exit_code, 0);
    for (int row = 0; row < kScreenRows; ++row) {
        EXPECT_EQ(platform.row(row), "") << row;
    }
    EXPECT_EQ(platform.buffer().cursor_row(), 0);
}

TEST(Menu, ArmadilhaNeverChangesProgress) {
    // The first and third 6 open the locked page, and the second and fourth are the keys that
    // leave it, so an even number ends at the menu.
    ScriptedPlatform platform(std::string(kToFirstMenu) + "6666");
    run_scripted(platform);
    EXPECT_EQ(progress, "12345");
    EXPECT_EQ(platform.row(14), " PROBLEMAS DISPONIVEIS:");
}

TEST(Menu, AltBLeavesLikeTheDigitZero) {
    // The length is given because a plain literal would end at the leading zero byte. The second
    // byte, 0x30, is also the character '0'.
    ScriptedPlatform leaving(std::string(kToFirstMenu) + std::string("\0\x30", 2));
    EXPECT_TRUE(run_scripted(leaving).ended);
}

}  // namespace
}  // namespace crendox
