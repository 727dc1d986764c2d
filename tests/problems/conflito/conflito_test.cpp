/*
 * Plays the animal queue puzzle from scripted keys and checks the screen, the state and the clock
 * it leaves, first in Portuguese and then in English. A script starts with a key that leaves the
 * instruction page, then gives digits 1 to 4 that each try to add an animal, and may end with a
 * key that answers the closing message. When the keys run out, the platform throws, play() here
 * turns that into false, and the test inspects the puzzle as it stood while waiting. Time is the
 * platform's own, so the tests can demand exact milliseconds.
 */
#include "problems/conflito/conflito.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/sound.h"
#include "support/language_checks.h"
#include "support/screen_checks.h"
#include "support/tune_checks.h"
#include "testing/scripted_platform.h"

namespace crendox {
namespace {

using support::screen_with;

using namespace std::string_literals;

// Bird and dog three times, then worm and cat three times: this uses up all twelve animals, and
// the joins 3-1, 1-3, 1-4, 4-2 and 2-4 are all allowed.
const std::string kWinningKeys = "313131424242";
// Five blanks stand before each name, which puts the names at columns 5, 13, 22 and 34.
const std::string kStockRow = "     CAO     GATO     PASSARO     MINHOCA";
const std::string kPrompt = " COLOCAR O ANIMAL NUMERO...";
const std::string kFailure = "          -AAAAAAAAAAAAAAGGGGGGGGGGHHHHH!!!!!!!!!!!!";
const std::string kTryAgain = "                         tenta novamente";
const std::string kSuccess = "     #######*****===-- PARABENS! CONSEGUISTE! --===*****#######";

// Plays the problem with the platform's keys; false when the keys ran out before it returned.
bool play(Conflito& conflito) {
    try {
        conflito.play();
        return true;
    } catch (const ScriptExhausted&) {
        // The Conflito belongs to the caller, so its state and the screen stay readable after the
        // throw.
        return false;
    }
}

// How many names of each kind the stock rows still show at the kind's column.
std::array<int, kKinds> shown_stock(const ScriptedPlatform& platform,
                                    const std::array<int, kKinds>& columns = {5, 13, 22, 34}) {
    std::array<int, kKinds> shown{};
    for (std::size_t kind = 0; kind < shown.size(); ++kind) {
        for (int row = 10; row <= 12; ++row) {
            // The column is that of the name's first letter, so one cell tells whether the name is
            // there. Rows 10 to 12 hold one name of each kind, which makes 3 the full count.
            shown.at(kind) += platform.buffer().cell(row, columns.at(kind)).glyph != ' ' ? 1 : 0;
        }
    }
    return shown;
}

// Full blocks under the names, of the lengths given, and lower half blocks under the five blanks
// before each and after the last.
std::string base_line(std::initializer_list<int> name_lengths = {3, 4, 7, 7}) {
    // With the default lengths the line has 5 x 5 blanks and 3 + 4 + 7 + 7 letters to cover, 46
    // characters in all, so its last half block is at column 45.
    std::string line;
    for (const int full : name_lengths) {
        line += std::string(5, '\xDC') + std::string(static_cast<std::size_t>(full), '\xDB');
    }
    return line + std::string(5, '\xDC');
}

TEST(Conflito, InstructionPageScrollsUpFromTheBottomAndWaitsForAKey) {
    // The page has to take the same time with the sound off, so muting may not shorten the pauses.
    for (const bool sound : {true, false}) {
        ScriptedPlatform platform;
        platform.attach();
        sound_on = sound;
        Conflito conflito;
        // With no keys in the script, play stops at the page's own wait.
        EXPECT_FALSE(play(conflito));
        EXPECT_EQ(platform.rows(),
                  screen_with({
                      {15, "     > CONFLITO"},
                      {18, "     > Tens caes, gatos, passaros e vermes."},
                      {19, "       Coloca-os em fila... mas nao os deixes comerem-se."},
                      {21, "     > You have DOGS, CATS, BIRDS and WORMS."},
                      {22, "       Put them in a queue... But don't let them eat themselfs."},
                      {24, "PRIME UMA TECLA"},
                  }));
        EXPECT_EQ(platform.buffer().cell(15, 7).ink, 2);
        EXPECT_EQ(platform.buffer().cell(18, 7).ink, 7);
        EXPECT_EQ(platform.buffer().cell(22, 7).ink, 7);
        EXPECT_EQ(platform.buffer().cell(24, 0).ink, 2);
        // The prompt has 15 letters and blanks, and the cursor stands one further on because a
        // trailing blank is typed too, which the row text does not show.
        EXPECT_EQ(platform.buffer().cursor_column(), 16);
        // 39 typed words, then the prompt beep.
        EXPECT_EQ(platform.now_ms(), 3900 + 100) << sound;
    }
}

TEST(Conflito, SceneShowsTheStockTheBaseLineAndTheHelpBar) {
    // The single key leaves the instruction page, so play stops at the first question for an
    // animal.
    ScriptedPlatform platform(" ");
    platform.attach();
    Conflito conflito;
    EXPECT_FALSE(play(conflito));
    EXPECT_EQ(platform.rows(), screen_with({
                                   {10, kStockRow},
                                   {11, kStockRow},
                                   {12, kStockRow},
                                   {13, base_line()},
                                   {18, kPrompt},
                                   {23, "   1,2,3,4 - COLOCAR"},
                               }));
    const ScreenBuffer& screen = platform.buffer();
    // Pairs of a name's first column and its ink: kind 1 has ink 2, and so on up to kind 4 with
    // ink 5.
    for (const auto& [column, ink] : std::map<int, int>{{5, 2}, {13, 3}, {22, 4}, {34, 5}}) {
        EXPECT_EQ(screen.cell(12, column).ink, ink) << column;
    }
    EXPECT_EQ(screen.cell(13, 45).ink, 1);
    for (int column = 0; column < kScreenColumns; ++column) {
        EXPECT_EQ(screen.cell(23, column).paper, 1) << column;
    }
    EXPECT_EQ(screen.cell(23, 3).ink, 2);
    EXPECT_EQ(screen.cell(18, 1).ink, 2);
    // The blue paper of the help bar must be put back to black, or whatever is written next would
    // take it.
    EXPECT_EQ(screen.paper(), 0);
}

TEST(Conflito, EachAnimalPlacedLeavesTheStockAndJoinsTheQueueInItsColour) {
    ScriptedPlatform platform(" 14");
    platform.attach();
    Conflito conflito;
    EXPECT_FALSE(play(conflito));
    // Names go from the top stock row first. The gap left by CAO shows as leading blanks, while
    // the one left by MINHOCA is a trailing gap and drops out of the text.
    EXPECT_EQ(platform.row(10), "             GATO     PASSARO");
    EXPECT_EQ(platform.row(11), kStockRow);
    EXPECT_EQ(platform.row(15), "CAO-MINHOCA-");
    EXPECT_EQ(platform.buffer().cell(15, 0).ink, 2);
    // The hyphen after a name has the animal's ink as well, here at column 3 and for the worm at
    // column 11.
    EXPECT_EQ(platform.buffer().cell(15, 3).ink, 2);
    EXPECT_EQ(platform.buffer().cell(15, 4).ink, 5);
    EXPECT_EQ(platform.buffer().cell(15, 11).ink, 5);
    // The first prompt was in ink 2; once an animal has been placed, it comes back in ink 7.
    EXPECT_EQ(platform.buffer().cell(18, 1).ink, 7);
    EXPECT_EQ(conflito.state().queue_length, 2);
    // The stock is indexed from 0, so kind 1 is the first entry and kind 4 the last.
    EXPECT_EQ(conflito.state().stock, (std::array<int, kKinds>{2, 3, 3, 2}));
}

TEST(Conflito, ACompleteQueueWinsWithTheVictoryTuneAndReturns) {
    // One key for the page, twelve for the animals and one for the closing message, after which
    // play returns instead of starting again.
    ScriptedPlatform platform(" " + kWinningKeys + " ");
    platform.attach();
    Conflito conflito;
    EXPECT_TRUE(play(conflito));
    EXPECT_EQ(platform.keys_left(), 0U);
    EXPECT_EQ(platform.row(15),
              "PASSARO-CAO-PASSARO-CAO-PASSARO-CAO-MINHOCA-GATO-MINHOCA-GATO-MINHOCA-GATO-");
    EXPECT_EQ(platform.row(18), kSuccess);
    EXPECT_EQ(platform.buffer().cell(18, 5).ink, 7);
    EXPECT_EQ(platform.row(19), "");
    EXPECT_EQ(shown_stock(platform), (std::array<int, kKinds>{0, 0, 0, 0}));

    const auto& log = platform.speaker_log();
    const std::optional<std::size_t> tune_start = support::victory_tune_start(log, 2);
    // An assertion that ends the test, because the value is dereferenced next.
    ASSERT_TRUE(tune_start);
    const std::size_t start = *tune_start;
    // The tune follows the click of the twelfth key; the prompt beep for the last key follows the tune.
    EXPECT_EQ(log[start - 1].hz, 0);
    EXPECT_EQ(log[start - 1].time_ms, log[start].time_ms);
    // The entry before the last is the beep's start at 400 Hz, 4346 ms after the tune began.
    EXPECT_EQ(log[log.size() - 2], (SpeakerEvent{log[start].time_ms + 4346, 400}));
}

struct ConflictCase {
    // Typed after the key that leaves the page; the last digit is the one that conflicts.
    std::string keys;
    std::string queue;
    std::array<int, kKinds> stock;
};

// The conflicting animal is still taken from the stock and shown in the queue, so "11" leaves one
// dog of three. In the last case it is also the twelfth animal: the stock is empty and the queue
// full, yet a cat beside a bird still loses.
TEST(Conflito, AForbiddenNeighbourLosesAndTheProblemStartsAgainFromItsPage) {
    const std::vector<ConflictCase> cases{
        {"11", "CAO-CAO-", {1, 3, 3, 3}},
        {"44", "MINHOCA-MINHOCA-", {3, 3, 3, 1}},
        {"12", "CAO-GATO-", {2, 2, 3, 3}},
        {"21", "GATO-CAO-", {2, 2, 3, 3}},
        {"23", "GATO-PASSARO-", {3, 2, 2, 3}},
        {"32", "PASSARO-GATO-", {3, 2, 2, 3}},
        {"34", "PASSARO-MINHOCA-", {3, 3, 2, 2}},
        {"43", "MINHOCA-PASSARO-", {3, 3, 2, 2}},
        {"1313134", "CAO-PASSARO-CAO-PASSARO-CAO-PASSARO-MINHOCA-", {0, 3, 0, 2}},
        {"131314242423",
         "CAO-PASSARO-CAO-PASSARO-CAO-MINHOCA-GATO-MINHOCA-GATO-MINHOCA-GATO-PASSARO-",
         {0, 0, 0, 0}},
    };
    for (const auto& [keys, queue, stock] : cases) {
        ScriptedPlatform lost(" " + keys);
        lost.attach();
        Conflito conflito;
        EXPECT_FALSE(play(conflito)) << keys;
        EXPECT_TRUE(conflito.state().failed) << keys;
        EXPECT_EQ(lost.row(15), queue) << keys;
        EXPECT_EQ(conflito.state().stock, stock) << keys;
        EXPECT_EQ(shown_stock(lost), stock) << keys;
        EXPECT_EQ(lost.row(18), kFailure) << keys;
        EXPECT_EQ(lost.row(19), kTryAgain) << keys;
        // The message ends at column 39, but the cursor is at 42, a distance the row text cannot
        // show.
        EXPECT_EQ(lost.buffer().cursor_column(), 42) << keys;
        EXPECT_EQ(lost.buffer().cell(18, 10).ink, 7) << keys;
        EXPECT_EQ(lost.buffer().cell(19, 25).ink, 7) << keys;

        // Of the two extra keys, the first answers the failure message and the second leaves the
        // instruction page, so this run stops at a fresh scene.
        ScriptedPlatform again(" " + keys + "  ");
        again.attach();
        Conflito restarted;
        EXPECT_FALSE(play(restarted)) << keys;
        EXPECT_FALSE(restarted.state().failed) << keys;
        EXPECT_EQ(restarted.state().queue_length, 0) << keys;
        EXPECT_EQ(shown_stock(again), (std::array<int, kKinds>{3, 3, 3, 3})) << keys;
        EXPECT_EQ(again.row(15), "") << keys;
        EXPECT_EQ(again.row(18), kPrompt) << keys;
        EXPECT_EQ(again.row(19), "") << keys;
        // The key after the failure went to the instruction page, typed anew.
        EXPECT_EQ(again.now_ms() - lost.now_ms(), 4000) << keys;
    }
}

TEST(Conflito, AUsedUpKindPlacesNothingUnlessItConflicts) {
    // Six digits use up the dogs and the birds. The seventh asks for a dog beside a bird, which is
    // allowed, so it is merely refused for want of stock.
    ScriptedPlatform platform(" 1313131");
    platform.attach();
    Conflito conflito;
    EXPECT_FALSE(play(conflito));
    EXPECT_FALSE(conflito.state().failed);
    EXPECT_FALSE(conflito.state().can_place);
    EXPECT_EQ(conflito.state().queue_length, 6);
    EXPECT_EQ(platform.row(15), "CAO-PASSARO-CAO-PASSARO-CAO-PASSARO-");
    EXPECT_EQ(platform.row(18), kPrompt);

    // The seventh digit is refused as above and the eighth asks for a bird. It is compared with
    // the last animal queued, a bird, not with the dog just refused, so it loses although no bird
    // is left to place.
    ScriptedPlatform conflicting(" 13131313");
    conflicting.attach();
    Conflito lost;
    EXPECT_FALSE(play(lost));
    EXPECT_TRUE(lost.state().failed);
    EXPECT_EQ(lost.state().queue_length, 6);
    EXPECT_EQ(conflicting.row(15), "CAO-PASSARO-CAO-PASSARO-CAO-PASSARO-");
    EXPECT_EQ(conflicting.row(18), kFailure);
}

TEST(Conflito, KeysThatAreNoKindAreIgnoredWithAClickAndThePromptAgain) {
    // The s suffix keeps the zero bytes, where a plain C string would end. A zero and the letter
    // after it make up one key, so these are 6 + 4 = 10 keys.
    const std::string ignored = "05a\x1b\r \0H\0K\0P\0M"s;
    // A run that stops at the first prompt gives the time to subtract, which leaves only the
    // clicks.
    ScriptedPlatform at_prompt(" ");
    at_prompt.attach();
    Conflito first;
    EXPECT_FALSE(play(first));

    ScriptedPlatform platform(" " + ignored + "3");
    platform.attach();
    Conflito conflito;
    EXPECT_FALSE(play(conflito));
    EXPECT_EQ(conflito.state().queue_length, 1);
    // The queue holds kind numbers from 1 to 4, unlike the stock's indexes.
    EXPECT_EQ(conflito.state().queue.front(), 3);
    EXPECT_EQ(platform.row(15), "PASSARO-");
    EXPECT_EQ(platform.row(18), kPrompt);
    // Ten keys ignored and one taken, a click each.
    EXPECT_EQ(platform.now_ms() - at_prompt.now_ms(), 11 * 10);
}

TEST(Conflito, AskKindGivesTheFirstKindKeyAndErasesItsPrompt) {
    ScriptedPlatform platform("05a\x1b\r \0H\0K4"s);
    platform.attach();
    Conflito conflito;
    // Called without the page or the scene, it passes over eight keys before the 4, and the clicks
    // of all nine make up the 90 ms below.
    EXPECT_EQ(conflito.ask_kind(), 4);
    EXPECT_EQ(platform.row(18), "");
    EXPECT_EQ(platform.buffer().cursor_column(), 29);
    EXPECT_EQ(platform.now_ms(), 9 * 10);
}

TEST(Conflito, KindsOutsideOneToFourChangeNothing) {
    ScriptedPlatform platform;
    platform.attach();
    Conflito conflito;
    conflito.set_up_queue_scene();
    // Puts a cat in the queue, so that each bad kind has a neighbour it could be wrongly compared
    // with.
    conflito.place_animal(2);
    for (const int kind : {0, 5, -1, 9}) {
        conflito.check_kind(kind);
        // Called directly, since through the keyboard these numbers would never get past ask_kind.
        conflito.place_animal(kind);
        EXPECT_FALSE(conflito.state().can_place) << kind;
        EXPECT_FALSE(conflito.state().failed) << kind;
        EXPECT_EQ(conflito.state().queue_length, 1) << kind;
    }
    EXPECT_EQ(platform.row(15), "GATO-");
}

TEST(Conflito, WithColoursOffEveryScreenIsLightGreyOnBlack) {
    // Goes through the page, a loss, the page again and a win, so that the messages of both
    // endings are looked at too.
    ScriptedPlatform platform(" 11  " + kWinningKeys + " ");
    platform.attach();
    colour_on = false;
    int screens = 0;
    platform.on_block([&] {
        ++screens;
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < kScreenColumns; ++column) {
                const Cell& cell = platform.buffer().cell(row, column);
                // A failed assertion leaves only the lambda, so a wrongly coloured screen reports
                // one cell rather than up to 2000, and play goes on.
                ASSERT_EQ(cell.ink, 7) << row << ',' << column;
                ASSERT_EQ(cell.paper, 0) << row << ',' << column;
            }
        }
    });
    Conflito conflito;
    EXPECT_TRUE(play(conflito));
    // Without this the test would pass even if the callback had never run.
    EXPECT_GT(screens, 0);
    EXPECT_EQ(platform.row(23), "   1,2,3,4 - COLOCAR");
}

using EnglishConflito = support::InEnglish;

const std::string kEnglishStockRow = "     DOG     CAT     BIRD     WORM";
const std::string kEnglishPrompt = " PLACE ANIMAL NUMBER...";
const std::string kEnglishTryAgain = "                         have another go";
const std::string kEnglishSuccess = "     #######*****===-- WELL DONE! YOU DID IT! --===*****#######";

// Shorter names make it 25 + 14 = 39 characters long, against 46 in Portuguese.
std::string english_base_line() { return base_line({3, 3, 4, 4}); }

TEST_F(EnglishConflito, PageSaysWhatThePortugueseSaysAndWhichKeysPlay) {
    const std::vector<std::string> typed{
        "     > CONFLICT #",
        "     > You've got dogs, cats, birds and worms. #",
        "       Line them up... but don't let them eat each other. #",
        "     > Keys 1, 2, 3 and 4 queue up a DOG, CAT, BIRD or WORM, #",
        "       one at a time, all twelve. #",
        "PRESS A KEY #",
    };
    ScriptedPlatform platform;
    platform.attach();
    std::string letters;
    // Has to be set up before play, as it gathers the letters while the page is being typed.
    support::gather_letters_before_word_beeps(platform, letters);
    Conflito conflito;
    EXPECT_FALSE(play(conflito));
    EXPECT_EQ(platform.rows(), screen_with({
                                   {15, "     > CONFLICT"},
                                   {18, "     > You've got dogs, cats, birds and worms."},
                                   {19, "       Line them up... but don't let them eat each other."},
                                   {21, "     > Keys 1, 2, 3 and 4 queue up a DOG, CAT, BIRD or WORM,"},
                                   {22, "       one at a time, all twelve."},
                                   {24, "PRESS A KEY"},
                               }));
    EXPECT_EQ(platform.buffer().cursor_column(), 12);
    int ends = 0;
    for (const std::string& text : typed) {
        // Runs of letters count here as well: "You've" and "don't" give two each and the digits
        // none, so the lines add up to 1 + 8 + 11 + 10 + 6 + 3 = 39.
        ends += support::word_ends(text);
    }
    EXPECT_EQ(letters.size(), static_cast<std::size_t>(ends));
    // Each beep must follow a letter, not a digit or a full stop. The cast is needed because
    // isalpha is undefined for negative char values.
    EXPECT_TRUE(std::ranges::all_of(letters, [](char ch) {
        return std::isalpha(static_cast<unsigned char>(ch)) != 0;
    })) << letters;
    // As many words as the Portuguese page, so as long to type.
    EXPECT_EQ(platform.now_ms(), 100 * ends + 100);
    EXPECT_EQ(platform.now_ms(), 3900 + 100);
}

TEST_F(EnglishConflito, StockRowsNameTheAnimalsInEnglishWithTheBlocksUnderTheNames) {
    ScriptedPlatform platform(" 14");
    platform.attach();
    Conflito conflito;
    EXPECT_FALSE(play(conflito));
    EXPECT_EQ(platform.rows(), screen_with({
                                   {10, "             CAT     BIRD"},
                                   {11, kEnglishStockRow},
                                   {12, kEnglishStockRow},
                                   {13, english_base_line()},
                                   {15, "DOG-WORM-"},
                                   {18, kEnglishPrompt},
                                   {23, "   1,2,3,4 - PLACE"},
                               }));
    // Each column is the one before plus the name's length and five blanks: 5 + 3 + 5 = 13, 13 + 3
    // + 5 = 21 and 21 + 4 + 5 = 30.
    EXPECT_EQ(conflito.state().stock_column, (std::array<int, kKinds>{5, 13, 21, 30}));
    for (const auto& [column, ink] : std::map<int, int>{{5, 2}, {13, 3}, {21, 4}, {30, 5}}) {
        EXPECT_EQ(platform.buffer().cell(12, column).ink, ink) << column;
    }
    EXPECT_EQ(platform.buffer().cell(15, 4).ink, 5);
}

struct EnglishEnding {
    std::string keys;
    std::string queue;
    std::string message;
    // Row 19, under the message; it stays empty after a win.
    std::string below;
};

// The queue is won and lost on the same digits as in Portuguese.
TEST_F(EnglishConflito, IsWonAndLostOnTheSameKeys) {
    const std::vector<EnglishEnding> cases{
        {"11", "DOG-DOG-", kFailure, kEnglishTryAgain},
        {"32", "BIRD-CAT-", kFailure, kEnglishTryAgain},
        {"1313134", "DOG-BIRD-DOG-BIRD-DOG-BIRD-WORM-", kFailure, kEnglishTryAgain},
        {"131314242423", "DOG-BIRD-DOG-BIRD-DOG-WORM-CAT-WORM-CAT-WORM-CAT-BIRD-", kFailure,
         kEnglishTryAgain},
        {kWinningKeys, "BIRD-DOG-BIRD-DOG-BIRD-DOG-WORM-CAT-WORM-CAT-WORM-CAT-", kEnglishSuccess, ""},
    };
    for (const auto& [keys, queue, message, below] : cases) {
        ScriptedPlatform platform(" " + keys);
        platform.attach();
        Conflito conflito;
        // False for the winning keys too, since the script ends before the key that the closing
        // message waits for.
        EXPECT_FALSE(play(conflito)) << keys;
        EXPECT_EQ(platform.row(15), queue) << keys;
        EXPECT_EQ(platform.row(18), message) << keys;
        EXPECT_EQ(platform.row(19), below) << keys;
        // The columns come from the state, because BIRD and WORM start further left than the
        // Portuguese names.
        EXPECT_EQ(shown_stock(platform, conflito.state().stock_column), conflito.state().stock) << keys;
    }
    ScriptedPlatform won(" " + kWinningKeys + " ");
    won.attach();
    Conflito conflito;
    EXPECT_TRUE(play(conflito));
}

// The instruction page, a loss, the page again and a win: each English page as the Portuguese,
// but for the blue line under the stock, which follows the names.
TEST(ConflitoInEnglish, KeepsThePortugueseLayoutAtEveryKey) {
    const std::string keys = " 11  " + kWinningKeys + " ";
    const std::vector<ScreenBuffer> portuguese = support::pages_at_each_key("pt", keys, play_conflito);
    const std::vector<ScreenBuffer> english = support::pages_at_each_key("en", keys, play_conflito);
    constexpr int kBaseRow = 13;
    for (std::size_t i = 0; i < portuguese.size(); ++i) {
        // Only pages that show the scene have this line; the instruction page is compared without
        // it.
        if (portuguese[i].row_text(kBaseRow) == base_line()) {
            EXPECT_EQ(english[i].row_text(kBaseRow), english_base_line()) << i;
        }
        // Copies, so that blanking the line leaves the recorded pages as they were.
        std::array<ScreenBuffer, 2> without_base{portuguese[i], english[i]};
        for (ScreenBuffer& page : without_base) {
            const int row = page.cursor_row();
            const int column = page.cursor_column();
            page.move_cursor(1, kBaseRow + 1);
            // Fills row 13 to its end on both pages, so the different block lengths no longer
            // count as a difference. The write also wraps the cursor to row 14.
            page.write(std::string(kScreenColumns, ' '));
            // Puts the cursor back where the program left it, adding 1 because it is read from 0
            // but set from 1.
            page.move_cursor(column + 1, row + 1);
        }
        support::expect_same_layout(without_base[0], without_base[1], "the page at key " + std::to_string(i));
    }
}

}  // namespace
}  // namespace crendox
