/*
 * Tests the rules of the whisky problem by playing it on scripted keys and reading the screen,
 * clock and speaker log afterwards. The vessels hold 8, 5 and 3 measures, the first starts full,
 * and the goal is 4 in each of the first two. A script opens with a space that leaves the
 * instruction page, then gives each move as two digits, source and target. When the keys run out
 * the game is cut off at its next key wait, and the checks see the screen of that moment. A
 * breadth-first search works out the least number of moves without using the game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/sound.h"
#include "demo/solutions.h"
#include "problems/divisao/divisao.h"
#include "shell/program.h"
#include "support/screen_checks.h"
#include "support/tune_checks.h"
#include "testing/key_scripts.h"
#include "testing/playthrough.h"

namespace crendox {
namespace {

using support::looks_the_same;
using support::same_screen;

bool play_until_keys_run_out(ScriptedPlatform& platform) {
    return support::play_until_keys_run_out(platform, play_divisao);
}

constexpr std::string_view kFirstMove = "12";
// From 3,5,0 the contents go through 3,2,3, then 6,2,0, 6,0,2, 1,5,2, 1,4,3 and 4,4,0. Moves put
// in front of it must leave 3,5,0 as it is, or the rest no longer solves the problem.
constexpr std::string_view kRestOfSolution = "233123122331";  // after the first move, 1 -> 2
constexpr std::string_view kTooMany = "       #######*****===-- DEMASIADOS MOVIMENTOS --===*****#######";
constexpr std::string_view kSuccess = "        #######*****===-- PARABENS! CONSEGUISTE! --===*****#######";

// The solution with `wasted` pours from vessel 1 into the full vessel 2 after its first move:
// each is counted and moves nothing.
std::string solution_with_wasted_moves(int wasted) {
    return " " + std::string(kFirstMove) + repeated("12", wasted) + std::string(kRestOfSolution);
}

std::string counter_row(int moves) { return "movimento  actual : " + std::to_string(moves); }

TEST(DivisaoAttempt, SevenMoveSolutionWinsWithTheVictoryTuneAndReturns) {
    // Without its last key the script ends while the success message waits, so the banner can
    // still be read. The complete script at the end of the test lets the game return.
    ScriptedPlatform platform(kDivisaoSolution.substr(0, kDivisaoSolution.size() - 1));
    ASSERT_FALSE(play_until_keys_run_out(platform));
    EXPECT_EQ(platform.row(15), kSuccess);
    EXPECT_EQ(platform.row(16), "");
    EXPECT_EQ(platform.row(1), counter_row(7));

    // The tune, then the prompt beep of the last key.
    const auto& log = platform.speaker_log();
    const std::optional<std::size_t> tune_start = support::victory_tune_start(log, 2);
    ASSERT_TRUE(tune_start);
    const std::int64_t start_ms = log[*tune_start].time_ms;
    // The last two log entries are the start and stop of the prompt beep, so the 400 Hz tone must
    // begin 4346 ms after the tune does.
    EXPECT_EQ(log[log.size() - 2], (SpeakerEvent{start_ms + 4346, 400}));

    ScriptedPlatform solved(kDivisaoSolution);
    EXPECT_TRUE(play_until_keys_run_out(solved));
}

using Contents = std::array<int, 3>;

// The pouring rules on their own: every move between two different vessels from a non-empty one.
int fewest_moves_to_divide(std::vector<std::string>& path) {
    constexpr Contents kCapacity{8, 5, 3};
    // Serves both as the set of states already seen and as the way to each: the value holds the
    // digit pairs leading there from 8,0,0, two characters a move.
    std::map<Contents, std::string> keys_to{{Contents{8, 0, 0}, ""}};
    std::queue<Contents> waiting;
    waiting.push({8, 0, 0});
    while (!waiting.empty()) {
        const Contents now = waiting.front();
        waiting.pop();
        // The total stays 8, so 4 and 4 leave vessel 3 empty. The queue yields states in order of
        // distance, so the first match has the fewest moves.
        if (now[0] == 4 && now[1] == 4) {
            const std::string& keys = keys_to[now];
            for (std::size_t i = 0; i < keys.size(); i += 2) {
                path.push_back(keys.substr(i, 2));
            }
            return static_cast<int>(keys.size() / 2);
        }
        for (std::size_t from = 0; from < 3; ++from) {
            for (std::size_t to = 0; to < 3; ++to) {
                if (from == to || now[from] == 0) {
                    continue;
                }
                Contents next = now;
                // A pour stops when the source is empty or the target full: from 3,5,0 the move 23
                // shifts min(5, 3 - 0) = 3 and gives 3,2,3. Into a full target the amount is 0,
                // next equals now, and the emplace below refuses it as already seen.
                const int amount = std::min(next[from], kCapacity[to] - next[to]);
                next[from] -= amount;
                next[to] += amount;
                if (keys_to
                        .emplace(next,
                                 keys_to[now] + static_cast<char>('1' + from) + static_cast<char>('1' + to))
                        .second) {
                    waiting.push(next);
                }
            }
        }
    }
    // Comes back only when the queue empties without a match; path is then still empty and the
    // caller's check for 7 fails.
    return -1;
}

TEST(DivisaoAttempt, SevenMovesAreTheFewestAndTheShortestPathWinsOnScreen) {
    std::vector<std::string> path;
    ASSERT_EQ(fewest_moves_to_divide(path), 7);
    std::string keys = " ";
    for (const std::string& move : path) {
        keys += move;
    }
    ScriptedPlatform platform(keys);
    ASSERT_FALSE(play_until_keys_run_out(platform));
    EXPECT_EQ(platform.row(0), "movimentos minimos: 7");
    EXPECT_EQ(platform.row(15), kSuccess);
}

struct LimitCase {
    std::string_view name;
    std::string keys;
    int counted;
    std::string_view outcome;      // row 15 when the attempt ends
    std::string_view second_line;  // row 16
    bool wins;
};

TEST(DivisaoAttempt, EightCountedMovesStillWinNineToFifteenFailAndTheSixteenthEndsTheAttempt) {
    constexpr std::string_view kTryAgain = "                            tenta novamente";
    constexpr std::string_view kNoCredit = "                 nao tens mais credito: tenta novamente";
    // The count is the seven solving moves plus the wasted ones. With nine wasted, the pour that
    // divides the whisky is the sixteenth move, and the attempt is lost all the same.
    const std::vector<LimitCase> cases{
        {"the fewest moves", solution_with_wasted_moves(0), 7, kSuccess, "", true},
        {"one wasted move", solution_with_wasted_moves(1), 8, kSuccess, "", true},
        {"two wasted moves", solution_with_wasted_moves(2), 9, kTooMany, kTryAgain, false},
        {"eight wasted moves", solution_with_wasted_moves(8), 15, kTooMany, kTryAgain, false},
        {"a solving sixteenth move", solution_with_wasted_moves(9), 16, kTooMany, kNoCredit, false},
        {"sixteen moves that solve nothing", " " + repeated("12", 16), 16, kTooMany, kNoCredit, false},
    };
    for (const auto& [name, keys, counted, outcome, second_line, wins] : cases) {
        SCOPED_TRACE(name);
        ScriptedPlatform at_end(keys);
        ASSERT_FALSE(play_until_keys_run_out(at_end));
        EXPECT_EQ(at_end.row(1), counter_row(counted));
        EXPECT_EQ(at_end.row(15), outcome);
        EXPECT_EQ(at_end.row(16), second_line);

        // One more key closes the message. After a win the game returns; after a loss it shows the
        // instruction page, so a second key is needed to reach a new attempt with its counter at
        // 0.
        ScriptedPlatform after_key(keys + " ");
        EXPECT_EQ(play_until_keys_run_out(after_key), wins);
        if (!wins) {
            EXPECT_EQ(after_key.row(15), "     > DIVISAO");
            ScriptedPlatform again(keys + "  ");
            ASSERT_FALSE(play_until_keys_run_out(again));
            EXPECT_EQ(again.row(1), counter_row(0));
        }
    }
}

TEST(DivisaoAttempt, FifteenCountedMovesLeaveTheAttemptOpen) {
    // One pour fills vessel 2 and fourteen more are counted for nothing, which is the highest
    // count at which an unsolved attempt still asks for a move.
    ScriptedPlatform platform(" " + repeated("12", 15));
    ASSERT_FALSE(play_until_keys_run_out(platform));
    EXPECT_EQ(platform.row(1), counter_row(15));
    EXPECT_EQ(platform.row(15), " MOVER DO RECIPIENTE NUMERO...");
}

struct IgnoredCase {
    std::string_view name;
    std::string_view with_keys;
    std::string_view without_them;
    std::int64_t clicks;  // the ignored keys still click
};

TEST(DivisaoAttempt, IllegalPoursAndKeysOutsideTheQuestionChangeNothingAndCountNothing) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero byte, which would otherwise end the string. Five characters
    // follow the space in that case but only 4 clicks are expected, as the zero byte and H count
    // as one key. The literal with ESC is split because 04 would otherwise be read as further
    // digits of the hex escape.
    const std::vector<IgnoredCase> cases{
        {"a vessel into itself", " 11", " ", 2},
        {"from the empty vessel 2", " 21", " ", 2},
        {"from the empty vessel 3", " 32", " ", 2},
        {"vessel 1 into itself after a pour", " 1211", " 12", 2},
        {"keys outside 0 to 3 at the first question", " 4a\r\0H"sv, " ", 4},
        {"ESC, 0 and 4 at the second question",
         " 1\x1b"
         "04"sv,
         " 1", 3},
    };
    for (const auto& [name, with_keys, without_them, clicks] : cases) {
        SCOPED_TRACE(name);
        ScriptedPlatform ignoring(with_keys);
        ASSERT_FALSE(play_until_keys_run_out(ignoring));
        ScriptedPlatform plain(without_them);
        ASSERT_FALSE(play_until_keys_run_out(plain));
        EXPECT_TRUE(looks_the_same(ignoring.buffer(), plain.buffer()));
        // Only the 10 ms click of each ignored key may separate the two clocks, so a refused move
        // brings no message or extra delay.
        EXPECT_EQ(ignoring.now_ms(), plain.now_ms() + 10 * clicks);
    }
}

TEST(DivisaoAttempt, PourIntoAFullVesselIsCountedAndMovesNothing) {
    ScriptedPlatform once(" 12");
    ASSERT_FALSE(play_until_keys_run_out(once));
    ScriptedPlatform twice(" 1212");
    ASSERT_FALSE(play_until_keys_run_out(twice));
    EXPECT_EQ(twice.row(1), counter_row(2));
    // Rows 5 to 12 hold the eight levels of vessel 1 and row 13 the bottom lines, so the range
    // covers the three drawings and leaves out the counter on row 1, which must differ.
    for (int row = 5; row <= 13; ++row) {
        EXPECT_EQ(twice.row(row), once.row(row)) << row;
    }
}

TEST(DivisaoAttempt, EscOrZeroAtTheFirstQuestionAbandonsWithoutAMessage) {
    ScriptedPlatform fresh(" ");
    ASSERT_FALSE(play_until_keys_run_out(fresh));
    for (const std::string_view abandon : {"\x1b", "0"}) {
        SCOPED_TRACE(abandon == "0" ? "0" : "ESC");
        ScriptedPlatform at_page(" 12" + std::string(abandon));
        ASSERT_FALSE(play_until_keys_run_out(at_page));
        EXPECT_EQ(at_page.row(15), "     > DIVISAO");
        EXPECT_EQ(at_page.row(24), "PRIME UMA TECLA");

        // The next key is the page's, not a message's: the attempt starts afresh.
        ScriptedPlatform again(" 12" + std::string(abandon) + " ");
        ASSERT_FALSE(play_until_keys_run_out(again));
        EXPECT_TRUE(same_screen(again.buffer(), fresh.buffer()));
    }
}

}  // namespace
}  // namespace crendox
