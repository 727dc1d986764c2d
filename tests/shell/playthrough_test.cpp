/*
 * Plays scripted keys through the whole program on a ScriptedPlatform and checks the screen, the
 * progress record and the speaker log left at the end. A script that runs out at a question leaves
 * `ended` false and the screen as it stood there, so dropping the last key stops a run on the page
 * to be read. `progress` is shared with the program and outlives the platform, so a check of it
 * comes before the next run starts.
 */
#include "testing/playthrough.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "shell/program.h"
#include "testing/key_scripts.h"

namespace crendox {
namespace {

// `first` may not exceed kScreenRows, or the reserve would get a negative count turned into a huge
// one. From row 15 it returns ten rows, the length of the menus compared below.
std::vector<std::string> rows_from(const ScriptedPlatform& platform, int first) {
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(kScreenRows - first));
    for (int row = first; row < kScreenRows; ++row) {
        rows.push_back(platform.row(row));
    }
    return rows;
}

// The menu from row 15 down, once Conflito has been chosen.
const std::vector<std::string> kMenuWithoutConflito{" PROBLEMAS DISPONIVEIS:",
                                                    "",
                                                    "  1 - Travessia",
                                                    "  2 - Divisao",
                                                    "  4 - Hanoi",
                                                    "  5 - Transporte",
                                                    "  6 - Armadilha",
                                                    "  0 - abandonar",
                                                    "",
                                                    "QUE QUERES?"};

struct SolvedCase {
    int problem;
    const char* progress;
    std::vector<std::string> entries_left;  // the menu's lines for the other four problems
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SolvedCase.
void PrintTo(const SolvedCase& solved, std::ostream* out) { *out << "problem " << solved.problem; }

class SolvedFromTheFirstMenu : public testing::TestWithParam<SolvedCase> {};

TEST_P(SolvedFromTheFirstMenu, TheMenuComesBackWithoutItAndZeroStillLeaves) {
    const std::string keys = std::string(kToFirstMenu) + choose_and_solve(GetParam().problem);
    ScriptedPlatform platform(keys);
    EXPECT_FALSE(run_scripted(platform).ended);
    EXPECT_EQ(progress, GetParam().progress);
    std::vector<std::string> menu{" PROBLEMAS DISPONIVEIS:", ""};
    menu.insert(menu.end(), GetParam().entries_left.begin(), GetParam().entries_left.end());
    menu.insert(menu.end(), {"  6 - Armadilha", "  0 - abandonar", "", "QUE QUERES?"});
    EXPECT_EQ(rows_from(platform, 15), menu);
    for (int row = 0; row < 15; ++row) {
        EXPECT_EQ(platform.row(row), "") << row;
    }

    // The first platform has used up its keys, so leaving takes a fresh run of the same script
    // with the 0 behind it.
    ScriptedPlatform leaving(keys + "0");
    const RunOutcome outcome = run_scripted(leaving);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EachProblem, SolvedFromTheFirstMenu,
    testing::Values(
        SolvedCase{1, "x2345", {"  2 - Divisao", "  3 - Conflito", "  4 - Hanoi", "  5 - Transporte"}},
        SolvedCase{2, "1x345", {"  1 - Travessia", "  3 - Conflito", "  4 - Hanoi", "  5 - Transporte"}},
        SolvedCase{3, "12x45", {"  1 - Travessia", "  2 - Divisao", "  4 - Hanoi", "  5 - Transporte"}},
        SolvedCase{4, "123x5", {"  1 - Travessia", "  2 - Divisao", "  3 - Conflito", "  5 - Transporte"}},
        SolvedCase{5, "1234x", {"  1 - Travessia", "  2 - Divisao", "  3 - Conflito", "  4 - Hanoi"}}));

TEST(Playthrough, ConflitoChosenAgainRunsAgainWithProgressUnchanged) {
    // The twelve digits name each of the four animals three times, and the blank at the end leaves
    // the congratulation; the first run below drops its last blank to stop there.
    const std::string once = std::string(kToFirstMenu) + "3 313131424242 ";
    ScriptedPlatform at_second_success(once + "3 313131424242");
    EXPECT_FALSE(run_scripted(at_second_success).ended);
    EXPECT_EQ(at_second_success.row(18), "     #######*****===-- PARABENS! CONSEGUISTE! --===*****#######");
    EXPECT_EQ(progress, "12x45");

    ScriptedPlatform back(once + "3 313131424242 ");
    EXPECT_FALSE(run_scripted(back).ended);
    EXPECT_EQ(progress, "12x45");
    EXPECT_EQ(rows_from(back, 15), kMenuWithoutConflito);
}

TEST(Playthrough, WithBothSwitchesOffConflitoIsSilentAndLightGrey) {
    ScriptedPlatform platform("nn 3 313131424242");
    bool plain = true;
    platform.on_block([&] {
        // Until the colours are switched off a page may still be coloured, so those blocks do not
        // count.
        if (colour_on) {
            return;
        }
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < kScreenColumns; ++column) {
                const Cell& cell = platform.buffer().cell(row, column);
                plain = plain && cell.ink == 7 && cell.paper == 0;
            }
        }
    });
    EXPECT_FALSE(run_scripted(platform).ended);
    EXPECT_EQ(platform.row(18), "     #######*****===-- PARABENS! CONSEGUISTE! --===*****#######");
    EXPECT_TRUE(plain);
    // The last tone is the click of the answer to the sound question, after 34 typed words.
    std::int64_t last_tone_ms = -1;
    for (const SpeakerEvent& event : platform.speaker_log()) {
        // An event of 0 Hz ends a tone and is passed over, so the time kept is that of the last
        // tone begun.
        last_tone_ms = event.hz != 0 ? event.time_ms : last_tone_ms;
    }
    // A tone from Conflito or its congratulation would raise this time, so equality also shows
    // their silence.
    EXPECT_EQ(last_tone_ms, 3400);
}

}  // namespace
}  // namespace crendox
