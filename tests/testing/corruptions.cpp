/*
 * Holds the table of deliberate faults that a test injects into running playthroughs, each with
 * the rule that has to report it. An entry joins a scene, which tells from the screen or the
 * switches whether the fault makes sense now, with a strike that alters the screen, the progress
 * record, the speaker or the clock. A strike that returns false has changed nothing, so the caller
 * can try again at a later scene. Strikes on a problem's pieces first find them by reading the
 * screen, and what they draw goes through draw(), which puts the cursor and pen back so that only
 * the intended cells differ.
 */
#include "corruptions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/language.h"
#include "shell/program.h"
#include "testing/screen_reading.h"

namespace crendox {

namespace {

using namespace std::string_view_literals;

// Screen cells from row `top` to `bottom` and column `left` to `right`, both ends included.
struct Area {
    int top;
    int bottom;
    int left;
    int right;
};

// The rows a corruption may draw on: the last one would scroll the screen at its last cell.
constexpr int kDrawnRows = kScreenRows - 1;

// Gives 0 to count - 1. `count` must be at least 1, since the distribution is undefined for an
// upper bound below its lower one.
int pick(std::mt19937& random, int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

// `items` must not be empty, which the strikes check before they call. The result refers into the
// vector, so the vector has to outlive it.
template <typename Item>
const Item& pick_from(std::mt19937& random, const std::vector<Item>& items) {
    return items[static_cast<std::size_t>(pick(random, static_cast<int>(items.size())))];
}

// Draws `cells` from (row, column) on, as a fault in the program would, and leaves the cursor
// and the pen as they were.
void draw(ScriptedPlatform& platform, int row, int column, std::span<const Cell> cells) {
    // The cursor and pen are copied before anything moves, because the drawing below goes through
    // the same platform and changes both.
    const ScreenBuffer& screen = platform.buffer();
    const int cursor_row = screen.cursor_row();
    const int cursor_column = screen.cursor_column();
    const int ink = screen.ink();
    const int paper = screen.paper();
    // The platform takes the column first and counts from 1, while the arguments here are row
    // first and count from 0: row 19, column 0 becomes move_cursor(1, 20).
    platform.move_cursor(column + 1, row + 1);
    for (const Cell& cell : cells) {
        platform.set_ink(cell.ink);
        platform.set_paper(cell.paper);
        platform.write(cell.glyph);
    }
    platform.move_cursor(cursor_column + 1, cursor_row + 1);
    platform.set_ink(ink);
    platform.set_paper(paper);
}

// Draws `glyphs` from (row, column) on, each in the colours of the cell it replaces.
void draw_text(ScriptedPlatform& platform, int row, int column, std::string_view glyphs) {
    std::vector<Cell> cells;
    for (const char glyph : glyphs) {
        // cells.size() doubles as the offset of the glyph at hand, so the cell has to be read
        // before it is pushed. The text must fit in its row.
        Cell cell = platform.buffer().cell(row, column + static_cast<int>(cells.size()));
        cell.glyph = static_cast<std::uint8_t>(glyph);
        cells.push_back(cell);
    }
    draw(platform, row, column, cells);
}

// Erases glyphs only: the cells keep their ink and paper, so no change of colour comes along with
// the fault.
void blank(ScriptedPlatform& platform, int row, int column, int width) {
    draw_text(platform, row, column, std::string(static_cast<std::size_t>(width), ' '));
}

// A cell of one of the areas, each cell as likely as any other.
template <std::size_t N>
std::pair<int, int> pick_cell(std::mt19937& random, const std::array<Area, N>& areas) {
    int cells = 0;
    for (const Area& area : areas) {
        cells += (area.bottom - area.top + 1) * (area.right - area.left + 1);
    }
    // Numbers the cells of the areas one after the other and walks to the chosen one. With
    // kPoleLevels each area has 10 * 19 = 190 cells; choice 200 passes the first area, leaves 10,
    // and lands in the second at row 4, column 27 + 10 = 37.
    int chosen = pick(random, cells);
    for (const Area& area : areas) {
        const int width = area.right - area.left + 1;
        const int size = (area.bottom - area.top + 1) * width;
        if (chosen < size) {
            return {area.top + chosen / width, area.left + chosen % width};
        }
        chosen -= size;
    }
    // Not reached while the areas hold a cell, as `chosen` is below their sum; it only gives this
    // path a value.
    return {areas[0].top, areas[0].left};
}

// The scenes a corruption strikes at, in the language shown.

bool anywhere(const ScriptedPlatform& /*platform*/) { return true; }
bool with_colours_off(const ScriptedPlatform& /*platform*/) { return !colour_on; }

// The cursor has to stand right behind the prompt in the last row, at column 12 for the Portuguese
// text with its blank, so a prompt still being typed is no match.
bool at_menu(const ScriptedPlatform& platform) {
    const ScreenBuffer& screen = platform.buffer();
    const std::string_view prompt = tr("QUE QUERES? ");
    return screen.cursor_row() == kScreenRows - 1 &&
           screen.cursor_column() == static_cast<int>(prompt.size()) &&
           row_reads(screen, kScreenRows - 1, prompt);
}

// The two speaker rules need opposite switches: with the sound off a tone is a fault as such, with
// it on only one that still sounds when a key is read.
bool at_menu_with_sound(const ScriptedPlatform& platform) { return sound_on && at_menu(platform); }
bool at_menu_without_sound(const ScriptedPlatform& platform) { return !sound_on && at_menu(platform); }

bool in_travessia(const ScriptedPlatform& platform) {
    const ScreenBuffer& screen = platform.buffer();
    return reads_at(screen, 23, 0, tr("   1,2,3 - COLOCAR/RETIRAR    SPACE - ATRAVESSAR")) &&
           (reads_at(screen, 9, 5, tr("QUE TIRO DO BARCO ?   ")) ||
            reads_at(screen, 9, 5, tr("QUE PONHO NO BARCO ?  ")));
}

// The first question from column 1, or the second: its opening, a digit, then the rest.
bool asks_for_a_move(const ScreenBuffer& screen, int row, std::string_view first, std::string_view second) {
    // With the Portuguese opening of three characters in columns 1 to 3, the digit typed stands in
    // column 4 and the rest of the question is sought from 2 + 3 = 5.
    const std::string_view opening = tr("DE ");
    return reads_at(screen, row, 1, first) ||
           (reads_at(screen, row, 1, opening) &&
            reads_at(screen, row, 2 + static_cast<int>(opening.size()), second));
}

bool in_divisao(const ScriptedPlatform& platform) {
    const ScreenBuffer& screen = platform.buffer();
    // The footer is the same as Hanoi's, so the count of moves and the question have to tell the
    // two apart. The blank behind the 7 rejects a longer number, such as 75.
    return reads_at(screen, 23, 0, tr("   1,2,3 - MOVER    ESC - ABORTAR")) &&
           reads_at(screen, 0, 0, std::string(tr("movimentos minimos: ")) + "7 ") &&
           asks_for_a_move(screen, 15, tr("MOVER DO RECIPIENTE NUMERO..."),
                           tr(" PARA O RECIPIENTE NUMERO..."));
}

bool in_conflito(const ScriptedPlatform& platform) {
    const ScreenBuffer& screen = platform.buffer();
    return reads_at(screen, 23, 0, tr("   1,2,3,4 - COLOCAR")) &&
           reads_at(screen, 18, 1, tr("COLOCAR O ANIMAL NUMERO..."));
}

bool in_hanoi(const ScriptedPlatform& platform) {
    const ScreenBuffer& screen = platform.buffer();
    // Shares its footer with Divisao; the question, a row lower and with other words, settles
    // which problem is on.
    return reads_at(screen, 23, 0, tr("   1,2,3 - MOVER    ESC - ABORTAR")) &&
           asks_for_a_move(screen, 16, tr("MOVER DA PILHA NUMERO..."), tr(" PARA A PILHA NUMERO..."));
}

bool in_transporte(const ScriptedPlatform& platform) {
    const ScreenBuffer& screen = platform.buffer();
    return reads_at(screen, 1, 0, std::string(tr("movimentos minimos= ")) + "83") &&
           reads_at(screen, 23, 0, tr("   \x11,\x10,\x1E,\x1F - MOVER    SPACE - AGARRAR    ESC - ABORTAR"));
}

// Each problem's part of the screen: the rows that show its pieces, or for the two problems whose
// rules run most often, only the cells of the poles' levels and of the board.

constexpr std::array kWholeScreen{Area{0, kDrawnRows - 1, 0, kScreenColumns - 1}};
constexpr int kSceneRow = 19;
constexpr std::array kRiverScene{Area{kSceneRow, kSceneRow, 0, kScreenColumns - 1}};
// Eight rows for the eight levels of the largest vessel; its bottom in row 13 is left out.
constexpr std::array kVesselLevels{Area{5, 12, 0, kScreenColumns - 1}};
constexpr int kQueueRow = 15;
constexpr int kStockTop = 10;
// Two areas, so that a random pick never lands in the rows between the stock and the queue.
constexpr std::array kQueueAndStock{Area{kStockTop, kStockTop + 2, 0, kScreenColumns - 1},
                                    Area{kQueueRow, kQueueRow, 0, kScreenColumns - 1}};
// Ten levels by nineteen columns for each pole; these must agree with kPoleLefts, kLevels and
// kPictureWidth below.
constexpr std::array kPoleLevels{Area{4, 13, 1, 19}, Area{4, 13, 27, 45}, Area{4, 13, 53, 71}};
// Four rows of cells four lines high and five columns of cells eight wide: from cell_top(1) = 3 to
// 15 + 3 = 18, and from cell_left(1) = 19 to 51 + 7 = 58.
constexpr std::array kBoard{Area{3, 18, 19, 58}};

// Corruptions of any part of the screen.

template <const auto& kAreas>
bool change_a_glyph(Tampering& tampering) {
    // The areas are a template argument, so each choice of them makes a function of the plain
    // signature that the table stores as a strike.
    const auto [row, column] = pick_cell(tampering.random, kAreas);
    const std::uint8_t old = tampering.platform.buffer().cell(row, column).glyph;
    std::uint8_t glyph = old;
    // Draws again until the glyph differs, or the strike would change nothing. The range is 0x20
    // to 0xFF; lower bytes have a corruption of their own under the screen rule.
    while (glyph == old) {
        glyph = static_cast<std::uint8_t>(0x20 + pick(tampering.random, 0x100 - 0x20));
    }
    draw_text(tampering.platform, row, column, std::string(1, static_cast<char>(glyph)));
    return true;
}

// A row of the part moved a row up or down, over the one it swaps with, or a column aside.
template <const auto& kAreas>
bool move_a_row(Tampering& tampering) {
    // The three pole areas span the same rows, so each row is listed three times there and the
    // rows stay equally likely.
    std::vector<int> rows;
    for (const Area& area : kAreas) {
        for (int row = area.top; row <= area.bottom; ++row) {
            rows.push_back(row);
        }
    }
    const int row = pick_from(tampering.random, rows);
    // Returns copies because row_cells gives a view: the swap draws over one row before it draws
    // the other, and a view would then show the new cells.
    const auto cells_of = [&tampering](int at) {
        const auto cells = tampering.platform.buffer().row_cells(at);
        return std::vector<Cell>(cells.begin(), cells.end());
    };
    // Colours moved alone are no fault while the colours are on: the glyphs must move too.
    const auto same_glyphs = [](const std::vector<Cell>& cells, const std::vector<Cell>& others) {
        return std::ranges::equal(cells, others, {}, &Cell::glyph, &Cell::glyph);
    };
    const std::vector<Cell> old = cells_of(row);
    // 0 swaps with the row above, 1 with the row below, 2 shifts to the left and 3 to the right.
    const int way = pick(tampering.random, 4);
    if (way < 2) {
        const int other = row + (way == 0 ? -1 : 1);
        // A neighbour outside the drawn rows is replaced by the row itself, so the comparison
        // below ends the strike before anything is drawn there.
        const std::vector<Cell> swapped = other >= 0 && other < kDrawnRows ? cells_of(other) : old;
        if (same_glyphs(swapped, old)) {
            return false;
        }
        draw(tampering.platform, other, 0, old);
        draw(tampering.platform, row, 0, swapped);
        return true;
    }
    std::vector<Cell> shifted = old;
    // The cell that rotates round to the far end has its glyph blanked, so it leaves the row
    // instead of reappearing: ABCD becomes BCD and a blank to the left, or a blank and ABC to the
    // right.
    if (way == 2) {
        std::rotate(shifted.begin(), shifted.begin() + 1, shifted.end());
        shifted.back().glyph = ' ';
    } else {
        std::rotate(shifted.begin(), shifted.end() - 1, shifted.end());
        shifted.front().glyph = ' ';
    }
    if (same_glyphs(shifted, old)) {
        return false;
    }
    draw(tampering.platform, row, 0, shifted);
    return true;
}

// Glyphs below the blank that the program never draws; the sliding board's arrows are drawn.
bool draw_a_control_byte(Tampering& tampering) {
    // Starts on an excluded value so that the loop runs at least once; 28 of the 32 bytes below
    // the blank can come out.
    std::uint8_t glyph = 0x10;
    while (glyph == 0x10 || glyph == 0x11 || glyph == 0x1E || glyph == 0x1F) {
        glyph = static_cast<std::uint8_t>(pick(tampering.random, 0x20));
    }
    const auto [row, column] = pick_cell(tampering.random, kWholeScreen);
    Cell cell = tampering.platform.buffer().cell(row, column);
    cell.glyph = glyph;
    draw(tampering.platform, row, column, std::span(&cell, 1));
    return true;
}

template <bool kInk>
bool change_a_colour(Tampering& tampering) {
    const auto [row, column] = pick_cell(tampering.random, kWholeScreen);
    Cell cell = tampering.platform.buffer().cell(row, column);
    if (kInk) {
        // Adds 1 to 15 modulo 16, which cannot give the old ink back: ink 7 with a pick of 14
        // becomes 22 % 16 = 6. The paper does the same with 1 to 7 modulo 8.
        cell.ink = static_cast<std::uint8_t>((cell.ink + 1 + pick(tampering.random, 15)) % 16);
    } else {
        cell.paper = static_cast<std::uint8_t>((cell.paper + 1 + pick(tampering.random, 7)) % 8);
    }
    draw(tampering.platform, row, column, std::span(&cell, 1));
    return true;
}

// Corruptions of the progress record, the speaker and the clock.

std::vector<std::size_t> places_where(bool chosen) {
    // Places count from 0, one below the problem's digit: for 12x45 the chosen places are {2} and
    // the open ones {0, 1, 3, 4}.
    std::vector<std::size_t> places;
    for (std::size_t place = 0; place < progress.size(); ++place) {
        if ((progress[place] == 'x') == chosen) {
            places.push_back(place);
        }
    }
    return places;
}

bool unmark_a_problem(Tampering& tampering) {
    const std::vector<std::size_t> chosen = places_where(true);
    if (chosen.empty()) {
        return false;
    }
    const std::size_t place = pick_from(tampering.random, chosen);
    // Puts the place's own digit back, so 12x45 turns into 12345: a well-formed record that is
    // wrong only because a choice has been undone.
    progress[place] = static_cast<char>('1' + place);
    return true;
}

bool put_a_stranger(Tampering& tampering) {
    const auto place = static_cast<std::size_t>(pick(tampering.random, static_cast<int>(progress.size())));
    char stranger = static_cast<char>('1' + place);
    // Skips the digit that belongs at this place. An x is never drawn, as it could pass for a
    // problem being chosen.
    while (stranger == static_cast<char>('1' + place)) {
        stranger = static_cast<char>('0' + pick(tampering.random, 10));
    }
    progress[place] = stranger;
    return true;
}

bool mark_two_at_once(Tampering& tampering) {
    std::vector<std::size_t> open = places_where(false);
    if (open.size() < 2) {
        return false;
    }
    // The shuffle makes the first two entries distinct random places; two separate picks could hit
    // the same one and mark a single problem.
    std::ranges::shuffle(open, tampering.random);
    progress[open[0]] = 'x';
    progress[open[1]] = 'x';
    return true;
}

// From 100 to 4099 Hz. It must not be 0, which in Tampering::stuck_hz means that no tone is stuck.
int pick_tone(std::mt19937& random) { return 100 + pick(random, 4000); }

bool sound_a_tone(Tampering& tampering) {
    tampering.platform.start(pick_tone(tampering.random));
    return true;
}

bool leave_a_tone_sounding(Tampering& tampering) {
    // With this set, the caller starts the tone again at later blocks where it has stopped, and
    // delays its judgement until the next key read.
    tampering.stuck_hz = pick_tone(tampering.random);
    tampering.platform.start(tampering.stuck_hz);
    return true;
}

bool wait_eleven_minutes(Tampering& tampering) {
    // 660,000 ms on the platform's own clock. The wait is itself a block, so the block callback is
    // entered again while this strike is still running.
    tampering.platform.wait_ms(11 * 60 * 1000);
    return true;
}

// The menu: an entry drawn again for a problem already chosen, or one left out.

constexpr std::array kEntries{"  1 - Travessia"sv,  "  2 - Divisao"sv,   "  3 - Conflito"sv, "  4 - Hanoi"sv,
                              "  5 - Transporte"sv, "  6 - Armadilha"sv, "  0 - abandonar"sv};

bool list_a_chosen_problem(Tampering& tampering) {
    const std::vector<std::size_t> chosen = places_where(true);
    if (chosen.empty()) {
        return false;
    }
    for (int row = 0; row < kDrawnRows; ++row) {
        if (reads_at(tampering.platform.buffer(), row, 0, tr(" PROBLEMAS DISPONIVEIS:"))) {
            // A place in the record is also the index of its entry, since the first five of
            // kEntries follow the problems in order. The row below the heading is empty in the
            // menu, so the extra entry covers no other.
            draw_text(tampering.platform, row + 1, 0, tr(kEntries[pick_from(tampering.random, chosen)]));
            return true;
        }
    }
    return false;
}

bool leave_out_an_entry(Tampering& tampering) {
    std::vector<std::pair<int, std::size_t>> listed;
    for (int row = 0; row < kDrawnRows; ++row) {
        for (std::size_t entry = 0; entry < kEntries.size(); ++entry) {
            if (row_reads(tampering.platform.buffer(), row, tr(kEntries[entry]))) {
                listed.emplace_back(row, entry);
            }
        }
    }
    if (listed.empty()) {
        return false;
    }
    // Copies the pair; the row is then blanked where it stands, which leaves a gap rather than
    // moving the entries below it up.
    const auto [row, entry] = pick_from(tampering.random, listed);
    blank(tampering.platform, row, 0, static_cast<int>(tr(kEntries[entry]).size()));
    return true;
}

// The river: each animal's label on either bank and its letter in the boat.

constexpr std::array kAnimalLabels{"RATO"sv, "GATO"sv, "CAO "sv};

struct Mark {
    int column;
    std::string_view text;
};

std::array<Mark, 3> marks_of(const ScreenBuffer& screen, std::size_t animal) {
    // The boat lies at one of two landings, and the one not recognised at column 21 is taken to be
    // at 46. For animal 2 the places are column 13, then 21 + 8 = 29 or 46 + 8 = 54 in the boat,
    // and column 74.
    const int landing = reads_at(screen, kSceneRow, 21, " \\__") ? 21 : 46;
    const std::string_view label = tr(kAnimalLabels[animal]);
    const int offset = 5 * static_cast<int>(animal);
    return {{{3 + offset, label},
             {landing + 4 + 2 * static_cast<int>(animal), label.substr(0, 1)},
             {64 + offset, label}}};
}

template <bool kAdded>
bool move_an_animal(Tampering& tampering) {
    const auto animal = static_cast<std::size_t>(pick(tampering.random, 3));
    std::vector<Mark> marks;
    for (const Mark& mark : marks_of(tampering.platform.buffer(), animal)) {
        // For an addition this keeps the places where the animal is not shown, for a removal those
        // where it is. An added animal thus stands in two places at once.
        if (reads_at(tampering.platform.buffer(), kSceneRow, mark.column, mark.text) != kAdded) {
            marks.push_back(mark);
        }
    }
    if (marks.empty()) {
        return false;
    }
    const Mark& mark = pick_from(tampering.random, marks);
    if (kAdded) {
        draw_text(tampering.platform, kSceneRow, mark.column, mark.text);
    } else {
        blank(tampering.platform, kSceneRow, mark.column, static_cast<int>(mark.text.size()));
    }
    return true;
}

// The vessels: a level of whisky poured in over the top one, or the top one emptied.

struct Vessel {
    // The column of the vessel's left wall; the whisky begins one column further on.
    int left;
    int capacity;
};
constexpr std::array kVessels{Vessel{1, 8}, Vessel{27, 5}, Vessel{53, 3}};
constexpr int kVesselBottomRow = 13;
constexpr std::string_view kWhiskyLevel = "#################";

// Counts full levels upwards from row 12 and stops at the first one that is not full, or at the
// capacity, so the rows above a small vessel are not read.
int whisky_in(const ScreenBuffer& screen, const Vessel& vessel) {
    int content = 0;
    while (content < vessel.capacity &&
           reads_at(screen, kVesselBottomRow - 1 - content, vessel.left + 1, kWhiskyLevel)) {
        ++content;
    }
    return content;
}

template <bool kPouredIn>
bool change_the_whisky(Tampering& tampering) {
    std::vector<Vessel> vessels;
    for (const Vessel& vessel : kVessels) {
        const int content = whisky_in(tampering.platform.buffer(), vessel);
        // Only a vessel with room can take more and only one with whisky can lose some; otherwise
        // the row computed below would lie above the vessel or on its bottom.
        if (kPouredIn ? content < vessel.capacity : content > 0) {
            vessels.push_back(vessel);
        }
    }
    if (vessels.empty()) {
        return false;
    }
    const Vessel& vessel = pick_from(tampering.random, vessels);
    const int content = whisky_in(tampering.platform.buffer(), vessel);
    // With three levels in rows 12 to 10, pouring in draws at 13 - 4 = 9 and taking out clears 13
    // - 3 = 10.
    const int row = kVesselBottomRow - (kPouredIn ? content + 1 : content);
    // The blank string is a temporary seen through a string_view; it lives until draw_text
    // returns, so it must not be moved into a view of its own.
    draw_text(tampering.platform, row, vessel.left + 1,
              kPouredIn ? kWhiskyLevel : std::string(kWhiskyLevel.size(), ' '));
    return true;
}

// The queue and the stock: an animal named at the queue's end, or in the stock again, or one
// of them erased.

struct Kind {
    std::string_view name;
    int stock_column;
    std::string_view queue_name;
};
constexpr int kPerKind = 3;

// The stock row holds each name after its blanks, one after the other.
std::array<Kind, 4> kinds_shown() {
    constexpr std::array kStockNames{"     CAO"sv, "     GATO"sv, "     PASSARO"sv, "     MINHOCA"sv};
    constexpr std::array kQueueNames{"CAO-"sv, "GATO-"sv, "PASSARO-"sv, "MINHOCA-"sv};
    std::array<Kind, 4> kinds{};
    int column = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        // Names start where the blanks before them end, and the widths add up: in Portuguese CAO
        // is at column 5, then GATO at 8 + 5 = 13, PASSARO at 17 + 5 = 22 and MINHOCA at 29 + 5 =
        // 34. Measuring the translated text keeps this right in other languages.
        const std::string_view spaced = tr(kStockNames[k]);
        const std::size_t gap = spaced.find_first_not_of(' ');
        kinds[k] = {spaced.substr(gap), column + static_cast<int>(gap), tr(kQueueNames[k])};
        column += static_cast<int>(spaced.size());
    }
    return kinds;
}

// The columns where the names of the queue end, from its start.
std::vector<int> queue_ends(const ScreenBuffer& screen) {
    // The leading 0 makes an empty queue give {0}, while CAO-GATO- gives {0, 4, 9}. A pass of the
    // loop takes one name at most, and a pass without a match ends it.
    std::vector<int> ends{0};
    for (bool named = true; named;) {
        named = false;
        for (const Kind& kind : kinds_shown()) {
            if (!named && reads_at(screen, kQueueRow, ends.back(), kind.queue_name)) {
                ends.push_back(ends.back() + static_cast<int>(kind.queue_name.size()));
                named = true;
            }
        }
    }
    return ends;
}

int in_stock(const ScreenBuffer& screen, const Kind& kind) {
    int left = 0;
    for (int row = kStockTop; row < kStockTop + kPerKind; ++row) {
        left += reads_at(screen, row, kind.stock_column, kind.name) ? 1 : 0;
    }
    return left;
}

bool change_the_queue(Tampering& tampering, bool added) {
    const std::vector<int> ends = queue_ends(tampering.platform.buffer());
    if (added) {
        const std::string_view name =
            kinds_shown()[static_cast<std::size_t>(pick(tampering.random, 4))].queue_name;
        // A name that overran the row would spill out of it. Three of each kind already take 3 *
        // (4 + 5 + 8 + 8) = 75 columns in Portuguese, so a long name may find no room.
        if (ends.back() + static_cast<int>(name.size()) > kScreenColumns) {
            return false;
        }
        draw_text(tampering.platform, kQueueRow, ends.back(), name);
        return true;
    }
    if (ends.size() < 2) {
        return false;
    }
    // The last name lies between the last two ends: for {0, 4, 9} this blanks five columns from
    // column 4.
    blank(tampering.platform, kQueueRow, ends[ends.size() - 2], ends.back() - ends[ends.size() - 2]);
    return true;
}

// The names left in stock stand on the lowest rows.
bool change_the_stock(Tampering& tampering, bool added) {
    std::vector<Kind> kinds;
    for (const Kind& kind : kinds_shown()) {
        const int left = in_stock(tampering.platform.buffer(), kind);
        if (added ? left < kPerKind : left > 0) {
            kinds.push_back(kind);
        }
    }
    if (kinds.empty()) {
        return false;
    }
    const Kind& kind = pick_from(tampering.random, kinds);
    // With two names left they stand in rows 11 and 12, so the top is 10 + 3 - 2 = 11: adding
    // draws in row 10, removing clears row 11. With none left the top is 13 and a name goes to row
    // 12.
    const int top_of_stock = kStockTop + kPerKind - in_stock(tampering.platform.buffer(), kind);
    if (added) {
        draw_text(tampering.platform, top_of_stock - 1, kind.stock_column, kind.name);
    } else {
        blank(tampering.platform, top_of_stock, kind.stock_column, static_cast<int>(kind.name.size()));
    }
    return true;
}

template <bool kAdded>
bool change_an_animal(Tampering& tampering) {
    // The coin decides which place is tried first. The || falls back to the other only when the
    // first had nothing to change, so one strike never alters both.
    if (pick(tampering.random, 2) == 0) {
        return change_the_queue(tampering, kAdded) || change_the_stock(tampering, kAdded);
    }
    return change_the_stock(tampering, kAdded) || change_the_queue(tampering, kAdded);
}

// The poles: a disc drawn again on top of a pole, or a pole's top disc erased.

constexpr std::array kPoleLefts{1, 27, 53};
constexpr int kLowestLevelRow = 13;
constexpr int kLevels = 10;
constexpr int kPictureWidth = 19;
constexpr std::uint8_t kPoleGlyph = 0xB3;

// Looks at the middle column of the picture, left + 9, where a bare level shows the pole itself;
// another glyph there counts as a disc. The count stops at ten, the top level in row 4.
int discs_on(const ScreenBuffer& screen, int left) {
    int height = 0;
    while (height < kLevels &&
           screen.cell(kLowestLevelRow - height, left + kLevels - 1).glyph != kPoleGlyph) {
        ++height;
    }
    return height;
}

bool add_a_disc(Tampering& tampering) {
    const ScreenBuffer& screen = tampering.platform.buffer();
    std::vector<std::pair<int, int>> discs;  // row and pole column
    std::vector<int> poles_with_room;
    for (const int left : kPoleLefts) {
        const int height = discs_on(screen, left);
        for (int level = 0; level < height; ++level) {
            discs.emplace_back(kLowestLevelRow - level, left);
        }
        // A disc on a full pole would be drawn in row 3, above the levels.
        if (height < kLevels) {
            poles_with_room.push_back(left);
        }
    }
    if (discs.empty() || poles_with_room.empty()) {
        return false;
    }
    // Copies a random disc, not only a top one, so the copy may also rest on a smaller disc.
    // Unlike draw_text(), draw() brings the disc's own colours along.
    const auto [row, left] = pick_from(tampering.random, discs);
    const auto picture = screen.row_cells(row).subspan(static_cast<std::size_t>(left), kPictureWidth);
    const std::vector<Cell> disc(picture.begin(), picture.end());
    const int target = pick_from(tampering.random, poles_with_room);
    draw(tampering.platform, kLowestLevelRow - discs_on(screen, target), target, disc);
    return true;
}

bool remove_a_disc(Tampering& tampering) {
    std::vector<int> poles;
    for (const int left : kPoleLefts) {
        if (discs_on(tampering.platform.buffer(), left) > 0) {
            poles.push_back(left);
        }
    }
    if (poles.empty()) {
        return false;
    }
    const int left = pick_from(tampering.random, poles);
    std::string bare_level(kPictureWidth, ' ');
    // The pole shows again in the middle, so the level looks like a proper empty one and only the
    // number of discs is wrong.
    bare_level[kLevels - 1] = static_cast<char>(kPoleGlyph);
    // The top disc of a pole with two lies in row 13 + 1 - 2 = 12.
    draw_text(tampering.platform, kLowestLevelRow + 1 - discs_on(tampering.platform.buffer(), left), left,
              bare_level);
    return true;
}

// The sliding board: a small piece drawn in an empty cell, or a small free piece erased.

constexpr int kBoardRows = 4;
constexpr int kBoardColumns = 5;
constexpr int cell_top(int row) { return 4 * row - 1; }
constexpr int cell_left(int column) { return 8 * column + 11; }
constexpr int kCellHeight = 4;

// Matches the first line, the two middle lines and the last line of a cell, so only a piece with
// its whole border inside one cell is found.
bool board_cell_is(const ScreenBuffer& screen, int row, int column, std::string_view top,
                   std::string_view middle, std::string_view bottom) {
    const int first = cell_top(row);
    bool shown = reads_at(screen, first, cell_left(column), top) &&
                 reads_at(screen, first + kCellHeight - 1, cell_left(column), bottom);
    for (int line = first + 1; line < first + kCellHeight - 1; ++line) {
        shown = shown && reads_at(screen, line, cell_left(column), middle);
    }
    return shown;
}

// This and the three piece lines are eight glyphs wide, the step of cell_left(), so drawing one
// covers exactly one cell's width.
constexpr std::string_view kEmptyLine = "        ";
constexpr std::string_view kPieceTop = "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF";
constexpr std::string_view kPieceSide = "\xB3      \xB3";
constexpr std::string_view kPieceBottom = "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9";

template <bool kAdded>
bool change_a_piece(Tampering& tampering) {
    // Looks for the opposite of what is drawn: blank cells to put a piece in, or whole small
    // pieces to erase.
    const std::array<std::string_view, 3> sought = kAdded ? std::array{kEmptyLine, kEmptyLine, kEmptyLine}
                                                          : std::array{kPieceTop, kPieceSide, kPieceBottom};
    std::vector<std::pair<int, int>> cells;
    for (int row = 1; row <= kBoardRows; ++row) {
        for (int column = 1; column <= kBoardColumns; ++column) {
            if (board_cell_is(tampering.platform.buffer(), row, column, sought[0], sought[1], sought[2])) {
                cells.emplace_back(row, column);
            }
        }
    }
    if (cells.empty()) {
        return false;
    }
    const auto [row, column] = pick_from(tampering.random, cells);
    for (int line = 0; line < kCellHeight; ++line) {
        const std::string_view drawn = !kAdded                   ? kEmptyLine
                                       : line == 0               ? kPieceTop
                                       : line == kCellHeight - 1 ? kPieceBottom
                                                                 : kPieceSide;
        draw_text(tampering.platform, cell_top(row) + line, cell_left(column), drawn);
    }
    return true;
}

// The second text must equal the name of a state check, as the test compares it with the rule that
// reports. The first may repeat between rules, so an entry is identified by both.
constexpr std::array kCorruptions{
    Corruption{"a control byte drawn", "screen", anywhere, draw_a_control_byte},
    Corruption{"an ink with the colours off", "screen", with_colours_off, change_a_colour<true>},
    Corruption{"a paper with the colours off", "screen", with_colours_off, change_a_colour<false>},
    Corruption{"a chosen problem unmarked", "progress", anywhere, unmark_a_problem},
    Corruption{"a stranger in the record", "progress", anywhere, put_a_stranger},
    Corruption{"two problems marked at once", "progress", anywhere, mark_two_at_once},
    Corruption{"a tone with the sound off", "speaker", at_menu_without_sound, sound_a_tone},
    Corruption{"a tone left sounding", "silent key read", at_menu_with_sound, leave_a_tone_sounding},
    Corruption{"a wait of eleven minutes", "clock", anywhere, wait_eleven_minutes},
    Corruption{"a cell's glyph", "menu", at_menu, change_a_glyph<kWholeScreen>},
    Corruption{"a row moved", "menu", at_menu, move_a_row<kWholeScreen>},
    Corruption{"a chosen problem listed", "menu", at_menu, list_a_chosen_problem},
    Corruption{"an entry left out", "menu", at_menu, leave_out_an_entry},
    Corruption{"a cell's glyph", "travessia", in_travessia, change_a_glyph<kRiverScene>},
    Corruption{"a row moved", "travessia", in_travessia, move_a_row<kRiverScene>},
    Corruption{"an animal added", "travessia", in_travessia, move_an_animal<true>},
    Corruption{"an animal removed", "travessia", in_travessia, move_an_animal<false>},
    Corruption{"a cell's glyph", "divisao", in_divisao, change_a_glyph<kVesselLevels>},
    Corruption{"a row moved", "divisao", in_divisao, move_a_row<kVesselLevels>},
    Corruption{"whisky poured in", "divisao", in_divisao, change_the_whisky<true>},
    Corruption{"whisky taken out", "divisao", in_divisao, change_the_whisky<false>},
    Corruption{"a cell's glyph", "conflito", in_conflito, change_a_glyph<kQueueAndStock>},
    Corruption{"a row moved", "conflito", in_conflito, move_a_row<kQueueAndStock>},
    Corruption{"an animal added", "conflito", in_conflito, change_an_animal<true>},
    Corruption{"an animal removed", "conflito", in_conflito, change_an_animal<false>},
    Corruption{"a cell's glyph", "hanoi", in_hanoi, change_a_glyph<kPoleLevels>},
    Corruption{"a row moved", "hanoi", in_hanoi, move_a_row<kPoleLevels>},
    Corruption{"a disc added", "hanoi", in_hanoi, add_a_disc},
    Corruption{"a disc removed", "hanoi", in_hanoi, remove_a_disc},
    Corruption{"a cell's glyph", "transporte", in_transporte, change_a_glyph<kBoard>},
    Corruption{"a row moved", "transporte", in_transporte, move_a_row<kBoard>},
    Corruption{"a piece added", "transporte", in_transporte, change_a_piece<true>},
    Corruption{"a piece removed", "transporte", in_transporte, change_a_piece<false>},
};

}  // namespace

// The table has static storage, so callers may keep the span and pointers to its entries.
std::span<const Corruption> corruptions() { return kCorruptions; }

}  // namespace crendox
