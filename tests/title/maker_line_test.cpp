/*
 * Checks the animation that flies the letters of a name in from off the screen, wipes their
 * trails, drops the name and leaves a notice line. The flight's geometry is tested on its own
 * first. The other tests run the whole animation and compare copies of the screen, taken as it
 * blocks at known times, with rows built from the same geometry or from placed texts. The times
 * rest on 33 flight tones and 33 wipe tones of 7 ms, followed by 11 drop waits of 77 ms.
 */
#include "title/maker_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "screen_moments.h"
#include "title/animations.h"

namespace crendox {
namespace {

// Step k of the flight draws after its 7 ms tone, so it shows at the next block; the wipe's
// tones follow from 231 ms, the drop's 77 ms waits from 462 ms.
constexpr std::int64_t kFlightDrawn = 231;
// The last wipe tone starts here: 231 + 32 * 7 = 455.
constexpr std::int64_t kWipeDrawn = 455;
constexpr std::int64_t kFirstDrop = 462;
// The eleventh and last drop wait starts at 1232 ms; the copy must be taken here, since the
// dropped names are gone by the end.
constexpr std::int64_t kLastDrop = 462 + 10 * 77;

class MakerLine : public ::testing::Test {
protected:
    void SetUp() override { platform.attach(); }
    ScriptedPlatform platform;
};

struct StartCase {
    int letter = 0;
    CellPosition start;
};

TEST(MakerLineFlight, DealsStartPointsAroundTheEllipseAndAimsAtRow11) {
    const MakerLineFlight flight;
    // All six starts lie off the screen, by column (114, 110, -35) or by row (-11, 33), so these
    // letters enter across an edge.
    for (const auto& [letter, start] :
         {StartCase{19, {11, 114}}, StartCase{17, {18, 110}}, StartCase{1, {15, -35}}, StartCase{2, {7, -35}},
          StartCase{10, {-11, 33}}, StartCase{9, {33, 33}}}) {
        EXPECT_EQ(flight.start(letter), start) << "letter " << letter;
    }
    for (int letter = 1; letter <= MakerLineFlight::kLetters; ++letter) {
        // Letters count from 1, so the name fills columns 39 to 57 of row 11.
        EXPECT_EQ(flight.target(letter), (CellPosition{11, 38 + letter}));
        EXPECT_EQ(flight.position(letter, 0), flight.start(letter));
        EXPECT_EQ(flight.position(letter, MakerLineFlight::kSteps), flight.target(letter));
    }
}

TEST_F(MakerLine, FlightAndWipeNeverWriteRow24) {
    int blocks = 0;
    platform.on_block([&] {
        ++blocks;
        EXPECT_EQ(platform.row(24), "") << "at " << platform.now_ms() << " ms";
    });
    show_maker_line();
    // Row 24 is checked inside the hook, so the count proves that it ran at every tone and every
    // drop wait.
    EXPECT_EQ(blocks, 66 + 11);
}

// The flight draws every letter at each of its 33 positions that lie on rows 0-23, in order,
// and nowhere else.
TEST_F(MakerLine, FlightLeavesATrailAlongEachPath) {
    const ScreenMoments moments(platform, {kFlightDrawn});
    show_maker_line();
    const MakerLineFlight flight;
    std::vector<std::string> expected(kScreenRows, std::string(kScreenColumns, ' '));
    for (int step = 0; step <= MakerLineFlight::kSteps; ++step) {
        // Letters are drawn within each step, so where paths cross, the later step wins, and
        // within one step the higher letter. Swapping the loops would leave different glyphs at
        // the crossings.
        for (int letter = 1; letter <= MakerLineFlight::kLetters; ++letter) {
            const CellPosition cell = flight.position(letter, step);
            if (cell.row >= 0 && cell.row <= 23 && cell.column >= 0 && cell.column < kScreenColumns) {
                expected[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)] =
                    kCompanyName[static_cast<std::size_t>(letter - 1)];
            }
        }
    }
    for (std::string& row : expected) {
        // Matches the trimmed text that rows_of() returns. For an all-blank row the search gives
        // npos, and npos + 1 wraps to 0, so the whole row is erased.
        row.erase(row.find_last_not_of(' ') + 1);
    }
    EXPECT_EQ(rows_of(moments.at(kFlightDrawn)), expected);
}

// Positions that land on a half: letter 6 ('a') reaches row -0.5 at step 9 and is skipped, letter
// 2 ('u') column 2.5 at step 16, letter 1 ('Q') row 12.5 at step 20. No other letter passes there.
TEST_F(MakerLine, PositionsRoundHalvesAwayFromZero) {
    const ScreenMoments moments(platform, {kFlightDrawn});
    show_maker_line();
    const ScreenBuffer& flown = moments.at(kFlightDrawn);
    struct HalfCase {
        CellPosition cell;
        std::uint8_t glyph = 0;
    };
    // Letter 2 goes from column -35 to 40, so halfway, at step 16 of 32, it is at 2.5 and must
    // show in column 3, not 2. Letter 6 at row -0.5 rounds to -1, off the screen; rounding up
    // would put it at {0, 4}.
    for (const auto& [cell, glyph] : {HalfCase{{0, 4}, ' '}, HalfCase{{9, 3}, 'u'}, HalfCase{{9, 2}, ' '},
                                      HalfCase{{13, 11}, 'Q'}, HalfCase{{12, 11}, ' '}}) {
        EXPECT_EQ(flown.cell(cell.row, cell.column).glyph, glyph) << cell.row << ", " << cell.column;
    }
}

TEST_F(MakerLine, WipeLeavesOnlyTheNameWhichThenDrops) {
    const ScreenMoments moments(platform, {kFlightDrawn, kWipeDrawn, kFirstDrop, kLastDrop});
    show_maker_line();
    const std::string name(kCompanyName);
    EXPECT_EQ(moments.at(kFlightDrawn).row_text(11).substr(39, 19), name);
    // The trails must still be there before the wipe, or the next check would prove nothing about
    // it.
    EXPECT_NE(rows_of(moments.at(kFlightDrawn)), screen_of({{11, 39, name}}));
    EXPECT_EQ(rows_of(moments.at(kWipeDrawn)), screen_of({{11, 39, name}}));
    expect_ink(moments.at(kWipeDrawn), {11, 39, name}, 14);
    EXPECT_EQ(rows_of(moments.at(kFirstDrop)), screen_of({{11, 39, name}, {12, 39, name}}));
    expect_ink(moments.at(kFirstDrop), {11, 39, name}, 7);
    // Each drop wait adds a copy of the name one row lower and keeps those above, so after eleven
    // the name fills rows 11 to 22.
    for (int row = 11; row <= 22; ++row) {
        EXPECT_EQ(moments.at(kLastDrop).row_text(row), std::string(39, ' ') + name) << row;
    }
}

TEST_F(MakerLine, EndsWithTheNoticeLineAloneOnRow22) {
    show_maker_line();
    EXPECT_EQ(rows_of(platform.buffer()), screen_of({{22, 12, kNoticeLine}}));
    expect_ink(platform.buffer(), {22, 12, kNoticeLine}, 7);
    EXPECT_NE(kNoticeLine.find(kCompanyName), std::string_view::npos);
    EXPECT_EQ(platform.now_ms(), 231 + 231 + 847);
    EXPECT_FALSE(platform.sounding());
    EXPECT_EQ(platform.buffer().ink(), 7);
}

}  // namespace
}  // namespace crendox
