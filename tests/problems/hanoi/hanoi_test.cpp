/*
 * Plays the Tower of Hanoi problem on scripted keys and checks screen, game state, sound and
 * clock, in Portuguese and in English. A script gives the number of discs as one digit, then each
 * move as two pole digits, then the keys that close a message. HanoiRun plays such a script and
 * keeps the Hanoi object and the platform, so both can be examined after the keys run out.
 * Expected towers come from picture and expect_tower_on, and expected solutions from the recursive
 * optimal. The animation test replaces the screen with WatchedScreen to recover each frame of a
 * moving disc.
 */
#include "problems/hanoi/hanoi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "demo/solutions.h"
#include "shell/program.h"
#include "support/language_checks.h"
#include "testing/playthrough.h"
#include "testing/scripted_platform.h"

namespace crendox {
namespace {

using namespace std::string_literals;

// Entry 0 is a filler so that pole numbers 1 to 3 index the array directly. Each column is the
// left edge of a 19-cell picture, and the pole itself stands 9 cells further right.
constexpr std::array<int, 4> kPoleColumn{0, 1, 27, 53};
constexpr int kWordBeepHz = 100;
constexpr int kSweepStartHz = 5000;

const std::string kTooMany = "        #######*****===-- DEMASIADOS MOVIMENTOS --===*****#######";
const std::string kTooFew = "        #######*****===-- DISCOS INSUFICIENTES --===*****#######";
const std::string kPassed = "              #######*****===-- PARABENS! --===*****#######";
const std::string kFirstPrompt = " MOVER DA PILHA NUMERO...";
const std::string kDiscQuestion = " NUMERO DE DISCOS =";

// The closing # is part of the typed source but not of the screen: the row checks cut off the last
// two characters, the blank and the #.
const std::array<std::string_view, 10> kLegend{
    "     > No grande templo de BENARES, na INDIA, debaixo da cupula que  assinala #",
    "o centro do mundo, existe uma placa de bronze  na qual estao fixas  3 agulhas #",
    "de diamante  com pouco mais  do que um pe' de altura  e a espessura  do corpo #",
    "de uma abelha. #",
    "       Ao criar o mundo, DEUS enfiou, numa destas agulhas, 64 discos de ouro. #",
    "       ESTA E' A TORRE DE BRAMA! #",
    "       Dia e noite, os sacerdotes ocupam-se na transferencia dos discos dessa #",
    "agulha para uma das outras conforme as leis impostas por BRAMA. #",
    "       Quando a torre tiver assim sido transferida para outra agulha, desfar- #",
    "-se-a' em po' com o templo e os BRAMANES e sera' chegado O FIM DO MUNDO. #",
};

// A level's 19 cells: the bare pole for 0, else disc k centred on the pole with its last digit.
std::string picture(int disc) {
    if (disc == 0) {
        return std::string(9, ' ') + "\xB3" + std::string(9, ' ');
    }
    // Disc k is 2k - 1 cells wide: k - 1 on each side of the middle, with 10 - k blanks outside,
    // which gives 19 cells for any disc. Disc 3 has 7 blanks, 2 blocks, the digit 3, 2 blocks and
    // 7 blanks.
    const std::string half(static_cast<std::size_t>(disc - 1), '\xDF');
    // Disc 1 is a lone block without a digit, and disc 10 shows 0, the last digit of its number.
    const std::string middle = disc == 1 ? "\xDF" : std::string(1, static_cast<char>('0' + disc % 10));
    const std::string margin(static_cast<std::size_t>(10 - disc), ' ');
    return margin + half + middle + half + margin;
}

// Appends the shortest solution to keys: the smaller discs move aside, the largest goes to its
// pole, and the smaller ones follow. That takes 2^discs - 1 moves of two characters each; two
// discs from pole 1 to pole 2 give 13, 12, 32.
void optimal(int discs, int from, int to, std::string& keys) {
    if (discs == 0) {
        return;
    }
    // The pole numbers add up to 6, so subtracting the two in use leaves the third. It needs from
    // and to to be different.
    const int via = 6 - from - to;
    optimal(discs - 1, from, via, keys);
    keys += static_cast<char>('0' + from);
    keys += static_cast<char>('0' + to);
    optimal(discs - 1, via, to, keys);
}

std::string optimal_moves(int discs, int to) {
    std::string keys;
    optimal(discs, 1, to, keys);
    return keys;
}

// The game reads the count as a single digit, so ten discs are typed as 0.
std::string disc_key(int discs) { return std::string{static_cast<char>('0' + discs % 10)}; }

// The smallest disc back and forth between poles 1 and 3: never a complete tower.
std::string toggles(int moves) {
    std::string keys;
    // Even moves go to pole 3 and odd ones back to pole 1, so after an even number of moves the
    // tower stands as it started.
    for (int i = 0; i < moves; ++i) {
        keys += i % 2 == 0 ? "13" : "31";
    }
    return keys;
}

int whole_power_of_two(int exponent) { return 1 << exponent; }

// The ink of a blank cannot be seen: a blank erased in grey looks like one cleared in green.
bool looks_alike(const Cell& a, const Cell& b) {
    return a.glyph == b.glyph && a.paper == b.paper && (a.glyph == ' ' || a.ink == b.ink);
}

std::string cells(const ScreenBuffer& screen, int row, int column, int count) {
    std::string glyphs;
    for (int i = 0; i < count; ++i) {
        glyphs += static_cast<char>(screen.cell(row, column + i).glyph);
    }
    return glyphs;
}

int count_hz(const ScriptedPlatform& platform, int hz, std::int64_t from_ms = 0) {
    return static_cast<int>(
        std::count_if(platform.speaker_log().begin(), platform.speaker_log().end(),
                      [&](const SpeakerEvent& e) { return e.hz == hz && e.time_ms >= from_ms; }));
}

using support::word_ends;

// The sum covers the title and the English line below the story too, since they are typed with the
// same word beeps. Multiplied by 100 ms it is the time the whole page takes.
int legend_word_ends() {
    int ends = word_ends("     > HANOI #") + word_ends("     > Move the discs to another pole. #");
    for (const std::string_view line : kLegend) {
        ends += word_ends(line);
    }
    return ends;
}

// True when the speaker log ends with `count` prompt beeps back to back: a wait for that many keys.
bool ends_with_prompt_beeps(const ScriptedPlatform& platform, std::size_t count) {
    const auto& log = platform.speaker_log();
    // Each beep takes two entries, a start and a stop. This check keeps the index arithmetic below
    // from wrapping round on a short log.
    if (log.size() < 2 * count) {
        return false;
    }
    const std::int64_t last = log.back().time_ms;
    for (std::size_t i = 0; i < count; ++i) {
        const SpeakerEvent& start = log[log.size() - 2 * i - 2];
        const SpeakerEvent& stop = log[log.size() - 2 * i - 1];
        const auto back = static_cast<std::int64_t>(100 * i);
        // Counting back from the end, beep i must stop 100 * i ms before the last entry and start
        // 100 ms earlier. With the last entry at 5000 and a count of 2, the beeps run from 4900 to
        // 5000 and from 4800 to 4900. A key click, also at 400 Hz, lasts 10 ms and so does not
        // match.
        if (start.hz != 400 || stop.hz != 0 || stop.time_ms != last - back ||
            start.time_ms != last - back - 100) {
            return false;
        }
    }
    return true;
}

// One call of the problem on a key script; the screen is left as it was at the last key read.
struct HanoiRun {
    explicit HanoiRun(std::string_view keys, bool sound = true) : platform(keys), sound_at_start(sound) {}
    // Returns true when the problem was passed and came back by itself, false when it wanted a key
    // the script no longer had. Other exceptions, such as BreakRequested, go through to the test.
    bool play() {
        platform.attach();
        // The sound switch is a global that outlives a run, so it is set here each time instead of
        // being taken over from the test before.
        sound_on = sound_at_start;
        try {
            hanoi.play();
            return true;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }
    [[nodiscard]] const ScreenBuffer& screen() const { return platform.buffer(); }
    [[nodiscard]] std::string row(int r) const { return platform.row(r); }

    ScriptedPlatform platform;
    bool sound_at_start;
    Hanoi hanoi;
};

// Level 1 is the lowest, on row 13, and holds the largest disc, numbered discs. Screen and state
// are both checked at every level, so a drawing that no longer agrees with the stored poles fails
// here.
void expect_tower_on(const HanoiRun& run, int pole, int discs) {
    for (int level = 1; level <= discs; ++level) {
        EXPECT_EQ(cells(run.screen(), 14 - level, kPoleColumn[pole], 19), picture(discs + 1 - level))
            << level;
        EXPECT_EQ(run.hanoi.state().pole_discs[pole][level], discs + 1 - level);
    }
    EXPECT_EQ(run.hanoi.state().pole_height[pole], discs);
}

TEST(Hanoi, OptimalSolutionPassesOnlyFromSixDiscsOnEitherPole) {
    for (int discs = 1; discs <= 10; ++discs) {
        for (const int pole : {2, 3}) {
            SCOPED_TRACE("discs " + std::to_string(discs) + " to pole " + std::to_string(pole));
            // The single space is enough to close the message after a pass, so play returns. After
            // a tower of too few discs a second key is still awaited, and the run stops there with
            // two prompt beeps at the end of the log.
            HanoiRun run(disc_key(discs) + optimal_moves(discs, pole) + " ");
            const bool passed = discs >= 6;
            EXPECT_EQ(run.play(), passed);
            const std::string minimum = std::to_string(whole_power_of_two(discs) - 1);
            EXPECT_EQ(run.row(0), "movimentos minimos: " + minimum);
            EXPECT_EQ(run.row(1), "movimento  actual : " + minimum);
            expect_tower_on(run, pole, discs);
            EXPECT_EQ(run.row(16), passed ? kPassed : kTooFew);
            EXPECT_EQ(run.row(17), passed ? "" : std::string(28, ' ') + "tenta novamente");
            EXPECT_EQ(count_hz(run.platform, kSweepStartHz), passed ? 5 : 0);
            if (!passed) {
                EXPECT_TRUE(ends_with_prompt_beeps(run.platform, 2));
            }
        }
    }
}

// The first move of the smallest disc goes through the third pole: 2^n moves in all.
std::string one_move_too_many(int discs) {
    std::string keys = optimal_moves(discs, 2);
    const char from = keys[0];
    const char to = keys[1];
    // With six discs the solution begins with 13, so via is 2 and the first move becomes 12, 23.
    // The disc ends where it would have been, the remaining moves stay legal, and the total rises
    // from 63 to 64.
    const auto via = static_cast<char>('0' + 6 - (from - '0') - (to - '0'));
    return std::string{from, via, via, to} + keys.substr(2);
}

TEST(Hanoi, CompletingTheTowerWithOneMoveTooManyFailsAfterTwoKeys) {
    for (const int discs : {6, 10}) {
        SCOPED_TRACE(discs);
        // One space is supplied where the message takes two keys, so the banner is still on the
        // screen. The run below adds the second space and lands on the legend page.
        HanoiRun waiting(disc_key(discs) + one_move_too_many(discs) + " ");
        EXPECT_FALSE(waiting.play());
        expect_tower_on(waiting, 2, discs);
        EXPECT_EQ(waiting.row(1), "movimento  actual : " + std::to_string(whole_power_of_two(discs)));
        EXPECT_EQ(waiting.row(16), kTooMany);
        EXPECT_EQ(waiting.row(17), std::string(28, ' ') + "tenta novamente");
        EXPECT_TRUE(ends_with_prompt_beeps(waiting.platform, 2));

        HanoiRun again(disc_key(discs) + one_move_too_many(discs) + "  ");
        EXPECT_FALSE(again.play());
        EXPECT_EQ(again.row(0), "     > HANOI");
        EXPECT_EQ(again.row(17), kDiscQuestion);
    }
}

TEST(Hanoi, TheLegalMoveThatPassesTwiceTheNextPowerEndsTheAttemptAfterOneKey) {
    struct Case {
        int discs;
        std::string moves;
        int count;
        bool over;
    };
    // The running limit is 2^(discs + 1) moves: 8 for two discs, 128 for six and 2048 for ten.
    // Reaching it leaves the attempt open and the next legal move ends it, whether or not the
    // tower is complete.
    const std::vector<Case> cases{
        {2, toggles(8), 8, false},           {2, toggles(9), 9, true},
        {2, toggles(6) + "131232", 9, true},  // the ninth move also completes the tower on pole 2
        {6, toggles(128), 128, false},       {6, toggles(129), 129, true},
        {10, toggles(2048), 2048, false},    {10, toggles(2049), 2049, true},
    };
    for (const auto& [discs, moves, count, over] : cases) {
        SCOPED_TRACE(std::to_string(discs) + " discs, " + std::to_string(count) + " moves");
        HanoiRun run(disc_key(discs) + moves);
        EXPECT_FALSE(run.play());
        EXPECT_EQ(run.hanoi.state().move_count, count);
        EXPECT_EQ(run.row(1), "movimento  actual : " + std::to_string(count));
        if (!over) {
            EXPECT_EQ(run.row(16), kFirstPrompt);
            continue;
        }
        EXPECT_EQ(run.row(16), kTooMany);
        // This message takes one key and is indented by 29 blanks, against two keys and 28 blanks
        // when a completed tower is rejected. The case that completes the tower on its ninth move
        // must show this one, so the running limit comes first.
        EXPECT_EQ(run.row(17), std::string(29, ' ') + "tenta novamente");
        EXPECT_TRUE(ends_with_prompt_beeps(run.platform, 1));
        HanoiRun next(disc_key(discs) + moves + " ");
        EXPECT_FALSE(next.play());
        EXPECT_EQ(next.row(0), "     > HANOI");
        EXPECT_EQ(next.row(17), kDiscQuestion);
    }
}

TEST(Hanoi, IllegalMovesChangeNothingAndAreNotCounted) {
    struct Case {
        std::string name;
        std::string before;
        std::string refused;
    };
    // Each case is played with three discs. After 1312 disc 1 is on pole 3, disc 2 on pole 2 and
    // disc 3 alone on pole 1, so another 12 would put the largest on the middle one.
    const std::vector<Case> cases{
        {"onto the same pole", "", "11"},
        {"from an empty pole", "", "23"},
        {"from an empty pole onto a disc", "13", "21"},
        {"a larger disc onto a smaller one", "13", "13"},
        {"the largest disc onto a middle one", "1312", "12"},
    };
    for (const auto& [name, before, refused] : cases) {
        SCOPED_TRACE(name);
        // The reference run stops before the refused move, at the same prompt, so any difference
        // between the two runs was caused by that move.
        HanoiRun reference("3" + before);
        HanoiRun run("3" + before + refused);
        EXPECT_FALSE(reference.play());
        EXPECT_FALSE(run.play());
        EXPECT_FALSE(run.hanoi.state().move_legal);
        EXPECT_EQ(run.hanoi.state().move_count, reference.hanoi.state().move_count);
        EXPECT_EQ(run.hanoi.state().pole_discs, reference.hanoi.state().pole_discs);
        for (int r = 0; r < kScreenRows; ++r) {
            for (int c = 0; c < kScreenColumns; ++c) {
                // The prompt is rewritten after a refused move, which can leave blanks in another
                // ink; looks_alike lets that pass and still compares the paper.
                ASSERT_TRUE(looks_alike(run.screen().cell(r, c), reference.screen().cell(r, c)))
                    << r << "," << c;
            }
        }
        // The two keys of the refused move click for 10 ms each, and each click logs a start and a
        // stop: 20 ms and 4 entries, with nothing else added.
        EXPECT_EQ(run.platform.now_ms(), reference.platform.now_ms() + 20);
        EXPECT_EQ(run.platform.speaker_log().size(), reference.platform.speaker_log().size() + 4);
    }
}

TEST(Hanoi, EscapeOrZeroAtTheFirstPromptStartsANewAttempt) {
    for (const std::string& abandon : {"\x1b"s, "0"s}) {
        HanoiRun run("612" + abandon);
        EXPECT_FALSE(run.play());
        EXPECT_EQ(run.row(0), "     > HANOI");
        EXPECT_EQ(run.row(17), kDiscQuestion);
        // The extra 4 answers the disc question of the new attempt. The count, the towers and the
        // move counter must come from that answer, with nothing left of the six discs or the move
        // already made.
        HanoiRun fresh("612" + abandon + "4");
        EXPECT_FALSE(fresh.play());
        EXPECT_EQ(fresh.hanoi.state().move_count, 0);
        EXPECT_EQ(fresh.hanoi.state().disc_count, 4);
        EXPECT_EQ(fresh.row(1), "movimento  actual : 0");
        expect_tower_on(fresh, 1, 4);
    }
}

TEST(Hanoi, TheSecondPromptTakesOnlyAPole) {
    // The literal is split after the escape because the hex digit 0 would otherwise be taken as
    // part of it. ESC and 0 abandon at the first prompt, but here the game goes on asking for the
    // target pole.
    HanoiRun asking(
        "61\x1b"
        "0");
    EXPECT_FALSE(asking.play());
    EXPECT_FALSE(asking.hanoi.state().retry);
    EXPECT_EQ(asking.row(16), " DE 1 PARA A PILHA NUMERO...");
    HanoiRun moved(
        "61\x1b"
        "04x3");
    EXPECT_FALSE(moved.play());
    EXPECT_EQ(moved.hanoi.state().move_count, 1);
    // The keys 0, 4 and x are passed over like ESC until 3 completes the move, so one disc has
    // left pole 1 for pole 3. Index 0 belongs to no pole.
    EXPECT_EQ(moved.hanoi.state().pole_height, (std::array<int, 4>{0, 5, 0, 1}));
    EXPECT_EQ(moved.row(16), kFirstPrompt);
}

TEST(Hanoi, DiscCountTakesOneDigitAndZeroMeansTen) {
    struct Case {
        std::string keys;
        int discs;
    };
    // Keys that are not digits are passed over until the 5 arrives. The s suffix gives the string
    // its full length, so the zero byte does not cut it short.
    const std::vector<Case> cases{{"1", 1}, {"9", 9}, {"0", 10}, {"a\x1b\r"s + "\0H"s + "5", 5}};
    for (const auto& [keys, discs] : cases) {
        HanoiRun run(keys);
        EXPECT_FALSE(run.play());
        EXPECT_EQ(run.hanoi.state().disc_count, discs);
        EXPECT_EQ(run.row(0), "movimentos minimos: " + std::to_string(whole_power_of_two(discs) - 1));
        expect_tower_on(run, 1, discs);
    }
}

TEST(Hanoi, AttemptScreenHasTheBaseTheCountersAndTheHelpBar) {
    HanoiRun run("6");
    EXPECT_FALSE(run.play());
    const ScreenBuffer& screen = run.screen();
    const std::string base_pole =
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
    const std::string between = "\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
    EXPECT_EQ(run.row(14), " " + base_pole + between + base_pole + between + base_pole);
    EXPECT_EQ(run.row(0), "movimentos minimos: 63");
    EXPECT_EQ(run.row(1), "movimento  actual : 0");
    EXPECT_EQ(screen.cell(0, 0).ink, 7);
    EXPECT_EQ(screen.cell(1, 20).ink, 7);
    // The middle literal starts anew at the 6, since a hex escape takes in every hex digit that
    // follows it. Disc 6 is 11 cells wide with 4 blanks on each side.
    EXPECT_EQ(cells(screen, 13, 1, 19),
              "    \xDF\xDF\xDF\xDF\xDF"
              "6\xDF\xDF\xDF\xDF\xDF    ");
    EXPECT_EQ(cells(screen, 8, 1, 19), "         \xDF         ");
    for (int level = 1; level <= 10; ++level) {
        const int row = 14 - level;
        const std::string gap(7, ' ');
        const std::string pole_one = level <= 6 ? picture(7 - level) : picture(0);
        // The last picture is cut after its tenth cell, the pole, because row leaves out the
        // blanks at the end of a line.
        EXPECT_EQ(run.row(row), " " + pole_one + gap + picture(0) + gap + picture(0).substr(0, 10)) << row;
        EXPECT_EQ(screen.cell(row, 10).ink, level <= 6 ? 2 : 9) << row;
        EXPECT_EQ(screen.cell(row, 36).ink, 9) << row;
        EXPECT_EQ(screen.cell(row, 62).ink, 9) << row;
    }
    EXPECT_EQ(screen.cell(14, 1).ink, 9);
    EXPECT_EQ(screen.cell(14, 71).ink, 9);
    EXPECT_EQ(run.row(16), kFirstPrompt);
    EXPECT_EQ(run.row(23), "   1,2,3 - MOVER    ESC - ABORTAR");
    for (int c = 0; c < kScreenColumns; ++c) {
        EXPECT_EQ(screen.cell(23, c).paper, 1) << c;
        EXPECT_EQ(screen.cell(23, c).ink, 2) << c;
    }
    EXPECT_EQ(screen.cell(22, 0).paper, 0);
}

// Notes the cursor and ink before every change of the screen: the write of a picture shows as
// a jump of the cursor along its row.
class WatchedScreen final : public Screen {
public:
    struct Mark {
        int row;
        int column;
        int ink;
    };
    std::vector<Mark> marks;

protected:
    // Records the state before a change, so the effect of a write is seen only in the mark that
    // follows it.
    void before_change() override {
        marks.push_back({buffer().cursor_row(), buffer().cursor_column(), buffer().ink()});
    }
};

struct Frame {
    int row;
    int column;
    bool operator==(const Frame&) const = default;
};

// The green 19-cell writes between two marks: one per frame of a moving disc.
std::vector<Frame> disc_frames(const std::vector<WatchedScreen::Mark>& marks, std::size_t first,
                               std::size_t last) {
    std::vector<Frame> frames;
    for (std::size_t i = first; i + 1 < last; ++i) {
        // A picture written at column 1 leaves the cursor at column 20, so two neighbouring marks
        // on the same row are 19 columns apart. Green ink tells a disc from the blue or grey
        // pictures that erase it, and the loop bound keeps both marks inside the range.
        if (marks[i].ink == 2 && marks[i + 1].row == marks[i].row &&
            marks[i + 1].column - marks[i].column == 19) {
            frames.push_back({marks[i].row, marks[i].column});
        }
    }
    return frames;
}

std::vector<Frame> column_of_frames(int column, int first_row, int last_row) {
    std::vector<Frame> frames;
    const int step = first_row <= last_row ? 1 : -1;
    // Both ends are included, in either direction: from 12 to 3 gives ten frames. The end test is
    // one step past last_row.
    for (int row = first_row; row != last_row + step; row += step) {
        frames.push_back({row, column});
    }
    return frames;
}

std::vector<Frame> transit_frames(int first_column, int last_column) {
    std::vector<Frame> frames;
    // A disc travels along row 3 two columns at a time. The distance must be even or the loop
    // steps over its end; the pole columns 1, 27 and 53 are all odd, and 1 to 27 gives 14 frames.
    const int step = first_column <= last_column ? 2 : -2;
    for (int column = first_column; column != last_column + step; column += step) {
        frames.push_back({3, column});
    }
    return frames;
}

TEST(Hanoi, AMoveRisesTravelsAndDescendsWithoutWaits) {
    struct Case {
        std::string name;
        std::string keys;
        std::vector<Frame> rise;
        std::vector<Frame> travel;
        std::vector<Frame> descent;
    };
    // The rise begins one row above where the disc lay. On ten discs disc 1 lies on row 4, so it
    // has the single frame on row 3; alone on pole 3 it lies on row 13 and rises from 12 to 3. Row
    // 3 at the starting column appears twice, as the last frame of the rise and the first of the
    // travel.
    const std::vector<Case> cases{
        {"disc 1 off a full pole to pole 2", "012", column_of_frames(1, 3, 3), transit_frames(1, 27),
         column_of_frames(27, 4, 13)},
        {"pole 3 back onto pole 1 with nine discs", "01331", column_of_frames(53, 12, 3),
         transit_frames(53, 1), column_of_frames(1, 4, 4)},
        {"pole 2 to pole 1 with nine discs", "01221", column_of_frames(27, 12, 3), transit_frames(27, 1),
         column_of_frames(1, 4, 4)},
    };
    for (const auto& [name, keys, rise, travel, descent] : cases) {
        SCOPED_TRACE(name);
        ScriptedPlatform scripted(keys);
        scripted.attach();
        WatchedScreen screen;
        // The watched screen takes the place of the scripted one, while the other three parts are
        // still served by the scripted platform.
        Platform watched{screen, scripted, scripted, scripted};
        attach_platform(watched);
        std::vector<std::size_t> block_marks;
        std::vector<std::int64_t> block_times;
        // Each time the game blocks, the number of marks and the clock are noted together, so a
        // stretch of screen changes can be matched to the key that caused it.
        scripted.on_block([&] {
            block_marks.push_back(screen.marks.size());
            block_times.push_back(scripted.now_ms());
        });
        Hanoi hanoi;
        EXPECT_THROW(hanoi.play(), ScriptExhausted);
        // The last move runs between the click of its last key and the next prompt's key read.
        const std::size_t first = block_marks[block_marks.size() - 2];
        const std::size_t last = block_marks.back();
        std::vector<Frame> expected = rise;
        expected.insert(expected.end(), travel.begin(), travel.end());
        expected.insert(expected.end(), descent.begin(), descent.end());
        EXPECT_EQ(disc_frames(screen.marks, first, last), expected);
        // The 10 ms are the click of the last key. The clock must not move any further, so the
        // whole animation is drawn without a delay.
        EXPECT_EQ(block_times.back() - block_times[block_times.size() - 2], 10);

        const Frame landing = descent.back();
        EXPECT_EQ(cells(screen.buffer(), landing.row, landing.column, 19), picture(1));
        // Nothing but the pole above the landing place may be left on row 3, so the disc has been
        // erased all along its way.
        EXPECT_EQ(screen.buffer().row_text(3),
                  std::string(static_cast<std::size_t>(landing.column + 9), ' ') + "\xB3");
        EXPECT_EQ(screen.buffer().cell(3, landing.column + 9).ink, 9);
        // The stored height is already lowered, so 14 - height - 1 is the row the disc came from:
        // with nine discs left it is row 4, which must show the bare pole again.
        EXPECT_EQ(cells(screen.buffer(), 14 - hanoi.state().pole_height[hanoi.state().move_from] - 1,
                        rise.front().column, 19),
                  picture(0));
        EXPECT_EQ(screen.buffer().ink(), 7);
        EXPECT_EQ(count_hz(scripted, 400), static_cast<int>(keys.size()));
        // The screen and watched end with this pass of the loop, so the platform is detached
        // before they are destroyed.
        detach_platform();
    }
}

TEST(HanoiLegend, PageGrowsFromTheBottomAndTheQuestionSitsBelowIt) {
    HanoiRun run("");
    EXPECT_FALSE(run.play());
    EXPECT_EQ(run.row(0), "     > HANOI");
    EXPECT_EQ(run.screen().cell(0, 5).ink, 2);
    for (int line = 0; line < 10; ++line) {
        const std::string_view text = kLegend[static_cast<std::size_t>(line)];
        EXPECT_EQ(run.row(3 + line), text.substr(0, text.size() - 2)) << line;
        EXPECT_EQ(run.screen().cell(3 + line, 0).ink, 7);
    }
    EXPECT_EQ(run.row(14), "     > Move the discs to another pole.");
    EXPECT_EQ(run.row(17), kDiscQuestion);
    EXPECT_EQ(run.row(18), " para passar este problema, o numero de discos deve ser pelo menos 6");
    EXPECT_EQ(run.screen().cell(17, 1).ink, 2);
    EXPECT_EQ(run.screen().cell(18, 1).ink, 2);
    for (const int empty : {1, 2, 13, 15, 16, 19, 20, 21, 22, 23, 24}) {
        EXPECT_EQ(run.row(empty), "") << empty;
    }
    EXPECT_EQ(run.screen().cursor_row(), 17);
    // The question takes 19 cells and the cursor waits at column 20, one blank after the equals
    // sign.
    EXPECT_EQ(run.screen().cursor_column(), 20);
    EXPECT_EQ(count_hz(run.platform, kWordBeepHz), legend_word_ends());
    // The clock holds nothing but the word beeps, so the disc question waits without a prompt
    // beep.
    EXPECT_EQ(run.platform.now_ms(), 100 * legend_word_ends());
}

TEST(HanoiLegend, IsTypedSilentlyTheSecondTimeAtTheSamePaceAndLeavesTheSoundSwitch) {
    const std::int64_t page_ms = std::int64_t{100} * legend_word_ends();
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        // The 6 starts an attempt and ESC abandons it, which brings the legend up a second time.
        // The 20 ms in the total below are the clicks of these two keys.
        HanoiRun run("6\x1b", sound);
        EXPECT_FALSE(run.play());
        EXPECT_EQ(run.row(17), kDiscQuestion);
        EXPECT_EQ(run.platform.now_ms(), 2 * page_ms + 20);
        EXPECT_EQ(count_hz(run.platform, kWordBeepHz), sound ? legend_word_ends() : 0);
        // Counting from the end of the first page singles out the second one, which must be silent
        // even when the sound is on, though it takes just as long.
        EXPECT_EQ(count_hz(run.platform, kWordBeepHz, page_ms), 0);
        EXPECT_EQ(sound_on, sound);
        EXPECT_FALSE(run.hanoi.state().legend_sound);
    }
}

TEST(HanoiLegend, TheBreakKeyDuringASilentPageLeavesTheSoundOn) {
    HanoiRun run("6\x1b");
    run.platform.on_block([&] {
        // The sound was on at the start and no keys are left, so a switch that is off can only
        // mean that the second legend is being typed.
        if (run.platform.keys_left() == 0 && !sound_on) {
            throw BreakRequested();
        }
    });
    EXPECT_THROW(run.play(), BreakRequested);
    // The title is still on row 23, while on a finished page it is on row 0, so the break came in
    // the middle of the typing. The switch must be turned back on even when an exception leaves
    // the page.
    EXPECT_EQ(run.row(23), "     > HANOI");
    EXPECT_TRUE(sound_on);
}

// The playthroughs of the other tests move the least number of discs that passes, optimally.
TEST(HanoiProgram, ThePlaythroughsSolutionIsTheOptimalOneForSixDiscs) {
    // Spelled out, the script is the digit 6, 63 moves of two digits and the key that closes the
    // banner, 128 characters in all.
    EXPECT_EQ(kHanoiSolution, "6" + optimal_moves(6, 2) + " ");
}

using EnglishHanoi = support::InEnglish;

// Each change of wording must keep the total number of word ends equal to that of the Portuguese
// story, and each word must end in a letter; the legend test below checks both.
const std::array<std::string_view, 10> kEnglishLegend{
    "     > In the great temple of BENARES, in INDIA, beneath the dome which marks #",
    "the centre of the world,  there stands  a bronze plate  that holds  3 diamond #",
    "needles,  each slightly more than a foot in height  and as thick as  the body #",
    "of a bee. #",
    "       At the Creation, GOD slid  64 golden discs  onto one of these needles. #",
    "       THIS IS THE TOWER OF BRAHMA! #",
    "       Day and night, the priests busy  themselves moving the discs from that #",
    "needle to one of the others, according to the laws of BRAHMA. #",
    "       When the tower has thus been moved  to another needle, it will crumble #",
    "to dust, temple, BRAHMINS and all, and THE END OF THE WORLD will have come. #",
};

TEST_F(EnglishHanoi, LegendTellsTheStoryInEnglishAndAsksForTheDiscs) {
    HanoiRun run("");
    std::string letters;
    support::gather_letters_before_word_beeps(run.platform, letters);
    EXPECT_FALSE(run.play());
    EXPECT_EQ(run.row(0), "     > HANOI");
    int ends = word_ends("     > HANOI #") + word_ends("     > Move the discs to another pole. #");
    for (int line = 0; line < 10; ++line) {
        const std::string_view text = kEnglishLegend[static_cast<std::size_t>(line)];
        EXPECT_EQ(run.row(3 + line), text.substr(0, text.size() - 2)) << line;
        ends += word_ends(text);
    }
    EXPECT_EQ(run.row(14), "     > Move the discs to another pole.");
    EXPECT_EQ(run.row(17), " NUMBER OF DISCS =");
    EXPECT_EQ(run.row(18), " to pass this problem, the number of discs must be at least 6");
    EXPECT_EQ(run.screen().cursor_column(), 19);
    // One letter is gathered for each word beep, so the beeps must be as many as the word ends
    // counted in the text.
    EXPECT_EQ(letters.size(), static_cast<std::size_t>(ends));
    // The cast is needed because isalpha is undefined for negative values other than EOF, which a
    // plain char above 127 may have.
    EXPECT_TRUE(std::ranges::all_of(letters, [](char ch) {
        return std::isalpha(static_cast<unsigned char>(ch)) != 0;
    })) << letters;
    // As many words as the Portuguese page, so as long to type.
    EXPECT_EQ(ends, legend_word_ends());
    EXPECT_EQ(run.platform.now_ms(), 100 * ends);
}

TEST_F(EnglishHanoi, MovesAreAskedForInEnglishOnTheSameDigits) {
    HanoiRun first("6");
    EXPECT_FALSE(first.play());
    EXPECT_EQ(first.row(0), "minimum moves: 63");
    EXPECT_EQ(first.row(1), "moves so far : 0");
    EXPECT_EQ(first.row(16), " MOVE FROM POLE NUMBER...");
    EXPECT_EQ(first.row(23), "   1,2,3 - MOVE     ESC - ABORT");
    HanoiRun second("61");
    EXPECT_FALSE(second.play());
    EXPECT_EQ(second.row(16), " MOVE FROM 1 TO POLE NUMBER...");
    HanoiRun moved("613");
    EXPECT_FALSE(moved.play());
    EXPECT_EQ(moved.row(1), "moves so far : 1");
    EXPECT_EQ(moved.row(16), " MOVE FROM POLE NUMBER...");
    EXPECT_EQ(moved.hanoi.state().pole_height, (std::array<int, 4>{0, 5, 0, 1}));
    // ESC at the second prompt is passed over and 3 completes the move; the last ESC comes at a
    // first prompt and abandons. The split keeps the 3 out of the hex escape.
    HanoiRun abandoned(
        "61\x1b"
        "3\x1b");
    EXPECT_FALSE(abandoned.play());
    EXPECT_EQ(abandoned.row(17), " NUMBER OF DISCS =");
}

TEST_F(EnglishHanoi, IsPassedAndLostAsInPortuguese) {
    struct Case {
        std::string keys;
        std::string banner;
        std::string below;
        std::size_t prompt_beeps;  // of the keys pressed and the one awaited
    };
    const std::string too_many = "           #######*****===-- TOO MANY MOVES --===*****#######";
    // Each script stops with the message still on the screen. One beep at the end means that no
    // closing key has been given yet; two mean that one of the two has been used and the other is
    // awaited.
    const std::vector<Case> cases{
        {"6" + optimal_moves(6, 2), "              #######*****===-- WELL DONE! --===*****#######", "", 1},
        {"112 ", "           #######*****===-- TOO FEW DISCS --===*****#######",
         std::string(28, ' ') + "have another go", 2},
        {"6" + one_move_too_many(6) + " ", too_many, std::string(28, ' ') + "have another go", 2},
        {"2" + toggles(9), too_many, std::string(29, ' ') + "have another go", 1},
    };
    for (const auto& [keys, banner, below, prompt_beeps] : cases) {
        SCOPED_TRACE(keys.substr(0, 12));
        HanoiRun run(keys);
        EXPECT_FALSE(run.play());
        EXPECT_EQ(run.row(16), banner);
        EXPECT_EQ(run.row(17), below);
        EXPECT_TRUE(ends_with_prompt_beeps(run.platform, prompt_beeps));
    }
    HanoiRun passed(std::string(kHanoiSolution) + " ");
    EXPECT_TRUE(passed.play());
}

// The legend, a move, an abandon, a tower of one disc too few, the running limit with two
// discs and the pass with six: every English page as the Portuguese, drawings cell for cell.
TEST(HanoiInEnglish, KeepsThePortugueseLayoutAtEveryKey) {
    // The spaces follow the messages: two after the tower of one disc, one after the ninth move
    // with two discs. With a space too few or too many, the keys after it would answer the wrong
    // question.
    const std::string keys =
        "613\x1b"
        "112  2" +
        toggles(9) + " " + std::string(kHanoiSolution);
    support::expect_same_pages(keys, keys, play_hanoi);
}

}  // namespace
}  // namespace crendox
