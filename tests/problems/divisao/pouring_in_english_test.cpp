/*
 * Plays the whisky-dividing problem on scripted keys with English chosen, then checks its texts,
 * their rows and the time taken. One plain test hands each script to expect_same_pages for both
 * languages; the others use a fixture built on support::InEnglish. A run that uses up its keys
 * stops at the next key wait and leaves the screen as it stood there, so the length of a script
 * decides which page is inspected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo/solutions.h"
#include "problems/divisao/divisao.h"
#include "support/language_checks.h"
#include "support/screen_checks.h"
#include "testing/key_scripts.h"

namespace crendox {
namespace {

using support::expect_same_pages;

// True when the game returned by itself, false when the script ran out first. The checks of a
// waiting screen therefore assert false before they read any row.
bool play_until_keys_run_out(ScriptedPlatform& platform) {
    return support::play_until_keys_run_out(platform, play_divisao);
}

constexpr std::string_view kTooMany = "          #######*****===-- TOO MANY MOVES --===*****#######";
constexpr std::string_view kSuccess = "        #######*****===-- WELL DONE! YOU DID IT! --===*****#######";

// The solution with `wasted` counted pours into the full vessel 2 after its first move.
std::string solution_with_wasted_moves(int wasted) { return " 12" + repeated("12", wasted) + "233123122331"; }

// The keys are digits and ESC in both languages, so each run is typed the same way in both.
TEST(PouringInEnglish, EveryScreenOfARunKeepsTheOriginalLayout) {
    // The first 12 takes the vessels from 8,0,0 to 3,5,0, so each further 12 is counted but pours
    // nothing. Two of those and the seven moves of the solution make nine. The two spaces at the
    // end close the message and then leave the instruction page.
    const std::vector<std::pair<std::string_view, std::string>> cases{
        {"the fewest moves, and back to the menu", std::string(kDivisaoSolution)},
        {"abandoned with ESC, and the next attempt", " 12\x1b "},
        {"a move from an empty vessel and one into itself", " 2111"},
        {"nine moves to the solution, and the next attempt", solution_with_wasted_moves(2) + "  "},
        {"the sixteenth move, and the next attempt", " " + repeated("12", 16) + "  "},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        expect_same_pages(keys, keys, play_divisao);
    }
}

class PouringInEnglishTest : public support::InEnglish {};

TEST_F(PouringInEnglishTest, InstructionPageIsTypedWithAWordBeepAtEachEnglishWordEnd) {
    ScriptedPlatform platform;
    platform.attach();
    // With an empty script the page is typed in full and throws at its key wait, so the rows below
    // show it complete.
    EXPECT_THROW(Divisao::show_divisao_page(), ScriptExhausted);
    EXPECT_EQ(platform.row(15), "     > DIVISION");
    EXPECT_EQ(platform.row(18), "     > Divide the whisky into two equal parts.");
    EXPECT_EQ(platform.row(21), "     > Pour by numbers: the vessels are 1, 2 and 3.");
    EXPECT_EQ(platform.row(24), "PRESS A KEY");
    // As many word ends as the Portuguese page has, so it takes the same time to type.
    EXPECT_EQ(platform.now_ms(), 18 * 100 + 100);
}

TEST_F(PouringInEnglishTest, CountersQuestionsAndHelpBarSpeakEnglish) {
    ScriptedPlatform first(" ");
    ASSERT_FALSE(play_until_keys_run_out(first));
    EXPECT_EQ(first.row(0), "minimum moves: 7");
    EXPECT_EQ(first.row(1), "moves so far : 0");
    EXPECT_EQ(first.row(15), " MOVE FROM VESSEL NUMBER...");
    EXPECT_EQ(first.row(23), "   1,2,3 - MOVE     ESC - ABORT");

    // A script ending between the two digits of a move stops at the second question, which repeats
    // the chosen source.
    ScriptedPlatform second(" 1");
    ASSERT_FALSE(play_until_keys_run_out(second));
    EXPECT_EQ(second.row(15), " MOVE FROM 1 TO VESSEL NUMBER...");

    ScriptedPlatform poured(" 12");
    ASSERT_FALSE(play_until_keys_run_out(poured));
    EXPECT_EQ(poured.row(1), "moves so far : 1");
    EXPECT_EQ(poured.row(15), " MOVE FROM VESSEL NUMBER...");
}

struct OutcomeCase {
    std::string_view name;
    std::string keys;
    std::string_view outcome;
    std::string_view second_line;
};

TEST_F(PouringInEnglishTest, OutcomesSpeakEnglishAndTheSolutionTakesTheOriginalsTime) {
    const std::vector<OutcomeCase> cases{
        {"the fewest moves", solution_with_wasted_moves(0), kSuccess, ""},
        {"nine moves", solution_with_wasted_moves(2), kTooMany,
         "                            have another go"},
        {"sixteen moves", " " + repeated("12", 16), kTooMany,
         "                  you're out of credit: have another go"},
    };
    for (const auto& [name, keys, outcome, second_line] : cases) {
        SCOPED_TRACE(name);
        ScriptedPlatform platform(keys);
        ASSERT_FALSE(play_until_keys_run_out(platform));
        EXPECT_EQ(platform.row(15), outcome);
        EXPECT_EQ(platform.row(16), second_line);
    }
    // The English run must be over before choose_language, because the language applies to
    // whatever is played next. Each platform keeps its own clock and speaker log, so the two runs
    // can still be compared afterwards.
    ScriptedPlatform in_english(kDivisaoSolution);
    ASSERT_TRUE(play_until_keys_run_out(in_english));
    choose_language(kOriginalLanguage);
    ScriptedPlatform in_portuguese(kDivisaoSolution);
    ASSERT_TRUE(play_until_keys_run_out(in_portuguese));
    EXPECT_EQ(in_english.now_ms(), in_portuguese.now_ms());
    EXPECT_EQ(in_english.speaker_log(), in_portuguese.speaker_log());
}

}  // namespace
}  // namespace crendox
