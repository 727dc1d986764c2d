/*
 * Plays the disc puzzle in repeated attempts: the legend, the number of discs, a fresh tower on
 * pole 1, then moves until pole 2 or 3 holds all the discs or the attempt is lost. Each turn
 * passes through state_: ask_move sets the two poles, check_move rules on them, and perform_move
 * changes the stacks, animates and counts. The retry flag drives both loops; set_up_hanoi_attempt
 * clears it, and abandoning, passing the move limit or failing the final judgement raises it
 * again.
 */
#include "problems/hanoi/hanoi.h"

#include <algorithm>
#include <cstdint>

#include "console/console.h"
#include "console/language.h"
#include "console/sound.h"
#include "console/typewriter.h"

namespace crendox {

namespace {

constexpr int kFewestDiscsToPass = 6;
constexpr int kTransitRow = 3;
constexpr int kBaseRow = 14;
constexpr int kPromptRow = 16;
constexpr int kPromptWidth = 28;
constexpr int kPoleInk = 9;
constexpr int kDiscInk = 2;
constexpr int kTextInk = 7;

// Neighbouring poles are 26 columns apart, 19 for a picture and 7 for the base between. The
// distance has to stay even, because animate_move travels sideways in steps of two and must land
// exactly on the target.
constexpr std::array<int, kPoleCount + 1> kPoleColumns{0, 1, 27, 53};

// Each picture is 19 cells with the pole, or the disc's digit, on the tenth.
// clang-format off
constexpr std::array<std::string_view, kLevelCount + 1> kDiscPictures{
    "         \xB3         ",
    "         \xDF         ",
    "        \xDF" "2\xDF        ",
    "       \xDF\xDF" "3\xDF\xDF       ",
    "      \xDF\xDF\xDF" "4\xDF\xDF\xDF      ",
    "     \xDF\xDF\xDF\xDF" "5\xDF\xDF\xDF\xDF     ",
    "    \xDF\xDF\xDF\xDF\xDF" "6\xDF\xDF\xDF\xDF\xDF    ",
    "   \xDF\xDF\xDF\xDF\xDF\xDF" "7\xDF\xDF\xDF\xDF\xDF\xDF   ",
    "  \xDF\xDF\xDF\xDF\xDF\xDF\xDF" "8\xDF\xDF\xDF\xDF\xDF\xDF\xDF  ",
    " \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF" "9\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF ",
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF" "0\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF",
};
// clang-format on

constexpr std::string_view kBaseUnderPole =
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD";
constexpr std::string_view kBaseBetweenPoles = "\xCD\xCD\xCD\xCD\xCD\xCD\xCD";

constexpr std::array<std::string_view, 10> kLegend{
    pt("     > No grande templo de BENARES, na INDIA, debaixo da cupula que  assinala #"),
    pt("o centro do mundo, existe uma placa de bronze  na qual estao fixas  3 agulhas #"),
    pt("de diamante  com pouco mais  do que um pe' de altura  e a espessura  do corpo #"),
    pt("de uma abelha. #"),
    pt("       Ao criar o mundo, DEUS enfiou, numa destas agulhas, 64 discos de ouro. #"),
    pt("       ESTA E' A TORRE DE BRAMA! #"),
    pt("       Dia e noite, os sacerdotes ocupam-se na transferencia dos discos dessa #"),
    pt("agulha para uma das outras conforme as leis impostas por BRAMA. #"),
    pt("       Quando a torre tiver assim sido transferida para outra agulha, desfar- #"),
    pt("-se-a' em po' com o templo e os BRAMANES e sera' chegado O FIM DO MUNDO. #"),
};

constexpr std::string_view kTooManyMoves =
    pt("        #######*****===-- DEMASIADOS MOVIMENTOS --===*****#######");
constexpr std::string_view kTooFewDiscs =
    pt("        #######*****===-- DISCOS INSUFICIENTES --===*****#######");
// The words stand one column further right after the running limit than after the judgement.
constexpr std::string_view kTryAgainAtTheLimit = pt("                             tenta novamente  ");
constexpr std::string_view kTryAgain = pt("                            tenta novamente  ");
constexpr std::string_view kFromPrompt = pt("MOVER DA PILHA NUMERO...");
// The second prompt names the pole chosen first between its opening and its end.
constexpr std::string_view kToOpening = pt("DE ");
constexpr std::string_view kToPrompt = pt(" PARA A PILHA NUMERO...");
constexpr std::string_view kMinimumLabel = pt("movimentos minimos: ");
constexpr std::string_view kCountLabel = pt("movimento  actual : ");

// Puts `sound_on` to a page's own setting and back, also when the break key leaves the page early.
class SoundSwitchedFor {
public:
    // The initialiser saves the current setting before the body overwrites it.
    explicit SoundSwitchedFor(bool during) : kept_(sound_on) { sound_on = during; }
    ~SoundSwitchedFor() { sound_on = kept_; }
    // A copy or a moved-from object would restore the setting a second time, at the wrong moment,
    // so neither is allowed.
    SoundSwitchedFor(const SoundSwitchedFor&) = delete;
    SoundSwitchedFor& operator=(const SoundSwitchedFor&) = delete;
    SoundSwitchedFor(SoundSwitchedFor&&) = delete;
    SoundSwitchedFor& operator=(SoundSwitchedFor&&) = delete;

private:
    bool kept_;
};

// The blanks that erase the move prompts: 28, or more where a language's prompt is longer.
int prompt_erasure() {
    // The extra 1 is the pole digit between the two parts. As worded here that gives 3 + 1 + 23 =
    // 27 and the first prompt has 24, so the minimum of 28 decides.
    const std::size_t to_prompt = tr(kToOpening).size() + 1 + tr(kToPrompt).size();
    return std::max({kPromptWidth, static_cast<int>(tr(kFromPrompt).size()), static_cast<int>(to_prompt)});
}

// Ten discs with the limit's extra 1 make 11 the largest exponent, and 2048 fits an int easily.
int whole_power_of_two(int exponent) { return static_cast<int>(power(2, exponent)); }

// An outcome banner on row 16 and its "tenta novamente" line below.
void show_try_again(std::string_view banner, std::string_view try_again) {
    goto_cell(kPromptRow, 0);
    write(tr(banner));
    line_break();
    write(tr(try_again));
}

}  // namespace

void Hanoi::play() {
    state_.retry = true;
    // The first legend page keeps the sound setting found on entry; the pages of later attempts
    // are silent, because the flag is dropped once the page has been shown.
    state_.legend_sound = sound_on;
    while (state_.retry) {
        show_hanoi_legend();
        state_.legend_sound = false;
        ask_disc_count();
        clear_screen();
        set_up_hanoi_attempt();
        for (int pole = 1; pole <= kPoleCount; ++pole) {
            draw_pole(pole);
        }
        do {
            ask_move();
            check_move();
            if (state_.move_legal) {
                perform_move();
            }
        } while (!tower_complete() && !state_.retry);
        // A tower finished by the very move that passes the limit has already been refused in
        // perform_move, so it is not judged again.
        if (!state_.retry) {
            judge_tower();
        }
    }
    show_hanoi_success();
}

bool Hanoi::tower_complete() const {
    // Pole 1 is left out because it holds the whole tower at the start. Comparing heights is
    // enough, since check_move never lets a disc lie on a smaller one.
    return state_.pole_height[2] == state_.disc_count || state_.pole_height[3] == state_.disc_count;
}

// Meaningful only for a pole with at least one disc; callers rule out height 0 first.
int Hanoi::top_disc(int pole) const { return state_.pole_discs[pole][state_.pole_height[pole]]; }

void Hanoi::ask_disc_count() {
    // The hint on row 18 is written before the prompt on row 17, so that the cursor waits behind
    // the prompt. The legend page has no key wait of its own; this question holds it on screen.
    goto_cell(18, 1);
    write(tr("para passar este problema, o numero de discos deve ser pelo menos "));
    write_number(kFewestDiscsToPass);
    std::uint8_t key = 0;
    do {
        goto_cell(17, 1);
        write(tr("NUMERO DE DISCOS = "));
        key = get_key();
    } while (key < '0' || key > '9');
    // Ten discs do not fit one digit, so '0' stands for 10 and the count is always 1 to 10.
    state_.disc_count = key == '0' ? kLevelCount : key - '0';
}

void Hanoi::set_up_hanoi_attempt() {
    state_.retry = false;
    state_.pole_column = kPoleColumns;
    state_.disc_picture = kDiscPictures;
    const int n = state_.disc_count;
    // All ten levels are written, because an earlier attempt may have used more discs. With n = 3,
    // pole 1 gets sizes 3, 2, 1 from the bottom and 0 above.
    for (int level = 1; level <= kLevelCount; ++level) {
        state_.pole_discs[1][level] = level <= n ? n + 1 - level : 0;
        state_.pole_discs[2][level] = 0;
        state_.pole_discs[3][level] = 0;
    }
    state_.pole_height = {0, n, 0, 0};
    state_.move_count = 0;
    // The scene prints the minimum and the move count and uses the pole columns, so it comes after
    // they are set.
    draw_hanoi_scene();
}

void Hanoi::ask_move() {
    std::uint8_t key = 0;
    do {
        goto_cell(kPromptRow, 1);
        write(tr(kFromPrompt));
        key = get_key();
        if (key == kEscapeKey) {
            key = '0';
        }
    } while (key < '0' || key > '3');
    state_.move_from = key - '0';
    if (state_.move_from == 0) {
        state_.retry = true;
    }
    // Abandoning is possible only at the first prompt; the second accepts just 1 to 3.
    if (!state_.retry) {
        do {
            goto_cell(kPromptRow, 1);
            write(tr(kToOpening));
            write_number(state_.move_from);
            write(tr(kToPrompt));
            key = get_key();
        } while (key < '1' || key > '3');
        state_.move_to = key - '0';
    }
    if (state_.retry) {
        // Pole 1 onto itself: check_move refuses it and nothing is moved.
        state_.move_from = 1;
        state_.move_to = 1;
    }
    goto_cell(kPromptRow, 1);
    write_repeated(' ', prompt_erasure());
}

void Hanoi::check_move() {
    const int from = state_.move_from;
    const int to = state_.move_to;
    // The height tests come first, so top_disc is compared only when both poles hold a disc. Sizes
    // are unique, which makes "not smaller" the same as "larger".
    const bool refused = from == to || state_.pole_height[from] == 0 ||
                         (state_.pole_height[to] != 0 && top_disc(from) >= top_disc(to));
    state_.move_legal = !refused;
}

void Hanoi::perform_move() {
    const int from = state_.move_from;
    const int to = state_.move_to;
    // The order matters: the source height must still point at the moving disc while it is copied
    // and its slot cleared. For the first move of a three-disc tower to pole 2, level 3 of pole 1
    // goes to level 1 of pole 2, and pole 1 drops to height 2.
    state_.pole_height[to] += 1;
    state_.pole_discs[to][state_.pole_height[to]] = top_disc(from);
    state_.pole_discs[from][state_.pole_height[from]] = 0;
    state_.pole_height[from] -= 1;
    animate_move();
    state_.move_count += 1;
    show_move_count();
    // Six discs allow 2^7 = 128 moves, so the 129th ends the attempt. This only stops endless
    // play; judge_tower asks for far fewer.
    if (state_.move_count > whole_power_of_two(state_.disc_count + 1)) {
        show_try_again(kTooManyMoves, kTryAgainAtTheLimit);
        wait_key();
        state_.retry = true;
    }
}

void Hanoi::judge_tower() {
    const bool too_few_discs = state_.disc_count < kFewestDiscsToPass;
    // Passing takes the minimum itself: 63 moves for six discs, with 64 already refused. Five
    // discs fail even when solved in 31, and the message then names the discs, not the moves.
    if (!too_few_discs && state_.move_count <= whole_power_of_two(state_.disc_count) - 1) {
        return;
    }
    state_.retry = true;
    show_try_again(too_few_discs ? kTooFewDiscs : kTooManyMoves, kTryAgain);
    wait_key();
    wait_key();
}

void Hanoi::show_hanoi_success() {
    goto_cell(kPromptRow, 0);
    write(tr("              #######*****===-- PARABENS! --===*****#######"));
    line_break();
    write_repeated(' ', 31);
    line_break();
    victory_tune();
    wait_key();
}

void Hanoi::show_hanoi_legend() const {
    const SoundSwitchedFor page_sound(state_.legend_sound);
    set_paper(0);
    clear_screen();
    goto_cell(23, 0);
    set_ink(2);
    type_line(tr("     > HANOI #"));
    new_lines(2);
    set_ink(7);
    for (const std::string_view line : kLegend) {
        type_line(tr(line));
    }
    new_lines(1);
    set_ink(7);
    type_line(tr("     > Move the discs to another pole. #"));
    new_lines(9);
    set_ink(2);
}

void Hanoi::draw_hanoi_scene() const {
    // Three base parts of 19 and two of 7 make one line of 71 cells, with each marked tenth cell
    // under its pole.
    goto_cell(kBaseRow, state_.pole_column[1]);
    set_ink(kPoleInk);
    write(kBaseUnderPole);
    write(kBaseBetweenPoles);
    write(kBaseUnderPole);
    write(kBaseBetweenPoles);
    write(kBaseUnderPole);
    set_ink(kTextInk);
    goto_cell(0, 0);
    write(tr(kMinimumLabel));
    write_number(whole_power_of_two(state_.disc_count) - 1);
    goto_cell(1, 0);
    write(tr(kCountLabel));
    write_number(state_.move_count);
    // The help bar has its own colours; blanks across the row come first so that the paper covers
    // all of it.
    set_ink(2);
    set_paper(1);
    goto_cell(23, 0);
    write_repeated(' ', 80);
    goto_cell(23, 0);
    write(tr("   1,2,3 - MOVER    ESC - ABORTAR"));
    set_paper(0);
}

// Bare pole levels are light blue, discs green.
void Hanoi::draw_level(int row, int column, int disc) const {
    goto_cell(row, column);
    set_ink(disc == 0 ? kPoleInk : kDiscInk);
    write(state_.disc_picture[disc]);
}

void Hanoi::draw_pole(int pole) const {
    for (int level = 1; level <= kLevelCount; ++level) {
        // Empty levels hold 0, whose picture is the bare pole, so one loop draws both discs and
        // pole.
        draw_level(kBaseRow - level, state_.pole_column[pole], state_.pole_discs[pole][level]);
    }
    set_ink(kTextInk);
}

// Called after the state has changed: the disc is already on top of the destination pole.
void Hanoi::animate_move() const {
    const int disc = top_disc(state_.move_to);
    const int from_column = state_.pole_column[state_.move_from];
    const int to_column = state_.pole_column[state_.move_to];
    // The source height is already one lower, so the disc is still shown on row kBaseRow - 1 -
    // height and the climb starts one row above. Taking the top of three discs leaves height 2:
    // the disc stands on row 11 and the first step draws row 10.
    for (int row = kBaseRow - 2 - state_.pole_height[state_.move_from]; row >= kTransitRow; --row) {
        draw_level(row, from_column, disc);
        draw_level(row + 1, from_column, 0);
        set_ink(kTextInk);
    }
    const int step = state_.move_from < state_.move_to ? 2 : -2;
    // The leading blank puts the picture one column right of `column`, hence the - 1 at both ends.
    // From pole 1 to pole 2, `column` runs 0, 2, up to 26, and the disc ends at column 27.
    for (int column = from_column - 1; step > 0 ? column <= to_column - 1 : column >= to_column - 1;
         column += step) {
        goto_cell(kTransitRow, column);
        set_ink(kDiscInk);
        write_char(' ');
        write(state_.disc_picture[disc]);
        set_ink(kTextInk);
    }
    // The last row is the disc's own level: height 1 ends on row 13. Even a full pole of ten ends
    // on row 4, so the disc always comes down from the transit row.
    for (int row = kTransitRow + 1; row <= kBaseRow - state_.pole_height[state_.move_to]; ++row) {
        draw_level(row, to_column, disc);
        draw_level(row - 1, to_column, 0);
        set_ink(kTextInk);
    }
}

void Hanoi::show_move_count() const {
    goto_cell(1, 0);
    write(tr(kCountLabel));
    // The count only grows within an attempt, so the new number covers the old one without
    // erasing.
    write_number(state_.move_count);
}

void play_hanoi() {
    Hanoi hanoi;
    hanoi.play();
}

}  // namespace crendox
