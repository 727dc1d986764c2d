#include <array>
#include <string_view>

#include "console/console.h"
#include "console/language.h"
#include "console/typewriter.h"
#include "shell/pages.h"

namespace crendox {

namespace {

// The blank lines and the address are no text to translate.
constexpr std::array<std::string_view, 14> kFinaleText{
    pt("     Parabens!! #"),
    pt("     Conseguiste resolver todos os problemas. #"),
    "   #",
    "   #",
    pt("     Se souberes de problemas bons para estes programas#"),
    pt("     escreve para:#"),
    "   #",
    "     Quimrax Corporation #",
    "     Rua do Vale Sereno, 93 #",
    "     4990-093 Vila Quimra #",
    "     PORTUGAL #",
    "     #",
    pt("     Ja' esta' disponivel o CRENDOX2. #"),
    "   #",
};

constexpr std::string_view kLockedText = pt("   Primeiro tens que acabar os outros problemas. #");

}  // namespace

// The page keeps the paper the last problem left and sets no ink but the credit line's.
void show_finale() {
    clear_screen();
    type_credited_page(kFinaleText);
    wait_key();
    clear_screen();
}

void show_locked_page() {
    clear_screen();
    goto_cell(23, 0);
    new_lines(5);
    type_line(tr(kLockedText));
    new_lines(3);
    wait_key();
    clear_screen();
}

}  // namespace crendox
