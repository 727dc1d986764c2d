#include "problems/conflito/conflito.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/language.h"
#include "console/sound.h"
#include "console/typewriter.h"

namespace crendox {

namespace {

struct KindNames {
    std::string_view in_stock;  // with the blanks that space the stock rows
    std::string_view in_queue;
};

constexpr std::array<KindNames, kKinds> kNames{{
    {pt("     CAO"), pt("CAO-")},
    {pt("     GATO"), pt("GATO-")},
    {pt("     PASSARO"), pt("PASSARO-")},
    {pt("     MINHOCA"), pt("MINHOCA-")},
}};

[[nodiscard]] std::string_view stock_name(int kind) {
    return tr(kNames.at(static_cast<std::size_t>(kind - 1)).in_stock);
}

[[nodiscard]] std::string_view queue_name(int kind) {
    return tr(kNames.at(static_cast<std::size_t>(kind - 1)).in_queue);
}

[[nodiscard]] int ink_of(int kind) { return kind + 1; }

constexpr std::uint8_t kLowerHalfBlock = 0xDC;
constexpr int kStockRows = 3;
constexpr int kBaseRow = 13;
constexpr int kQueueRow = 15;
constexpr int kPromptRow = 18;
constexpr int kHelpRow = 23;

constexpr std::string_view kPrompt = pt("COLOCAR O ANIMAL NUMERO...");
constexpr int kPromptErasure = 28;
constexpr int kNameErasure = 8;

// Full blocks under each name and lower half blocks under the blanks between them.
void draw_base_line() {
    for (int kind = 1; kind <= kKinds; ++kind) {
        const std::string_view name = stock_name(kind);
        const int gap = static_cast<int>(name.find_first_not_of(' '));
        write_repeated(kLowerHalfBlock, gap);
        write_repeated(glyph::kFullBlock, static_cast<int>(name.size()) - gap);
    }
    write_repeated(kLowerHalfBlock, 5);
    line_break();
}

// Where each kind's name begins on the stock rows, which hold the names one after the other.
std::array<int, kKinds> stock_columns() {
    std::array<int, kKinds> columns{};
    std::size_t row_so_far = 0;
    for (int kind = 1; kind <= kKinds; ++kind) {
        const std::string_view name = stock_name(kind);
        columns.at(static_cast<std::size_t>(kind - 1)) =
            static_cast<int>(row_so_far + name.find_first_not_of(' '));
        row_so_far += name.size();
    }
    return columns;
}

}  // namespace

void Conflito::play() {
    state_.failed = true;
    while (state_.failed) {
        show_conflito_page();
        clear_screen();
        set_up_queue_scene();
        do {
            state_.chosen_kind = ask_kind();
            check_kind(state_.chosen_kind);
            if (state_.can_place) {
                place_animal(state_.chosen_kind);
            }
        } while (state_.queue_length < kQueueSpaces && !state_.failed);
        if (state_.failed) {
            show_queue_failure();
        }
    }
    show_queue_success();
}

// Typed from the bottom row, so the page scrolls up as it grows.
void Conflito::show_conflito_page() {
    set_paper(0);
    clear_screen();
    goto_cell(23, 0);
    set_ink(2);
    type_line(tr("     > CONFLITO #"));
    new_lines(2);
    set_ink(7);
    type_line(tr("     > Tens caes, gatos, passaros e vermes. #"));
    type_line(tr("       Coloca-os em fila... mas nao os deixes comerem-se. #"));
    new_lines(1);
    type_line(tr("     > You have DOGS, CATS, BIRDS and WORMS. #"));
    type_text(tr("       Put them in a queue... But don't let them eat themselfs. #"));
    new_lines(2);
    set_ink(2);
    type_text(tr("PRIME UMA TECLA #"));
    wait_key();
}

void Conflito::set_up_queue_scene() {
    state_ = ConflitoState{};
    state_.failed = false;
    state_.stock_column = stock_columns();
    goto_cell(10, 0);
    for (int row = 0; row < kStockRows; ++row) {
        for (int kind = 1; kind <= kKinds; ++kind) {
            set_ink(ink_of(kind));
            write(stock_name(kind));
        }
        line_break();
    }
    set_ink(1);
    draw_base_line();
    set_ink(2);
    set_paper(1);
    goto_cell(kHelpRow, 0);
    write_repeated(' ', kScreenColumns);
    goto_cell(kHelpRow, 0);
    write(tr("   1,2,3,4 - COLOCAR"));
    set_paper(0);
}

int Conflito::ask_kind() {
    std::uint8_t key = 0;
    do {
        goto_cell(kPromptRow, 1);
        write(tr(kPrompt));
        key = get_key();
    } while (key < '1' || key > '4');
    goto_cell(kPromptRow, 1);
    write_repeated(' ', kPromptErasure);
    return key - '0';
}

// The rule of the problem: neighbours in the queue must differ by two kinds or more. The check
// is made whether or not any animal of the kind is left; the first animal is never checked.
void Conflito::check_kind(int kind) {
    if (!is_kind(kind)) {
        state_.can_place = false;
        return;
    }
    state_.can_place = state_.stock_of(kind) >= 1;
    if (state_.queue_length > 0 && std::abs(state_.queue_at(state_.queue_length) - kind) < 2) {
        state_.failed = true;
    }
}

// The topmost name still shown of that kind leaves the stock rows: row 10, then 11, then 12.
void Conflito::place_animal(int kind) {
    if (!is_kind(kind) || state_.stock_of(kind) < 1 || state_.queue_length >= kQueueSpaces) {
        return;
    }
    state_.queue_length += 1;
    state_.queue.at(static_cast<std::size_t>(state_.queue_length - 1)) = kind;
    goto_cell(kBaseRow - state_.stock_of(kind), state_.column_of(kind));
    write_repeated(' ', kNameErasure);
    state_.stock_of(kind) -= 1;
    draw_queue();
}

void Conflito::draw_queue() {
    goto_cell(kQueueRow, 0);
    for (int place = 1; place <= state_.queue_length; ++place) {
        const int kind = state_.queue_at(place);
        set_ink(ink_of(kind));
        write(queue_name(kind));
        set_ink(7);
    }
}

void Conflito::show_queue_failure() {
    goto_cell(kPromptRow, 0);
    write(tr("          -AAAAAAAAAAAAAAGGGGGGGGGGHHHHH!!!!!!!!!!!!"));
    line_break();
    write(tr("                         tenta novamente  "));
    wait_key();
}

// Written directly, not typed, so its '#' characters show.
void Conflito::show_queue_success() {
    goto_cell(kPromptRow, 0);
    write(tr("     #######*****===-- PARABENS! CONSEGUISTE! --===*****#######"));
    victory_tune();
    wait_key();
}

void play_conflito() { Conflito().play(); }

}  // namespace crendox
