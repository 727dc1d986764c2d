/*
 * Runs the pouring puzzle as a loop of attempts: the instruction page, fresh vessels, then a
 * question, a check and a pour until vessels 1 and 2 hold 4 each. The steps talk to one another
 * through state_: ask_move leaves the two vessel numbers, check_move turns them into move_valid,
 * and pour relies on that verdict. Raising the again flag ends an attempt and starts the next, so
 * set_up_vessels has to clear it before the first question.
 */
#include "problems/divisao/divisao.h"

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/sound.h"

namespace crendox {

namespace {

constexpr int kQuestionRow = 15;
constexpr int kQuestionColumn = 1;
constexpr int kCounterRow = 1;
constexpr int kHalf = 4;

constexpr std::string_view kFromQuestion = pt("MOVER DO RECIPIENTE NUMERO...");
constexpr std::string_view kToQuestion = pt(" PARA O RECIPIENTE NUMERO...");
constexpr std::string_view kTooManyMoves =
    pt("       #######*****===-- DEMASIADOS MOVIMENTOS --===*****#######");
constexpr std::string_view kNoCreditLeft = pt("                 nao tens mais credito: tenta novamente  ");
constexpr std::string_view kTryAgain = pt("                            tenta novamente  ");
constexpr std::string_view kSuccess =
    pt("        #######*****===-- PARABENS! CONSEGUISTE! --===*****#######");
// As worded here, the longer question with "DE " and a digit in front takes 3 + 1 + 28 = 32 cells,
// so 34 blanks wipe either one.
constexpr int kQuestionWidth = 34;
constexpr int kSecondLineClearing = 33;

void show_too_many_moves(std::string_view second_line) {
    goto_cell(kQuestionRow, 0);
    write(tr(kTooManyMoves));
    line_break();
    write(tr(second_line));
    wait_key();
}

// ESC counts as '0', the abandon key; any other key outside '0' to '3' asks again.
int ask_from_vessel() {
    for (;;) {
        goto_cell(kQuestionRow, kQuestionColumn);
        write(tr(kFromQuestion));
        std::uint8_t key = get_key();
        if (key == kEscapeKey) {
            key = '0';
        }
        if (key >= '0' && key <= '3') {
            return key - '0';
        }
    }
}

// Only '1' to '3' answer: once the source is chosen, ESC and '0' no longer abandon.
int ask_to_vessel(int from_vessel) {
    for (;;) {
        goto_cell(kQuestionRow, kQuestionColumn);
        write(tr("DE "));
        write_number(from_vessel);
        write(tr(kToQuestion));
        const std::uint8_t key = get_key();
        if (key >= '1' && key <= '3') {
            return key - '0';
        }
    }
}

}  // namespace

void Divisao::play() {
    state_.again = true;
    while (state_.again) {
        show_divisao_page();
        clear_screen();
        set_up_vessels();
        for (int vessel = 1; vessel <= kVessels; ++vessel) {
            draw_vessel(vessel);
        }
        do {
            ask_move();
            check_move();
            if (state_.move_valid) {
                pour();
            }
        } while (!is_divided() && !state_.again);
        // The pour that completes the division may also use up the credit; again is then already
        // true and the attempt stays lost.
        if (!state_.again) {
            check_move_allowance();
        }
    }
    show_divisao_success();
}

// The contents add up to 8, so 4 and 4 here mean that vessel 3 is empty.
bool Divisao::is_divided() const { return state_.content_of(1) == kHalf && state_.content_of(2) == kHalf; }

// ESC or '0' at the first question abandons the attempt, and the move that follows is ignored.
void Divisao::ask_move() {
    state_.from_vessel = ask_from_vessel();
    if (state_.from_vessel == 0) {
        state_.again = true;
    }
    if (!state_.again) {
        state_.to_vessel = ask_to_vessel(state_.from_vessel);
    }
    // Vessel 1 onto itself is refused by check_move, so an abandoned attempt reaches the loop test
    // without a pour.
    if (state_.again) {
        state_.from_vessel = 1;
        state_.to_vessel = 1;
    }
    goto_cell(kQuestionRow, kQuestionColumn);
    write_repeated(' ', kQuestionWidth);
}

// A pour into a full vessel is valid and counted, though it moves nothing.
void Divisao::check_move() {
    state_.move_valid = state_.from_vessel != state_.to_vessel && state_.content_of(state_.from_vessel) != 0;
}

void Divisao::pour() {
    int& source = state_.content_of(state_.from_vessel);
    int& destination = state_.content_of(state_.to_vessel);
    const int room = state_.capacity_of(state_.to_vessel) - destination;
    // The smaller of room and source moves, so nothing overflows or goes negative. From 8, 0, 0,
    // pouring 1 into 2 has room 5 and moves 5, leaving 3, 5, 0; pouring 2 into 3 then moves 3,
    // leaving 3, 2, 3.
    const int amount = room > source ? source : room;
    destination += amount;
    source -= amount;
    draw_vessel(state_.to_vessel);
    draw_vessel(state_.from_vessel);
    ++state_.moves;
    goto_cell(kCounterRow, 0);
    write(tr(kMoveCounterLabel));
    write_number(state_.moves);
    // The sixteenth pour is the first to pass this limit.
    if (state_.moves > kCreditMoves) {
        show_too_many_moves(kNoCreditLeft);
        state_.again = true;
    }
}

// Only a solution with more than the allowed moves is refused; a quick one passes silently.
void Divisao::check_move_allowance() {
    // Counts 9 to 15 are refused here, while 8 still passes.
    if (state_.moves > kAllowedMoves) {
        state_.again = true;
        show_too_many_moves(kTryAgain);
    }
}

void Divisao::show_divisao_success() {
    goto_cell(kQuestionRow, 0);
    write(tr(kSuccess));
    line_break();
    write_repeated(' ', kSecondLineClearing);
    line_break();
    victory_tune();
    wait_key();
}

void play_divisao() {
    Divisao divisao;
    divisao.play();
}

}  // namespace crendox
