/*
 * Plays the sliding-block problem from key scripts and compares what it leaves behind with an
 * independent model of the board. Each test builds one or more TransporteRun objects whose scripts
 * usually run out at the point of interest, then reads the screen, the state and the speaker log
 * as they stood when one more key was asked for. Long scripts come from the board search: a list
 * of slides, with or without a detour in front, is turned into keys by keys_for. Several tests
 * need no written-out picture, because a second run that differs by a few keys serves as the
 * expected one.
 */
#include "problems/transporte/transporte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board_search.h"
#include "console/console.h"
#include "demo/solutions.h"
#include "shell/program.h"
#include "testing/playthrough.h"
#include "testing/scripted_platform.h"

namespace crendox {
namespace {

using namespace std::string_literals;
using board_search::Slide;

// A win puts this frequency in the speaker log five times and a loss not at all, so counting it
// tells the two endings apart.
constexpr int kSweepStartHz = 5000;
// Leaves the instruction page. A script that is to reach the board has to begin with it, or its
// first key is spent on the page.
const std::string kPageKey = " ";
const std::string kTooMany = "###**=- DEMASIADOS MOVIMENTOS -=**###";
const std::string kSolved = "###**=- CONSEGUISTE! PARABENS! -=**###";

// The board as drawn at set-up, screen rows 3 to 18 from column 19: r 7 L J are the corners,
// - and | the lines.
const std::array<std::string_view, 16> kSetUpBoard{
    "r------7r------7        r------7r------7",  //
    "|      ||      |        |      ||      |",  //
    "|      ||      |        |      ||      |",  //
    "|      ||      |        |      ||      |",  //
    "|      ||      |        |      ||      |",  //
    "|      ||      |        |      ||      |",  //
    "|      ||      |        |      ||      |",  //
    "L------JL------J        L------JL------J",  //
    "r--------------7r------7r--------------7",  //
    "|              ||      ||              |",  //
    "|              ||      ||              |",  //
    "|              |L------JL--------------J",  //
    "|              |r------7r--------------7",  //
    "|              ||      ||              |",  //
    "|              ||      ||              |",  //
    "L--------------JL------JL--------------J",  //
};

// Turns a sketch character into the code page 437 box-drawing glyph expected on the screen.
// Anything else stands for itself, so a blank in the sketch is compared as a blank.
std::uint8_t glyph_of(char sketch) {
    switch (sketch) {
        case 'r': return 0xDA;
        case '7': return 0xBF;
        case 'L': return 0xC0;
        case 'J': return 0xD9;
        case '-': return 0xC4;
        case '|': return 0xB3;
        default: return static_cast<std::uint8_t>(sketch);
    }
}

// Unlike row(), which ends at the last visible character, this keeps trailing blanks. A comparison
// over a fixed width therefore also proves that nothing is left over behind a shorter text.
std::string cells(const ScreenBuffer& screen, int row, int column, int count) {
    std::string glyphs;
    for (int i = 0; i < count; ++i) {
        glyphs += static_cast<char>(screen.cell(row, column + i).glyph);
    }
    return glyphs;
}

// The ink of a blank cannot be seen: a blank erased in grey looks like one cleared in green.
bool looks_alike(const Cell& a, const Cell& b) {
    return a.glyph == b.glyph && a.paper == b.paper && (a.glyph == ' ' || a.ink == b.ink);
}

// The cursor position counts as well as the cells: two boards can look the same while the cursor
// stands on different pieces.
bool same_screen(const ScreenBuffer& a, const ScreenBuffer& b) {
    for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenColumns; ++c) {
            if (!looks_alike(a.cell(r, c), b.cell(r, c))) {
                return false;
            }
        }
    }
    return a.cursor_row() == b.cursor_row() && a.cursor_column() == b.cursor_column();
}

int count_hz(const ScriptedPlatform& platform, int hz) {
    return static_cast<int>(std::count_if(platform.speaker_log().begin(), platform.speaker_log().end(),
                                          [&](const SpeakerEvent& e) { return e.hz == hz; }));
}

// Piece 8 right and back left, `pairs` times: moves that lead nowhere.
std::vector<Slide> wasted(int pairs) {
    // Each pair adds two moves and restores the layout, so wasted(5) is 10 slides and wasted(6) is
    // 12. The cells to the right of piece 8 must be free, which holds at the start of an attempt;
    // callers therefore put the detour before the real solution.
    std::vector<Slide> slides;
    for (int i = 0; i < pairs; ++i) {
        slides.push_back({'8', 'P'});
        slides.push_back({'8', 'O'});
    }
    return slides;
}

// The first list is taken by value and extended, so the caller's own vector stays as it was and
// can be reused in the next case.
std::vector<Slide> joined(std::vector<Slide> first, const std::vector<Slide>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// One call of the problem on a key script; the screen is left as it was at the last key read.
struct TransporteRun {
    explicit TransporteRun(std::string_view keys) : platform(keys) {}
    // Returns true if the problem came to its own end and false if it asked for a key after the
    // last one in the script. The exception stops the dialog in the middle, which is how a test
    // freezes a moment of it. The problem is not handed the platform, so attach() has to come
    // first.
    bool play() {
        platform.attach();
        try {
            transporte.play();
            return true;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }
    [[nodiscard]] const ScreenBuffer& screen() const { return platform.buffer(); }
    [[nodiscard]] std::string row(int r) const { return platform.row(r); }
    // Still readable after play() has returned false, since the problem object lives in the run
    // and not inside the call that was cut short.
    [[nodiscard]] const TransporteState& state() const { return transporte.state(); }

    ScriptedPlatform platform;
    Transporte transporte;
};

// The state counts rows and columns from 1, while the layout is a flat array from 0. Row 4, column
// 1 is therefore compared with index 3 * 5 + 0 = 15.
void expect_board_of(const TransporteRun& run, const board_search::Layout& layout) {
    for (int row = 1; row <= kBoardRows; ++row) {
        for (int col = 1; col <= kBoardColumns; ++col) {
            EXPECT_EQ(run.state().board[row][col], layout[static_cast<std::size_t>((row - 1) * 5 + col - 1)])
                << row << "," << col;
        }
    }
}

// An outcome blanks columns 19 to 43 of the help bar to black paper. The neighbours at 18 and 44
// must keep the bar's paper, which pins the gap to exactly 25 cells.
void expect_outcome_gap_in_the_help_bar(const TransporteRun& run) {
    for (int c = 19; c <= 43; ++c) {
        // The parentheses keep the preprocessor from taking the commas inside the braces for
        // separators of macro arguments.
        EXPECT_EQ(run.screen().cell(23, c), (Cell{' ', 7, 0})) << c;
    }
    EXPECT_EQ(run.screen().cell(23, 18).paper, 1);
    EXPECT_EQ(run.screen().cell(23, 44).paper, 1);
}

TEST(TransporteSearch, EightyThreeSlidesAreTheFewestAndTheDialogPlaysThem) {
    const std::vector<Slide> shortest = board_search::shortest_solution();
    ASSERT_EQ(shortest.size(), 83U);
    // Every slide changes the parity of the pieces' positions, and every way home is odd.
    EXPECT_TRUE(board_search::shortest_solution(0).empty());
    // The stored solution must match key for key, so the search has to settle on the same one
    // among equally short ways. The last space answers the outcome message, which is why play()
    // returns true below.
    EXPECT_EQ(kTransporteSolution, kPageKey + board_search::keys_for(shortest) + " ");

    TransporteRun run(kTransporteSolution);
    EXPECT_TRUE(run.play());
    EXPECT_EQ(run.state().moves, 83);
    // Replays the slides on the model to get the expected final layout, so the dialog's board is
    // checked against rules written separately from it.
    board_search::Layout layout = board_search::initial_layout();
    for (const Slide& slide : shortest) {
        ASSERT_TRUE(board_search::apply(layout, slide));
    }
    expect_board_of(run, layout);
    EXPECT_EQ(run.row(0), "movimento  actual : 83");
    EXPECT_EQ(cells(run.screen(), 21, 19, 38), kSolved);
    EXPECT_EQ(cells(run.screen(), 22, 19, 38), std::string(38, ' '));
    expect_outcome_gap_in_the_help_bar(run);
    EXPECT_EQ(count_hz(run.platform, kSweepStartHz), 5);
}

// Detours bring the solution to the limit and just over it: 83 + 10 = 93 still wins, 83 + 12 = 95
// loses on arrival. The scripts stop before the key that answers the message, so the outcome is
// still on the screen.
TEST(Transporte, ArrivingWithinNinetyThreeMovesWinsAndLaterLoses) {
    struct Case {
        std::string name;
        std::vector<Slide> slides;
        int moves;
        bool wins;
    };
    const std::vector<Slide> shortest = board_search::shortest_solution();
    // No way home has an even length, so 95 is the first count above the limit that can arrive.
    const std::vector<Case> cases{
        {"the shortest way", shortest, 83, true},
        {"93 moves", joined(wasted(5), shortest), 93, true},
        {"95 moves", joined(wasted(6), shortest), 95, false},
    };
    for (const auto& [name, slides, moves, wins] : cases) {
        SCOPED_TRACE(name);
        const std::string keys = kPageKey + board_search::keys_for(slides);
        TransporteRun run(keys);
        EXPECT_FALSE(run.play());
        EXPECT_EQ(run.state().moves, moves);
        EXPECT_EQ(run.row(0), "movimento  actual : " + std::to_string(moves));
        // The losing text is 37 characters long and the winning one 38, hence the blank added to
        // fill the compared width.
        EXPECT_EQ(cells(run.screen(), 21, 19, 38), wins ? kSolved : kTooMany + " ");
        EXPECT_EQ(run.row(22), wins ? "" : std::string(38, ' ') + "tenta novamente");
        expect_outcome_gap_in_the_help_bar(run);
        EXPECT_EQ(count_hz(run.platform, kSweepStartHz), wins ? 5 : 0);

        // With one key more, a win returns from the problem, while a loss goes back to the
        // instruction page and waits there, so play() is true only for the win.
        TransporteRun after(keys + " ");
        EXPECT_EQ(after.play(), wins);
        if (!wins) {
            EXPECT_EQ(after.row(24), "PRIME UMA TECLA");
            EXPECT_TRUE(after.state().start_over);
        }
    }
}

// 99 pairs and one slide make 199 moves, and the attempt goes on with no message. 100 pairs make
// 200, and the loss comes although the big square has not moved at all.
TEST(Transporte, TheTwoHundredthMoveLosesAtOnce) {
    TransporteRun still(kPageKey + board_search::keys_for(joined(wasted(99), {{'8', 'P'}})));
    EXPECT_FALSE(still.play());
    EXPECT_EQ(still.state().moves, 199);
    EXPECT_FALSE(still.state().start_over);
    EXPECT_EQ(still.row(21), "");

    const std::string keys = kPageKey + board_search::keys_for(wasted(100));
    TransporteRun lost(keys);
    EXPECT_FALSE(lost.play());
    EXPECT_EQ(lost.state().moves, 200);
    EXPECT_EQ(lost.row(0), "movimento  actual : 200");
    EXPECT_EQ(cells(lost.screen(), 21, 19, 37), kTooMany);
    expect_outcome_gap_in_the_help_bar(lost);

    TransporteRun next(keys + " ");
    EXPECT_FALSE(next.play());
    EXPECT_EQ(next.row(24), "PRIME UMA TECLA");
}

// The keys follow the page key and start from row 4, column 1. In "DDP P" the cursor goes up to
// row 2 and right to column 2, SPACE grabs, and the last P slides the piece, ending at column 3
// with one move. Cursor steps and blocked slides do not count as moves.
TEST(Transporte, CursorStaysOnTheBoardAndOnTheHeldPiece) {
    struct Case {
        std::string name;
        std::string keys;
        int row;
        int col;
        bool grabbed;
        int moves;
    };
    const std::vector<Case> cases{
        {"starts on the big square", "", 4, 1, false, 0},
        {"down and left stop at the corner", "CO", 4, 1, false, 0},
        {"up stops at the top edge", "DDDDD", 1, 1, false, 0},
        {"right stops at the right edge", "PPPPPP", 4, 5, false, 0},
        {"it crosses pieces and empty cells alike", "DDDPP", 1, 3, false, 0},
        {"SPACE on an empty cell grabs nothing", "DDDPP C", 2, 3, false, 0},
        {"the held big square is blocked on every side", " DCOP", 4, 1, true, 0},
        {"the held piece takes the cursor along", "DDP P", 2, 3, true, 1},
        {"blocked slides keep the piece and the cursor", "DDP PPDC", 2, 3, true, 1},
        {"and it slides back", "DDP PO", 2, 2, true, 2},
        {"released, the arrows move the cursor again", "DDP P P", 2, 4, false, 1},
        {"grabbed again from its other cell", "DDP P D O", 1, 2, true, 2},
    };
    for (const auto& [name, keys, row, col, grabbed, moves] : cases) {
        SCOPED_TRACE(name);
        TransporteRun run(kPageKey + keys);
        EXPECT_FALSE(run.play());
        EXPECT_EQ(run.state().cursor_row, row);
        EXPECT_EQ(run.state().cursor_col, col);
        EXPECT_EQ(run.state().grabbed, grabbed);
        EXPECT_EQ(run.state().moves, moves);
        // A board cell covers 4 screen rows and 8 columns, and the cursor stands inside it: row 4,
        // column 1 gives screen row 17, column 23.
        EXPECT_EQ(run.screen().cursor_row(), 4 * row + 1);
        EXPECT_EQ(run.screen().cursor_column(), 8 * col + 15);
    }
}

TEST(Transporte, LowerCaseLettersAndArrowsSteerAlike) {
    TransporteRun capitals(kPageKey + "DDP PO P");
    TransporteRun lower(kPageKey + "ddp po p");
    // An arrow arrives as a zero byte followed by a second byte. The s suffix is needed here,
    // since a plain literal would end at its first zero when appended.
    TransporteRun arrows(kPageKey + "\0H\0H\0M \0M\0K \0M"s);
    EXPECT_FALSE(capitals.play());
    EXPECT_FALSE(lower.play());
    EXPECT_FALSE(arrows.play());
    EXPECT_EQ(capitals.state().moves, 2);
    EXPECT_EQ(capitals.state().cursor_col, 3);
    for (const TransporteRun* other : {&lower, &arrows}) {
        EXPECT_TRUE(same_screen(other->screen(), capitals.screen()));
        EXPECT_EQ(other->state().board, capitals.state().board);
        EXPECT_EQ(other->state().cursor_col, capitals.state().cursor_col);
    }
}

TEST(Transporte, OtherKeysAreIgnoredWithTheirClick) {
    TransporteRun plain(kPageKey + "D");
    TransporteRun noisy(kPageKey + "xZ1\r9" + "D");
    EXPECT_FALSE(plain.play());
    EXPECT_FALSE(noisy.play());
    EXPECT_TRUE(same_screen(noisy.screen(), plain.screen()));
    // The five ignored keys cost 10 ms each and leave no other trace.
    EXPECT_EQ(noisy.platform.now_ms(), plain.platform.now_ms() + 50);
}

// Gives up with a piece held and one move made, so that there is something to reset. The first run
// stops on the page with start_over set; the second passes the page and must match a fresh attempt
// in flags, counter, layout and screen.
TEST(Transporte, EscapeOrZeroStartsOverFromThePage) {
    TransporteRun fresh(kPageKey);
    EXPECT_FALSE(fresh.play());
    for (const std::string& abandon : {"\x1b"s, "0"s}) {
        TransporteRun page(kPageKey + "DDP P" + abandon);
        EXPECT_FALSE(page.play());
        EXPECT_TRUE(page.state().start_over);
        EXPECT_EQ(page.row(16), "     > TRANSPORTE");
        EXPECT_EQ(page.row(24), "PRIME UMA TECLA");

        TransporteRun again(kPageKey + "DDP P" + abandon + kPageKey);
        EXPECT_FALSE(again.play());
        EXPECT_FALSE(again.state().start_over);
        EXPECT_FALSE(again.state().grabbed);
        EXPECT_EQ(again.state().moves, 0);
        expect_board_of(again, board_search::initial_layout());
        EXPECT_TRUE(same_screen(again.screen(), fresh.screen()));
    }
}

TEST(TransporteScreen, SetUpDrawsCountersHelpBarAndNineOutlines) {
    TransporteRun run(kPageKey);
    EXPECT_FALSE(run.play());
    const ScreenBuffer& screen = run.screen();
    EXPECT_EQ(run.row(0), "movimento  actual = 0");
    EXPECT_EQ(run.row(1), "movimentos minimos= 83");
    EXPECT_EQ(screen.cell(0, 0).ink, 2);
    EXPECT_EQ(screen.cell(1, 21).ink, 2);
    for (int r = 3; r <= 18; ++r) {
        const std::string_view sketch = kSetUpBoard[static_cast<std::size_t>(r - 3)];
        for (int c = 0; c < kScreenColumns; ++c) {
            // The sketch covers columns 19 to 58, five board cells of 8 columns. Everything beside
            // it has to be blank.
            const char expected = c >= 19 && c <= 58 ? sketch[static_cast<std::size_t>(c - 19)] : ' ';
            const Cell& cell = screen.cell(r, c);
            EXPECT_EQ(cell.glyph, glyph_of(expected)) << r << "," << c;
            // Ink is checked only where something is drawn, because it cannot be seen on a blank.
            if (expected != ' ') {
                EXPECT_EQ(cell.ink, 9) << r << "," << c;
            }
        }
    }
    EXPECT_EQ(run.row(23), "   \x11,\x10,\x1E,\x1F - MOVER    SPACE - AGARRAR    ESC - ABORTAR");
    // The text ends after 54 characters, but the loop below expects the bar's colours across the
    // whole width of the screen.
    EXPECT_EQ(run.row(23).size(), 54U);
    for (int c = 0; c < kScreenColumns; ++c) {
        EXPECT_EQ(screen.cell(23, c).paper, 1) << c;
        EXPECT_EQ(screen.cell(23, c).ink, 2) << c;
    }
    for (const int empty : {2, 19, 20, 21, 22, 24}) {
        EXPECT_EQ(run.row(empty), "") << empty;
    }
    EXPECT_EQ(screen.cursor_row(), 17);
    EXPECT_EQ(screen.cursor_column(), 23);
}

TEST(TransporteScreen, GrabFillsThePieceReleaseRestoresItsOutline) {
    TransporteRun fresh(kPageKey);
    TransporteRun held(kPageKey + " ");
    TransporteRun released(kPageKey + "  ");
    EXPECT_FALSE(fresh.play());
    EXPECT_FALSE(held.play());
    EXPECT_FALSE(released.play());
    for (int r = 0; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenColumns; ++c) {
            // Screen rows 11 to 18 and columns 19 to 34 are board rows 3 and 4, columns 1 and 2,
            // where the big square starts.
            const bool in_square = r >= 11 && r <= 18 && c >= 19 && c <= 34;
            if (in_square) {
                EXPECT_EQ(held.screen().cell(r, c), (Cell{0xDB, 2, 0})) << r << "," << c;
            } else {
                EXPECT_EQ(held.screen().cell(r, c), fresh.screen().cell(r, c)) << r << "," << c;
            }
        }
    }
    // Compared by looks and not cell by cell, since releasing may leave blanks with another ink
    // than they had at set-up.
    EXPECT_TRUE(same_screen(released.screen(), fresh.screen()));
}

TEST(TransporteScreen, ASlideRedrawsOnlyThePieceAndTheCounter) {
    TransporteRun held(kPageKey + "DDP ");
    TransporteRun slid(kPageKey + "DDP P");
    EXPECT_FALSE(held.play());
    EXPECT_FALSE(slid.play());
    // Starts at row 1 because the counter on row 0 is meant to change; it is checked after the
    // loop.
    for (int r = 1; r < kScreenRows; ++r) {
        for (int c = 0; c < kScreenColumns; ++c) {
            // The piece leaves board column 2, screen columns 27 to 34, for column 3, at 35 to 42,
            // in board rows 1 and 2.
            const bool old_place = r >= 3 && r <= 10 && c >= 27 && c <= 34;
            const bool new_place = r >= 3 && r <= 10 && c >= 35 && c <= 42;
            const Cell& cell = slid.screen().cell(r, c);
            if (old_place) {
                EXPECT_EQ(cell.glyph, ' ') << r << "," << c;
            } else if (new_place) {
                EXPECT_EQ(cell, (Cell{0xDB, 2, 0})) << r << "," << c;
            } else {
                EXPECT_EQ(cell, held.screen().cell(r, c)) << r << "," << c;
            }
        }
    }
    // Set-up writes the counter with an equals sign; the first move rewrites it with a colon and
    // in another ink.
    EXPECT_EQ(held.row(0), "movimento  actual = 0");
    EXPECT_EQ(slid.row(0), "movimento  actual : 1");
    EXPECT_EQ(slid.screen().cell(0, 0).ink, 7);
    EXPECT_EQ(slid.screen().cell(0, 20).ink, 7);
}

TEST(TransporteScreen, InstructionPageScrollsUpFromTheBottom) {
    // With an empty script the run stops at the first key asked for, which is the one that ends
    // the page.
    TransporteRun run("");
    EXPECT_FALSE(run.play());
    EXPECT_EQ(run.row(16), "     > TRANSPORTE");
    EXPECT_EQ(run.row(19), "     > Transporta o quadrado grande para a parte inferior direita.");
    EXPECT_EQ(run.row(21), "     > Move the big square from bottom-left to bottom-right.");
    EXPECT_EQ(run.row(24), "PRIME UMA TECLA");
    EXPECT_EQ(run.screen().cell(16, 7).ink, 2);
    EXPECT_EQ(run.screen().cell(19, 7).ink, 7);
    EXPECT_EQ(run.screen().cell(24, 0).ink, 2);
    EXPECT_EQ(run.screen().cursor_column(), 16);
    for (const int empty : {0, 15, 17, 18, 20, 22, 23}) {
        EXPECT_EQ(run.row(empty), "") << empty;
    }
}

}  // namespace
}  // namespace crendox
