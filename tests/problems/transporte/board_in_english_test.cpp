/*
 * Plays scripted runs of a sliding-block board game and checks the screen rows, clock and speaker
 * log against the English texts and against runs in the original language. A key string goes into
 * a ScriptedPlatform, the game plays against it, and the platform is then read back. The language
 * is chosen outside the platform, so a test that compares languages switches it between runs and,
 * inside a loop, switches it back. Scripts come from the stored solution, from short letter
 * strings turned into arrows, or from the search in board_search.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "board_search.h"
#include "demo/solutions.h"
#include "problems/transporte/transporte.h"
#include "support/language_checks.h"
#include "support/screen_checks.h"
#include "testing/key_scripts.h"

namespace crendox {
namespace {

using namespace std::string_literals;
using support::expect_same_pages;
using support::same_screen;

constexpr int kSweepStartHz = 5000;
constexpr int kWordBeepHz = 100;
// Takes a run from the opening page to the board. Scripts built from keys_for need it in front,
// while kTransporteSolution and the detour_keys scripts are played without it.
const std::string kPageKey = " ";
// The three leading blanks are part of the comparison: the row is read from column 19, so the
// first # has to stand in column 22.
const std::string kTooMany = "   ###**=- TOO MANY MOVES -=**###";
const std::string kSolved = "###**=- YOU DID IT! WELL DONE! -=**###";

// The tests expect true for the complete solution script, and false for scripts that stop early,
// lose or abandon the board.
bool play_until_keys_run_out(ScriptedPlatform& platform) {
    return support::play_until_keys_run_out(platform, play_transporte);
}

int count_hz(const ScriptedPlatform& platform, int hz) {
    return static_cast<int>(std::ranges::count(platform.speaker_log(), hz, &SpeakerEvent::hz));
}

// The shortest way home after piece 8 goes right and back `pairs` times, by arrows.
std::string home_after_wasting(int pairs) {
    // In the starting layout the column to the right of piece 8 is empty, so it can go right and
    // come back. Each pair adds two moves and restores the layout, which is why the shortest
    // solution still fits afterwards: 6 pairs give 12 + 83 = 95 moves.
    std::vector<board_search::Slide> slides;
    for (int i = 0; i < pairs; ++i) {
        slides.push_back({'8', 'P'});
        slides.push_back({'8', 'O'});
    }
    const std::vector<board_search::Slide> shortest = board_search::shortest_solution();
    slides.insert(slides.end(), shortest.begin(), shortest.end());
    return kPageKey + with_arrows(board_search::keys_for(slides));
}

// A row that ends early gives a shorter string and so fails the comparison, but substr throws if
// the row is shorter than column.
std::string in_row(const ScriptedPlatform& platform, int row, int column, std::size_t count) {
    return platform.row(row).substr(static_cast<std::size_t>(column), count);
}

// Both languages take the arrows, so one script plays both runs; each screen, as it waits for
// each key, keeps the Portuguese one's rows, colours and drawing.
TEST(BoardInEnglish, EveryScreenOfARunKeepsTheOriginalLayout) {
    // Some scripts carry on past the end of an attempt with another space, so the screens that
    // follow a loss or an abandoned board are compared too.
    const std::vector<std::pair<std::string_view, std::string>> cases{
        {"the shortest solution", with_arrows(kTransporteSolution)},
        {"home after 95 moves, and the next page", home_after_wasting(6) + " "},
        {"the 200th slide, and the next page", with_arrows(detour_keys(5).back()) + " "},
        {"a piece held, then abandoned", kPageKey + with_arrows("PPD D") + "\x1b "},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        expect_same_pages(keys, keys, play_transporte);
    }
}

class BoardInEnglishTest : public support::InEnglish {};

TEST_F(BoardInEnglishTest, PageIsTypedWithAsManyWordBeepsAsTheOriginal) {
    ScriptedPlatform platform;
    ASSERT_FALSE(play_until_keys_run_out(platform));
    const std::vector<std::string> page{"     > TRANSPORT",
                                        "",
                                        "",
                                        "     > Haul the big square to the bottom right corner.",
                                        "",
                                        "     > SPACE grabs a piece, and the arrows shove it about.",
                                        "",
                                        "",
                                        "PRESS A KEY"};
    // Rows 0 to 15 must be empty and rows 16 to 24 take the nine entries of page, so a line added
    // to the page means changing the 16 as well.
    for (int row = 0; row < kScreenRows; ++row) {
        EXPECT_EQ(platform.row(row), row < 16 ? "" : page[static_cast<std::size_t>(row - 16)]) << row;
    }
    // One beep a word, with the > marks not counted: 1 for the title, 9 and 10 for the two
    // sentences and 3 for the last line make 23.
    EXPECT_EQ(count_hz(platform, kWordBeepHz), 23);
    EXPECT_EQ(platform.now_ms(), 23 * 100 + 100);
}

TEST_F(BoardInEnglishTest, CountersAndHelpBarSpeakEnglish) {
    ScriptedPlatform set_up(kPageKey);
    ASSERT_FALSE(play_until_keys_run_out(set_up));
    EXPECT_EQ(set_up.row(0), "moves so far = 0");
    EXPECT_EQ(set_up.row(1), "minimum moves= 83");
    // Each hex escape must be followed by something that is not a hex digit, here a comma or a
    // blank, or the compiler would read it as part of the escape.
    EXPECT_EQ(set_up.row(23), "   \x11,\x10,\x1E,\x1F - MOVE     SPACE - GRAB       ESC - ABORT");

    // From the bottom left cell, PPD brings the cursor to piece 3 in the third row. The space
    // grabs it and the last D slides it up into the empty cell above, which makes one move. The
    // counter's text then has a colon where it had an equals sign.
    ScriptedPlatform slid(kPageKey + with_arrows("PPD D"));
    ASSERT_FALSE(play_until_keys_run_out(slid));
    EXPECT_EQ(slid.row(0), "moves so far : 1");
}

TEST_F(BoardInEnglishTest, ArrowsSolveItWithTheOriginalsTimingAndSound) {
    // Without its last key the script stops while the winning banner is still on the screen; with
    // that key, as below, the run comes to its end.
    ScriptedPlatform before_last_key(
        with_arrows(kTransporteSolution.substr(0, kTransporteSolution.size() - 1)));
    ASSERT_FALSE(play_until_keys_run_out(before_last_key));
    EXPECT_EQ(before_last_key.row(0), "moves so far : 83");
    EXPECT_EQ(in_row(before_last_key, 21, 19, kSolved.size()), kSolved);
    EXPECT_EQ(count_hz(before_last_key, kSweepStartHz), 5);

    ScriptedPlatform by_arrows(with_arrows(kTransporteSolution));
    ASSERT_TRUE(play_until_keys_run_out(by_arrows));
    // The letters move nothing in English, so the language has to change before the second run.
    // Equal clocks and speaker logs then show that arrows and letters play alike.
    choose_language(kOriginalLanguage);
    ScriptedPlatform by_letters(kTransporteSolution);
    ASSERT_TRUE(play_until_keys_run_out(by_letters));
    EXPECT_EQ(by_arrows.now_ms(), by_letters.now_ms());
    EXPECT_EQ(by_arrows.speaker_log(), by_letters.speaker_log());
}

// The original moves by D, C, O, P, which the arrows read as, and by every extended key whose
// code reads as a board key; in English those letters would lie about their direction, so only
// the arrows move and only typed keys grab or abandon.
TEST_F(BoardInEnglishTest, OnlyTheArrowsMoveAndOnlyTypedKeysGrabOrAbandon) {
    // D and P lead from the bottom left cell to the second cell of the third row, on the big
    // square. A step in any of the four directions from there stays on the board, so a key that
    // does move the cursor shows on the screen.
    const std::string on_the_big_square = kPageKey + with_arrows("DP");
    ScriptedPlatform plain(on_the_big_square);
    ASSERT_FALSE(play_until_keys_run_out(plain));
    // The s suffix keeps the leading zero byte, at which a plain C string would end. The last key
    // is spelled \x30 because \00 would be read as a single octal escape.
    for (const std::string& key :
         {"D"s, "c"s, "O"s, "p"s, "\0D"s, "\0C"s, "\0O"s, "\0p"s, "\0 "s, "\0\x30"s}) {
        // Only the length is traced, so a failure message tells one-byte keys from two-byte ones
        // but does not name the key.
        SCOPED_TRACE("keys of length " + std::to_string(key.size()));
        ScriptedPlatform english(on_the_big_square + key);
        ASSERT_FALSE(play_until_keys_run_out(english));
        EXPECT_TRUE(same_screen(english.buffer(), plain.buffer()));
        // An ignored key leaves the screen as it was but still costs 10 ms on the clock.
        EXPECT_EQ(english.now_ms(), plain.now_ms() + 10);

        choose_language(kOriginalLanguage);
        ScriptedPlatform original(on_the_big_square + key);
        ASSERT_FALSE(play_until_keys_run_out(original));
        EXPECT_FALSE(same_screen(original.buffer(), plain.buffer()));
        // The next key's first run must be in English again, since plain was played in English.
        choose_language("en");
    }
}

TEST_F(BoardInEnglishTest, EachLossShowsItsEnglishBannerAndTheEnglishPageFollows) {
    const std::string two_hundred_slides = detour_keys(5).back();
    const std::vector<std::pair<std::string_view, std::string>> cases{
        {"home after 95 moves", home_after_wasting(6)},
        {"the 200th slide", with_arrows(two_hundred_slides.substr(0, two_hundred_slides.size() - 1))},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        ScriptedPlatform at_loss(keys);
        ASSERT_FALSE(play_until_keys_run_out(at_loss));
        EXPECT_EQ(in_row(at_loss, 21, 19, kTooMany.size()), kTooMany);
        EXPECT_EQ(at_loss.row(22), std::string(38, ' ') + "have another go");
        // A win plays the sweep five times, a loss not at all.
        EXPECT_EQ(count_hz(at_loss, kSweepStartHz), 0);

        ScriptedPlatform at_page(keys + " ");
        ASSERT_FALSE(play_until_keys_run_out(at_page));
        EXPECT_EQ(at_page.row(16), "     > TRANSPORT");
        EXPECT_EQ(at_page.row(24), "PRESS A KEY");
    }
    // A piece is in hand when the abandoning key arrives, and both Escape and a typed 0 must still
    // lead back to the page.
    const std::string piece_held = kPageKey + with_arrows("PPD D");
    for (const std::string& abandon : {"\x1b"s, "0"s}) {
        ScriptedPlatform abandoned(piece_held + abandon);
        ASSERT_FALSE(play_until_keys_run_out(abandoned));
        EXPECT_EQ(abandoned.row(16), "     > TRANSPORT");
        EXPECT_EQ(abandoned.row(24), "PRESS A KEY");
    }
}

}  // namespace
}  // namespace crendox
