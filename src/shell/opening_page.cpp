#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/language.h"
#include "console/typewriter.h"
#include "shell/pages.h"

namespace crendox {

namespace {

// The blank lines are no text to translate.
constexpr std::array<std::string_view, 7> kMakersMessage{
    pt("     Este programa serve para demonstrar aos nossos clientes que o nosso#"),
    pt("trabalho nao e' brincadeira.#"),
    "   #",
    "   #",
    pt("     O que se segue  sao alguns  dos problemas  que os nossos  criadores#"),
    pt("t\x88m que resolver para entrar na nossa empresa.#"),
    "   #",
};

constexpr std::string_view kSoundQuestion = pt("VER. 93.10           QUERES SOM?  (S/N) ");
constexpr std::string_view kColourQuestion = pt("                     QUERES COR?  (S/N) ");
static_assert(kSoundQuestion.size() == 40 && kColourQuestion.size() == 40);

// The letter of the answer's word, in either case.
bool answers(std::uint8_t key, std::uint8_t letter) { return key == letter || key == letter + ('a' - 'A'); }

// Any other key, Enter and blanks included, is ignored; Delete comes from get_key as 'S' and so
// says yes in Portuguese.
bool ask_yes_or_no() {
    const auto yes = static_cast<std::uint8_t>(tr("yes key", "S").front());
    const auto no = static_cast<std::uint8_t>(tr("no key", "N").front());
    std::uint8_t menu_key = 0;
    do {
        menu_key = get_key();
    } while (!answers(menu_key, yes) && !answers(menu_key, no));
    return answers(menu_key, yes);
}

}  // namespace

// Written from the bottom row, the page grows upwards as the screen scrolls.
void show_opening_page() {
    set_paper(0);
    clear_screen();
    set_ink(7);
    type_credited_page(kMakersMessage);
    set_ink(2);
    write(tr(kSoundQuestion));
    choose_sound(ask_yes_or_no());
    line_break();
    write(tr(kColourQuestion));
    // Light grey before the answer, so that a "no" leaves the whole program in ink 7 on paper 0.
    set_ink(7);
    colour_on = ask_yes_or_no();
    clear_screen();
}

}  // namespace crendox
