/*
 * Checks the opening page, the locked entry and the finale: their text, colours, timing and sound,
 * and the switches they set. Pages are either called directly on an attached platform or reached
 * through the whole program with a longer key script. A page that finds no key left stops while
 * waiting, and its screen is then compared row by row. The platform's clock gives exact times, so
 * the expected values are sums of typed words, key clicks and prompt beeps. Finale tests also
 * follow the shared progress string, which decides when that page appears.
 */
#include "shell/pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/typewriter.h"
#include "shell/program.h"
#include "support/screen_checks.h"
#include "testing/key_scripts.h"
#include "testing/playthrough.h"

namespace crendox {
namespace {

using support::screen_with;

using namespace std::string_literals;

const std::string kCredit = "     " + std::string(kCreditLine);

// Compares with a table that names no row, so text left in any row makes this false.
bool screen_is_blank(const ScriptedPlatform& platform) { return platform.rows() == screen_with({}); }

// Counts the events that start a tone of this pitch. The speaker going silent is logged with 0 Hz,
// so a beep is counted once.
int count_events(const ScriptedPlatform& platform, int hz) {
    int count = 0;
    for (const auto& event : platform.speaker_log()) {
        count += event.hz == hz ? 1 : 0;
    }
    return count;
}

constexpr int kWordBeepHz = 100;
constexpr int kClickHz = 400;

// The opening page types 34 words of 100 ms each before it asks about the sound.
constexpr std::int64_t kOpeningTypingMs = 3400;

// Reads and clicks are counted apart because a key takes its 10 ms even when the sound is off and
// nothing is heard.
struct AnswerCase {
    std::string keys;
    bool sound;
    bool colour;
    std::int64_t key_reads;
    int sounded_clicks;  // the colour question clicks only when the sound was kept
};

TEST(OpeningPage, AnswersSetTheSwitchesAndOtherKeysAreIgnored) {
    // In "\r 09s\r 5N" five keys go to the first question and four to the second: 9 reads, all
    // heard. In "\r 1n\r 7S" the click of 'n' is the fourth and last one heard, though 8 keys are
    // read. A zero byte and the letter after it count as one read, so "\0S\0S" has 2; the s suffix
    // keeps those zero bytes in the string.
    const std::vector<AnswerCase> cases{
        {"SS", true, true, 2, 2},          {"ss", true, true, 2, 2},     {"Nn", false, false, 2, 1},
        {"nN", false, false, 2, 1},        {"Sn", true, false, 2, 2},    {"nS", false, true, 2, 1},
        {"\0S\0S"s, true, true, 2, 2},     {"N\0S"s, false, true, 2, 1}, {"\r 09s\r 5N", true, false, 9, 9},
        {"\r 1n\r 7S", false, true, 8, 4},
    };
    for (const auto& [keys, sound, colour, key_reads, sounded_clicks] : cases) {
        ScriptedPlatform platform(keys);
        platform.attach();
        show_opening_page();
        EXPECT_EQ(sound_on, sound) << keys;
        // A no lets the front end's audio device go for the rest of the run.
        EXPECT_EQ(platform.speaker_switched_off(), !sound) << keys;
        EXPECT_EQ(colour_on, colour) << keys;
        EXPECT_EQ(platform.keys_left(), 0U) << keys;
        // For the nine-read case this is 3400 + 90 = 3490 ms, whatever the answers were.
        EXPECT_EQ(platform.now_ms(), kOpeningTypingMs + 10 * key_reads) << keys;
        EXPECT_EQ(count_events(platform, kClickHz), sounded_clicks) << keys;
        EXPECT_TRUE(screen_is_blank(platform)) << keys;
        EXPECT_EQ(platform.buffer().cursor_row(), 0) << keys;
        EXPECT_EQ(platform.buffer().ink(), 7) << keys;
        EXPECT_EQ(platform.buffer().paper(), 0) << keys;
    }
}

TEST(OpeningPage, LeavesLightGreyOnBlackForTheRestOfTheRunWhenColoursAreRefused) {
    ScriptedPlatform platform("Sn");
    platform.attach();
    show_opening_page();
    // With colours refused, neither call may have an effect: the cell written below must still be
    // light grey on black.
    set_ink(4);
    set_paper(1);
    clear_screen();
    write("x");
    EXPECT_EQ(platform.buffer().cell(0, 0), (Cell{'x', 7, 0}));
}

TEST(OpeningPage, SoundQuestionWaitsBelowTheMakersMessage) {
    ScriptedPlatform platform;
    platform.attach();
    // The empty script stops the page at its first question, before any answer has changed a
    // switch.
    EXPECT_THROW(show_opening_page(), ScriptExhausted);
    EXPECT_EQ(platform.rows(),
              screen_with({
                  {8, kCredit},
                  {14, "     Este programa serve para demonstrar aos nossos clientes que o nosso"},
                  {15, "trabalho nao e' brincadeira."},
                  {18, "     O que se segue  sao alguns  dos problemas  que os nossos  criadores"},
                  {19, "t\x88m que resolver para entrar na nossa empresa."},
                  {24, "VER. 93.10           QUERES SOM?  (S/N)"},
              }));
    EXPECT_EQ(platform.buffer().cursor_row(), 24);
    EXPECT_EQ(platform.buffer().cursor_column(), 40);
    // No key has been read, so only the typing has taken time.
    EXPECT_EQ(platform.now_ms(), kOpeningTypingMs);
}

TEST(OpeningPage, ColourQuestionWaitsOneRowLowerWithEveryInkInPlace) {
    // One answer brings up the second question, which pushes everything up by a row: the credit
    // goes from 8 to 7 and the sound question from 24 to 23.
    ScriptedPlatform platform("s");
    platform.attach();
    EXPECT_THROW(show_opening_page(), ScriptExhausted);
    EXPECT_EQ(platform.rows(),
              screen_with({
                  {7, kCredit},
                  {13, "     Este programa serve para demonstrar aos nossos clientes que o nosso"},
                  {14, "trabalho nao e' brincadeira."},
                  {17, "     O que se segue  sao alguns  dos problemas  que os nossos  criadores"},
                  {18, "t\x88m que resolver para entrar na nossa empresa."},
                  {23, "VER. 93.10           QUERES SOM?  (S/N)"},
                  {24, "                     QUERES COR?  (S/N)"},
              }));
    const ScreenBuffer& screen = platform.buffer();
    EXPECT_EQ(screen.cursor_row(), 24);
    EXPECT_EQ(screen.cursor_column(), 40);
    // The credit is indented by five blanks, so its own ink starts at column 5 while column 4
    // keeps the light grey.
    EXPECT_EQ(screen.cell(7, 4).ink, 7);
    EXPECT_EQ(screen.cell(7, 5).ink, 9);
    EXPECT_EQ(screen.cell(7, 44).ink, 9);
    EXPECT_EQ(screen.cell(13, 5).ink, 7);
    EXPECT_EQ(screen.cell(18, 0).ink, 7);
    EXPECT_EQ(screen.cell(23, 0).ink, 2);
    // Column 39 is the blank after the question's 39 characters. It is written in the question's
    // green, and the cursor then stands at 40.
    EXPECT_EQ(screen.cell(24, 39).ink, 2);
    EXPECT_EQ(screen.ink(), 7);
    // The typing and the 10 ms click of the one answer.
    EXPECT_EQ(platform.now_ms(), kOpeningTypingMs + 10);
}

TEST(OpeningPage, TypesItsMessageWordByWordOnTheBottomRow) {
    ScriptedPlatform platform;
    platform.attach();
    std::vector<std::int64_t> beep_times;
    std::vector<std::string> typed_so_far;
    // Samples the bottom row during each word beep, before the character that follows the word has
    // appeared.
    platform.on_block([&] {
        if (platform.sounding_hz() == kWordBeepHz) {
            beep_times.push_back(platform.now_ms());
            typed_so_far.push_back(platform.row(24));
        }
    });
    EXPECT_THROW(show_opening_page(), ScriptExhausted);
    // The text has 35 words. "nosso" and "criadores" end their rows without a beep, while the word
    // with the byte \x88 gets two, so 35 - 2 + 1 = 34.
    ASSERT_EQ(typed_so_far.size(), 34U);
    for (std::size_t i = 0; i < beep_times.size(); ++i) {
        // The first beep comes at 0 ms, so the credit above the message takes no typing time. The
        // last starts at 3300 and its 100 ms complete the 3400.
        EXPECT_EQ(beep_times[i], 100 * static_cast<std::int64_t>(i)) << i;
    }
    EXPECT_EQ(typed_so_far[0], "     Este");
    EXPECT_EQ(typed_so_far[9], "     Este programa serve para demonstrar aos nossos clientes que o");
    // Index 9 ended with "o". The "nosso" after it closes the row silently, so the next beep
    // already belongs to the row below.
    EXPECT_EQ(typed_so_far[10], "trabalho");
    EXPECT_EQ(typed_so_far[13], "trabalho nao e' brincadeira");
    EXPECT_EQ(typed_so_far[14], "     O");
    // The byte \x88 does not count as a letter, so the 't' before it ends a word and the 'm' after
    // it ends another.
    EXPECT_EQ(typed_so_far[25], "t");
    EXPECT_EQ(typed_so_far[26], "t\x88m");
    EXPECT_EQ(typed_so_far[33], "t\x88m que resolver para entrar na nossa empresa");
}

const std::string kLockedLine = "   Primeiro tens que acabar os outros problemas.";

TEST(LockedPage, FromTheFirstMenuStandsAloneOnRow20) {
    // A first run that stops at the menu gives the time to subtract, so the check below measures
    // the locked page alone.
    ScriptedPlatform to_menu(kToFirstMenu);
    run_scripted(to_menu);
    ScriptedPlatform platform(std::string(kToFirstMenu) + "6");
    EXPECT_FALSE(run_scripted(platform).ended);
    // The table has a single row, so nothing of the menu may remain around the message.
    EXPECT_EQ(platform.rows(), screen_with({{20, kLockedLine}}));
    EXPECT_EQ(platform.buffer().cursor_row(), 24);
    EXPECT_EQ(platform.buffer().cursor_column(), 0);
    EXPECT_EQ(platform.buffer().cell(20, 3), (Cell{'P', 7, 0}));
    // The click of '6', seven words and the prompt beep.
    EXPECT_EQ(platform.now_ms() - to_menu.now_ms(), 10 + 700 + 100);
    EXPECT_EQ(progress, "12345");
}

TEST(LockedPage, AnswersTheSameEveryTimeAndTheMenuComesBackWhole) {
    // The 'a' and '\r' are the keys that leave the page, not choices in the menu, so the third 6
    // ends on the locked page again.
    ScriptedPlatform platform(std::string(kToFirstMenu) + "6a6\r6");
    EXPECT_FALSE(run_scripted(platform).ended);
    EXPECT_EQ(platform.rows(), screen_with({{20, kLockedLine}}));
    EXPECT_EQ(progress, "12345");
    // One more key leaves the page, and the rows below show that the menu is drawn again in full.
    ScriptedPlatform back(std::string(kToFirstMenu) + "6a6\r6 ");
    EXPECT_FALSE(run_scripted(back).ended);
    EXPECT_EQ(back.row(14), " PROBLEMAS DISPONIVEIS:");
    EXPECT_EQ(back.row(16), "  1 - Travessia");
    EXPECT_EQ(back.row(20), "  5 - Transporte");
    EXPECT_EQ(back.row(24), "QUE QUERES?");
    EXPECT_EQ(progress, "12345");
}

// The finale types 29 words of 100 ms, then beeps for its key.
constexpr std::int64_t kFinaleMsToKey = 2900 + 100;

// Built from kCredit, which has to stay above it: objects in one source file are initialised in
// the order of their definitions.
const std::vector<std::string> kFinaleScreen = screen_with({
    {1, kCredit},
    {7, "     Parabens!!"},
    {8, "     Conseguiste resolver todos os problemas."},
    {11, "     Se souberes de problemas bons para estes programas"},
    {12, "     escreve para:"},
    {14, "     Quimrax Corporation"},
    {15, "     Rua do Vale Sereno, 93"},
    {16, "     4990-093 Vila Quimra"},
    {17, "     PORTUGAL"},
    {19, "     Ja' esta' disponivel o CRENDOX2."},
});

TEST(Finale, CongratulatesAtTheSamePaceWithOrWithoutSound) {
    // The waits must not depend on the speaker. Both passes reach the key at 3000 ms, but the 29
    // word beeps are logged only when the sound is on.
    for (const bool sound : {true, false}) {
        ScriptedPlatform platform;
        platform.attach();
        // Set directly, because this test skips the opening page that would normally ask for it.
        sound_on = sound;
        EXPECT_THROW(show_finale(), ScriptExhausted);
        EXPECT_EQ(platform.rows(), kFinaleScreen) << sound;
        EXPECT_EQ(platform.buffer().cursor_row(), 24);
        EXPECT_EQ(platform.buffer().cursor_column(), 0);
        EXPECT_EQ(platform.buffer().cell(1, 5).ink, 9);
        EXPECT_EQ(platform.buffer().cell(7, 5).ink, 7);
        EXPECT_EQ(platform.buffer().cell(19, 5).ink, 7);
        EXPECT_EQ(platform.now_ms(), kFinaleMsToKey) << sound;
        EXPECT_EQ(count_events(platform, kWordBeepHz), sound ? 29 : 0);
    }
}

// The order is deliberately not 1 to 5, so the finale has to depend on which problems are solved
// and not on their sequence.
std::string five_different_problems() {
    return std::string(kToFirstMenu) + choose_and_solve(3) + choose_and_solve(1) + choose_and_solve(2) +
           choose_and_solve(4) + choose_and_solve(5);
}

TEST(Finale, ComesRightAfterTheFifthDifferentProblemAndAnExtendedKeyEndsIt) {
    // The script ends with the fifth solution, so no menu may come between it and the finale,
    // which is found waiting for its key.
    ScriptedPlatform platform(five_different_problems());
    EXPECT_FALSE(run_scripted(platform).ended);
    EXPECT_EQ(platform.rows(), kFinaleScreen);
    EXPECT_EQ(progress, "xxxxx");

    ScriptedPlatform ending(five_different_problems() + "\0H"s);
    const RunOutcome outcome = run_scripted(ending);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exit_code, 0);
    // The finale takes only the zero byte of the extended key and ends the program, so the 'H'
    // stays unread. The opening questions, by contrast, read such a pair as one key.
    EXPECT_EQ(ending.keys_left(), 1U);
    EXPECT_TRUE(screen_is_blank(ending));
}

TEST(Finale, SolvingOneProblemTwiceDoesNotBringItNearer) {
    // Five solutions but only four different problems, since 3 is solved twice.
    const std::string four_and_one_twice = std::string(kToFirstMenu) + choose_and_solve(3) +
                                           choose_and_solve(3) + choose_and_solve(1) + choose_and_solve(2) +
                                           choose_and_solve(4);
    ScriptedPlatform platform(four_and_one_twice);
    EXPECT_FALSE(run_scripted(platform).ended);
    // Solving 3 again leaves its 'x' as it is, so 5 is still open and the menu returns with its
    // header at row 18.
    EXPECT_EQ(progress, "xxxx5");
    EXPECT_EQ(platform.row(18), " PROBLEMAS DISPONIVEIS:");
    EXPECT_EQ(platform.row(20), "  5 - Transporte");
    EXPECT_EQ(platform.row(24), "QUE QUERES?");

    // The one problem left is then enough to bring the finale, so the repeated solution did no
    // harm to the count either.
    ScriptedPlatform fifth(four_and_one_twice + choose_and_solve(5));
    EXPECT_FALSE(run_scripted(fifth).ended);
    EXPECT_EQ(fifth.rows(), kFinaleScreen);
}

}  // namespace
}  // namespace crendox
