/*
 * Checks the pages around the problems when the program runs in English: opening questions, title
 * slogans, menu, locked entry and closing page. Most tests run a page from a short key script and
 * compare all rows with a table of the few that hold text. Where a page has no key left to read,
 * the run stops there and its screen can be examined. The layout tests at the end replay
 * equivalent scripts in both languages and compare the pages with the Portuguese ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/typewriter.h"
#include "shell/pages.h"
#include "shell/program.h"
#include "support/language_checks.h"
#include "support/screen_checks.h"
#include "testing/playthrough.h"
#include "title/title.h"

namespace crendox {
namespace {

using support::InEnglish;
using support::play_until_keys_run_out;
using support::screen_with;

const std::string kCredit = "     " + std::string(kCreditLine);
constexpr int kWordBeepHz = 100;

// Gives the whole run the same shape as show_finale and run_title_sequence, so that the layout
// checks can take it as their page function.
void play_the_program() { run_crendox(); }

using EnglishOpeningPage = InEnglish;

TEST_F(EnglishOpeningPage, AsksForSoundAndColourBelowTheMakersMessage) {
    // The single 'y' answers the sound question, so the page stops at the colour question with
    // both on the screen.
    ScriptedPlatform platform("y");
    platform.attach();
    EXPECT_THROW(show_opening_page(), ScriptExhausted);
    EXPECT_EQ(platform.rows(),
              screen_with({
                  {7, kCredit},
                  {13, "     This program is  meant to show  our customers that  our work is no"},
                  {14, "joke."},
                  {17, "     What follows are  some of the problems  that our creators  have to"},
                  {18, "solve to get into our company."},
                  {23, "VER. 93.10           WANT SOUND?  (Y/N)"},
                  {24, "                    WANT COLOUR?  (Y/N)"},
              }));
    // The question is 39 characters long, columns 0 to 38. A cursor at 40 shows that one more
    // blank follows it, which the row text doesn't reveal.
    EXPECT_EQ(platform.buffer().cursor_column(), 40);
}

struct EnglishAnswer {
    std::string keys;
    bool sound;
    bool colour;
};

// The answers are the English words' letters; the Portuguese yes says nothing.
TEST_F(EnglishOpeningPage, YesAndNoAreYAndNInEitherCase) {
    // In the last script 'S' and 's' are passed over, 'Y' turns the sound on, the next 'S' is
    // passed over again and 'n' refuses colour.
    const std::vector<EnglishAnswer> cases{
        {"YY", true, true},   {"yn", true, false},    {"Ny", false, true},
        {"nN", false, false}, {"SsYSn", true, false},
    };
    for (const auto& [keys, sound, colour] : cases) {
        ScriptedPlatform platform(keys);
        platform.attach();
        show_opening_page();
        EXPECT_EQ(sound_on, sound) << keys;
        EXPECT_EQ(colour_on, colour) << keys;
        // An empty script shows that the ignored letters were read too and that the page took no
        // more than its two answers.
        EXPECT_EQ(platform.keys_left(), 0U) << keys;
    }
}

// Each beep follows the last letter of a word, a word every 100 ms.
TEST_F(EnglishOpeningPage, TypesABeepAtTheEndOfEachEnglishWord) {
    ScriptedPlatform platform;
    platform.attach();
    std::vector<std::string> typed_so_far;
    std::vector<std::int64_t> beep_times;
    // The callback samples the screen while a word beep is sounding, so each entry holds the
    // bottom row as it was at the end of that word.
    platform.on_block([&] {
        if (platform.sounding_hz() == kWordBeepHz) {
            beep_times.push_back(platform.now_ms());
            typed_so_far.push_back(platform.row(24));
        }
    });
    EXPECT_THROW(show_opening_page(), ScriptExhausted);
    // The message has 32 words, but "no" and "to", which end their rows without punctuation, get
    // no beep. The size is asserted first because fixed indexes up to 29 are read below.
    ASSERT_EQ(typed_so_far.size(), 30U);
    for (std::size_t i = 0; i < typed_so_far.size(); ++i) {
        EXPECT_EQ(beep_times[i], 100 * static_cast<std::int64_t>(i)) << i;
        // The cast keeps std::isalpha defined for bytes above 127, which may be negative as plain
        // char.
        EXPECT_NE(std::isalpha(static_cast<unsigned char>(typed_so_far[i].back())), 0) << typed_so_far[i];
    }
    EXPECT_EQ(typed_so_far[0], "     This");
    EXPECT_EQ(typed_so_far[11], "     This program is  meant to show  our customers that  our work is");
    // Index 11 is the twelfth word, "is". The "no" after it is silent, so index 12 is already
    // "joke" on the next row.
    EXPECT_EQ(typed_so_far[12], "joke");
    EXPECT_EQ(typed_so_far[29], "solve to get into our company");
}

using EnglishShell = InEnglish;

TEST_F(EnglishShell, TheMenuNamesTheProblemsInEnglish) {
    // Two answers lead to the title and the space leaves it, so the script ends while the menu
    // waits for a choice.
    ScriptedPlatform platform("YY ");
    EXPECT_FALSE(run_scripted(platform).ended);
    EXPECT_EQ(platform.rows(), screen_with({
                                   {14, " PROBLEMS ON OFFER:"},
                                   {16, "  1 - Crossing"},
                                   {17, "  2 - Division"},
                                   {18, "  3 - Conflict"},
                                   {19, "  4 - Hanoi"},
                                   {20, "  5 - Transport"},
                                   {21, "  6 - Trap"},
                                   {22, "  0 - quit"},
                                   {24, "WHAT'LL IT BE?"},
                               }));
    // The prompt is 14 characters long and a blank follows it, which puts the cursor at 15.
    EXPECT_EQ(platform.buffer().cursor_column(), 15);
}

TEST_F(EnglishShell, TheTitleSequencesSlogansAreEnglish) {
    ScriptedPlatform platform;
    // Without a key the sequence cannot be left, and the slogans are read from the screen on which
    // it waits.
    EXPECT_FALSE(play_until_keys_run_out(platform, run_title_sequence));
    EXPECT_EQ(platform.row(10), std::string(12, ' ') + "THINKING IS OUR PROFESSION");
    EXPECT_EQ(platform.row(12), std::string(12, ' ') + "LET US THINK FOR YOU");
    EXPECT_EQ(platform.buffer().cell(12, 12), (Cell{'L', 12, 0}));
}

TEST_F(EnglishShell, TheLockedEntryAndTheClosingPageSpeakEnglish) {
    // The '6' is pressed with no problem solved, so the entry answers with its refusal and waits
    // for a key.
    ScriptedPlatform locked("YY 6");
    EXPECT_FALSE(run_scripted(locked).ended);
    EXPECT_EQ(locked.rows(), screen_with({{20, "   First you have to finish the other problems."}}));

    ScriptedPlatform closing;
    EXPECT_FALSE(play_until_keys_run_out(closing, show_finale));
    EXPECT_EQ(closing.rows(), screen_with({
                                  {1, kCredit},
                                  {7, "     Congratulations!!"},
                                  {8, "     You managed to solve every one of the problems."},
                                  {11, "     If you know of good problems for these programs"},
                                  {12, "     write to:"},
                                  {14, "     Quimrax Corporation"},
                                  {15, "     Rua do Vale Sereno, 93"},
                                  {16, "     4990-093 Vila Quimra"},
                                  {17, "     PORTUGAL"},
                                  {19, "     CRENDOX2 is out already."},
                              }));
}

// Opening page, both questions, the title, the menu, the locked entry, the menu again, the end.
TEST(EnglishLayout, EveryPageOutsideTheProblemsKeepsItsPortugueseLayout) {
    // The scripts of a pair differ only in the letter for yes, so both languages take the same
    // path. Here 6 opens the locked page, the space leaves it and 0 quits.
    support::expect_same_pages("SS 6 0", "YY 6 0", play_the_program);
    // Without the space, the 0 is the key that leaves the locked page, so this run stops at the
    // menu with colours refused.
    support::expect_same_pages("sN 60", "yN 60", play_the_program);
    // No keys are given, so the closing page is compared while it waits.
    support::expect_same_pages("", "", show_finale);
}

TEST(EnglishLayout, TheTitleSequenceDrawsItsPicturesWhereThePortugueseDoes) {
    support::expect_same_pages(" ", " ", run_title_sequence);
}

}  // namespace
}  // namespace crendox
