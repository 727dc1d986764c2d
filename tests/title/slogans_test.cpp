/*
 * Runs the two slogan animations on a scripted platform and checks what they leave on the screen,
 * on the clock and in the speaker log. The fixture attaches a new platform before each test, so
 * times and events count from zero. Where the final screen is not enough, a ScreenMoments object
 * is set up with the wanted milliseconds before the animation starts and is read after it returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "console/console.h"
#include "screen_moments.h"
#include "title/animations.h"

namespace crendox {
namespace {

constexpr std::string_view kStrip = "ABCDEFGHIJKLMNOPQRSTUVWXYZ?";
constexpr std::string_view kAlphabetSlogan = "PENSAR E' A NOSSA PROFISSAO";
constexpr std::string_view kSlidingSlogan = "DEIXE-NOS PENSAR POR VOCE";

class Slogans : public ::testing::Test {
protected:
    void SetUp() override { platform.attach(); }
    ScriptedPlatform platform;
};

using CellSet = std::set<std::pair<int, int>>;

// Down column `source` on rows 1-4, along row 5 to `target`, down column `target` on rows 6-9.
CellSet carry_path(int source, int target) {
    CellSet cells;
    for (int row = 1; row <= 4; ++row) {
        cells.insert({row, source});
    }
    // The smaller column comes first, so one loop serves both directions: 30 to 15 covers columns
    // 15 to 30, both corners included.
    for (int column = std::min(source, target); column <= std::max(source, target); ++column) {
        cells.insert({5, column});
    }
    for (int row = 6; row <= 9; ++row) {
        cells.insert({row, target});
    }
    return cells;
}

struct CarryCase {
    std::int64_t tone_at;  // the character's tone, the only moment its path stands whole
    char character;
    int source;
    int target;
};

TEST_F(Slogans, AlphabetSloganCarriesEachLetterFromTheStrip) {
    constexpr CarryCase kCases[] = {
        {150, 'S', 30, 15},   // the fourth character, carried left
        {200, 'A', 12, 16},   // the fifth, carried right
        {350, '\'', 38, 20},  // the apostrophe is taken from the '?' and carried left
    };
    const ScreenMoments moments(platform, {150, 200, 350});
    show_alphabet_slogan();
    for (const CarryCase& carry : kCases) {
        const ScreenBuffer& screen = moments.at(carry.tone_at);
        CellSet drawn;
        // Rows 1 to 9 lie between the strip on row 0 and the slogan on row 10, so whatever is not
        // blank there belongs to the character being carried.
        for (int row = 1; row <= 9; ++row) {
            for (int column = 0; column < kScreenColumns; ++column) {
                if (screen.cell(row, column).glyph != ' ') {
                    EXPECT_EQ(screen.cell(row, column).glyph, carry.character) << row << ", " << column;
                    drawn.insert({row, column});
                }
            }
        }
        EXPECT_EQ(drawn, carry_path(carry.source, carry.target)) << carry.character;
        EXPECT_EQ(screen.row_text(0), std::string(12, ' ') + std::string(kStrip));
        // Strip and slogan both start in column 12: S is at index 18 of the strip and index 3 of
        // the slogan, hence 30 and 15.
        EXPECT_EQ(screen.cell(10, carry.target).glyph, carry.character);
    }
}

TEST_F(Slogans, AlphabetSloganEndsOnRow10WithTheStripRemoved) {
    show_alphabet_slogan();
    EXPECT_EQ(rows_of(platform.buffer()), screen_of({{10, 12, kAlphabetSlogan}}));
    expect_ink(platform.buffer(), {10, 12, kAlphabetSlogan}, 2);
    // The slogan has 23 characters besides its blanks, at 50 ms each. Blanks take no time, which
    // is why the apostrophe, at index 8, sounds at 350 ms and not at 400.
    EXPECT_EQ(platform.now_ms(), 23 * 50);
    // sin 1 puts the first pitch at 1,020.7 Hz, sounded as 1,021.
    EXPECT_EQ(platform.speaker_log().front(), (SpeakerEvent{0, 1021}));
    EXPECT_EQ(platform.speaker_log().size(), 23U + 1U);
    EXPECT_FALSE(platform.sounding());
    EXPECT_EQ(platform.buffer().ink(), 7);
}

// Character 1 falls 66 steps of (2^0.5 - 5000) / 78 Hz from 5,000 Hz, to 770.4 Hz; character 26,
// the final blank, rises towards 8,192 Hz from 4,689 ms.
TEST_F(Slogans, SlidingSloganSweepsInFromTheRightEdgeOntoRow12) {
    const ScreenMoments moments(platform, {60});
    show_sliding_slogan();
    // The D moves one column a millisecond from column 78, so at 60 ms it stands in column 18 with
    // its trail of 61 cells still showing.
    EXPECT_EQ(moments.at(60).row_text(12), std::string(18, ' ') + std::string(61, 'D'));
    EXPECT_EQ(rows_of(platform.buffer()), screen_of({{12, 12, kSlidingSlogan}}));
    expect_ink(platform.buffer(), {12, 12, kSlidingSlogan}, 12);
    // Each character travels one column less than the one before: the 26 take 67, 66 and so on
    // down to 42 ms, and 26 * (67 + 42) / 2 = 1417.
    EXPECT_EQ(platform.now_ms(), 1417);
    const auto& log = platform.speaker_log();
    for (const SpeakerEvent event : {SpeakerEvent{0, 5000}, SpeakerEvent{66, 770}, SpeakerEvent{67, 5000},
                                     SpeakerEvent{1417 - 42, 5000}, SpeakerEvent{1417 - 41, 5031}}) {
        EXPECT_NE(std::find(log.begin(), log.end(), event), log.end())
            << event.time_ms << " ms, " << event.hz;
    }
    EXPECT_EQ(log.size(), 1417U + 1U);
    EXPECT_FALSE(platform.sounding());
    EXPECT_EQ(platform.buffer().ink(), 7);
}

}  // namespace
}  // namespace crendox
