#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/typewriter.h"
#include "shell/pages.h"

namespace crendox {

namespace {

constexpr std::string_view kMargin = "     ";

constexpr std::array<std::string_view, 7> kMakersMessage{
    "     Este programa serve para demonstrar aos nossos clientes que o nosso#",
    "trabalho nao e' brincadeira.#",
    "   #",
    "   #",
    "     O que se segue  sao alguns  dos problemas  que os nossos  criadores#",
    "t\x88m que resolver para entrar na nossa empresa.#",
    "   #",
};

constexpr std::string_view kSoundQuestion = "VER. 93.10           QUERES SOM?  (S/N) ";
constexpr std::string_view kColourQuestion = "                     QUERES COR?  (S/N) ";
static_assert(kSoundQuestion.size() == 40 && kColourQuestion.size() == 40);

bool is_answer(std::uint8_t key) { return key == 'S' || key == 's' || key == 'N' || key == 'n'; }

// Any other key, Enter and blanks included, is ignored; Delete comes from get_key as 'S' and so says yes.
bool ask_yes_or_no() {
    std::uint8_t menu_key = 0;
    do {
        menu_key = get_key();
    } while (!is_answer(menu_key));
    return menu_key == 'S' || menu_key == 's';
}

}  // namespace

// Written from the bottom row, the page grows upwards as the screen scrolls.
void show_opening_page() {
    set_paper(0);
    clear_screen();
    set_ink(7);
    goto_cell(23, 0);
    write(kMargin);
    show_credit_line();
    new_lines(5);
    for (const std::string_view text : kMakersMessage) {
        type_line(text);
    }
    new_lines(3);
    set_ink(2);
    write(kSoundQuestion);
    choose_sound(ask_yes_or_no());
    line_break();
    write(kColourQuestion);
    // Light grey before the answer, so that a "no" leaves the whole program in ink 7 on paper 0.
    set_ink(7);
    colour_on = ask_yes_or_no();
    clear_screen();
}

}  // namespace crendox
