/*
 * Checks what the whisky problem draws, cell by cell with glyph, ink and paper. The helpers vessel
 * and vessels build the expected picture from the contents alone, and expect_cells compares it
 * with the screen left when the scripted keys ran out. Two tests call Divisao directly instead of
 * playing it, one to draw a vessel without colours and one to type the instruction page; they
 * attach the platform themselves and set up the vessels first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "problems/divisao/divisao.h"
#include "support/screen_checks.h"

namespace crendox {
namespace {

using support::Cells;
using support::expect_cells;

bool play_until_keys_run_out(ScriptedPlatform& platform) {
    return support::play_until_keys_run_out(platform, play_divisao);
}

constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kRed = 4;
constexpr int kGrey = 7;

// One vessel as it must stand: a level per measure of capacity on rows 12 upwards, full levels
// '#' on red between blue walls, and the bottom line on row 13.
std::vector<Cells> vessel(int column, int capacity, int content) {
    std::vector<Cells> cells;
    for (int level = 1; level <= capacity; ++level) {
        // Level 1 lies on row 12, just above the bottom line, and higher levels go up the screen:
        // the eighth level of the largest vessel is on row 5.
        const int row = 13 - level;
        cells.push_back({row, column, "\xB3", kBlue, 0});
        if (level <= content) {
            cells.push_back({row, column + 1, std::string(17, '#'), kGrey, kRed});
        } else {
            cells.push_back({row, column + 1, std::string(17, ' '), kGrey, 0});
        }
        cells.push_back({row, column + 18, "\xB3", kBlue, 0});
    }
    // Two corners and 17 line cells make 19 columns, the same width as a level with its walls at
    // column and column + 18.
    cells.push_back({13, column, "\xC0" + std::string(17, '\xC4') + "\xD9", kBlue, 0});
    return cells;
}

std::vector<Cells> vessels(int first, int second, int third) {
    // The left edges are 26 columns apart and each vessel is 19 wide, which leaves 7 blank columns
    // between neighbours.
    std::vector<Cells> cells = vessel(1, 8, first);
    for (const auto& more : {vessel(27, 5, second), vessel(53, 3, third)}) {
        cells.insert(cells.end(), more.begin(), more.end());
    }
    return cells;
}

TEST(DivisaoScreen, AttemptStartsWithTheFullVesselTheCountersAndTheHelpBar) {
    ScriptedPlatform platform(" ");
    ASSERT_FALSE(play_until_keys_run_out(platform));
    expect_cells(platform, vessels(8, 0, 0));
    std::string help = "   1,2,3 - MOVER    ESC - ABORTAR";
    // The blue bar spans the whole row, so the blanks after the text are compared too, for their
    // paper colour.
    help.resize(80, ' ');
    expect_cells(platform, {{0, 0, "movimentos minimos: 7", kGrey, 0},
                            {1, 0, "movimento  actual : 0", kGrey, 0},
                            {15, 1, "MOVER DO RECIPIENTE NUMERO...", kGrey, 0},
                            {23, 0, help, kGreen, kBlue}});
    for (const int row : {2, 3, 4, 14, 16, 17, 18, 19, 20, 21, 22, 24}) {
        EXPECT_EQ(platform.row(row), "") << row;
    }
    // Above the two smaller vessels nothing is drawn.
    EXPECT_EQ(platform.row(7), platform.row(7).substr(0, 20));
}

struct PourCase {
    std::string_view keys;
    std::vector<int> contents;
};

TEST(DivisaoScreen, EachPourRedrawsBothVesselsFromTheirContents) {
    // Each script is a longer start of the same solution, seen after one, two, three and seven
    // pours. For instance 1223 goes from 8,0,0 to 3,5,0 and then fills vessel 3 from vessel 2,
    // giving 3,2,3.
    const std::vector<PourCase> cases{
        {" 12", {3, 5, 0}},
        {" 1223", {3, 2, 3}},
        {" 122331", {6, 2, 0}},
        {" 12233123122331", {4, 4, 0}},
    };
    for (const auto& [keys, contents] : cases) {
        SCOPED_TRACE(keys);
        ScriptedPlatform platform(keys);
        ASSERT_FALSE(play_until_keys_run_out(platform));
        expect_cells(platform, vessels(contents[0], contents[1], contents[2]));
    }
}

struct CounterCase {
    std::string keys;
    std::string_view counter;
};

TEST(DivisaoScreen, MoveCounterAfterZeroOneAndEightMoves) {
    // The last script repeats 12 eight times: the first pour fills vessel 2 and the other seven
    // move nothing, yet the counter shows 8.
    const std::vector<CounterCase> cases{
        {" ", "movimento  actual : 0"},
        {" 12", "movimento  actual : 1"},
        {" 1212121212121212", "movimento  actual : 8"},
    };
    for (const auto& [keys, counter] : cases) {
        SCOPED_TRACE(keys);
        ScriptedPlatform platform(keys);
        ASSERT_FALSE(play_until_keys_run_out(platform));
        expect_cells(platform, {{1, 0, std::string(counter), kGrey, 0}});
        EXPECT_EQ(platform.row(1), counter);
    }
}

TEST(DivisaoScreen, QuestionsShowTheChosenSourceAndAreErasedAfterEachMove) {
    // Vessel 3 is empty at the start, but the first question accepts it as a source; the move is
    // judged once the target is given.
    ScriptedPlatform second(" 3");
    ASSERT_FALSE(play_until_keys_run_out(second));
    expect_cells(second, {{15, 1, "DE 3 PARA O RECIPIENTE NUMERO...", kGrey, 0}});

    ScriptedPlatform next(" 12");
    ASSERT_FALSE(play_until_keys_run_out(next));
    // The second question is 32 characters long and this one 29, so its last three would remain if
    // they were not blanked. The five spaces checked reach past them.
    expect_cells(next, {{15, 1, "MOVER DO RECIPIENTE NUMERO..." + std::string(5, ' '), kGrey, 0}});
}

TEST(DivisaoScreen, WithColoursOffAFullLevelKeepsItsCharactersInTheDefaultColours) {
    ScriptedPlatform platform;
    platform.attach();
    // Switched off after attaching and before drawing. Walls and content must then come out in
    // grey on black, where the coloured picture has blue walls and a red fill.
    colour_on = false;
    Divisao divisao;
    divisao.set_up_vessels();
    divisao.draw_vessel(1);
    expect_cells(platform, {{12, 1, "\xB3" + std::string(17, '#') + "\xB3", kGrey, 0}});
}

TEST(DivisaoScreen, InstructionPageIsTypedUpwardsOnACleanScreen) {
    ScriptedPlatform platform;
    platform.attach();
    Divisao divisao;
    divisao.set_up_vessels();
    // The script is empty, so the exception comes from the key wait at the end of the page and the
    // page is complete when it is read.
    EXPECT_THROW(Divisao::show_divisao_page(), ScriptExhausted);
    const std::vector<std::pair<int, std::string_view>> lines{
        {15, "     > DIVISAO"},
        {18, "     > Divide o whisky em duas partes iguais."},
        {21, "     > Split the whisky in two equal parts."},
        {24, "PRIME UMA TECLA"},
    };
    for (int row = 0; row < kScreenRows; ++row) {
        // A row missing from the list must be blank, so leftovers anywhere on the screen fail the
        // test as well as wrong lines.
        const auto line =
            std::find_if(lines.begin(), lines.end(), [row](const auto& l) { return l.first == row; });
        EXPECT_EQ(platform.row(row), line == lines.end() ? "" : line->second) << row;
    }
    EXPECT_EQ(platform.buffer().cell(15, 7).ink, kGreen);
    EXPECT_EQ(platform.buffer().cell(18, 7).ink, kGrey);
    EXPECT_EQ(platform.buffer().cell(21, 7).ink, kGrey);
    EXPECT_EQ(platform.buffer().cell(24, 0).ink, kGreen);
    // One word beep at each of the page's word ends, then the prompt beep.
    EXPECT_EQ(platform.now_ms(), 18 * 100 + 100);
}

}  // namespace
}  // namespace crendox
