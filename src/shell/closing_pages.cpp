#include <array>
#include <string_view>

#include "console/console.h"
#include "console/typewriter.h"
#include "shell/pages.h"

namespace crendox {

namespace {

constexpr std::string_view kMargin = "     ";

constexpr std::array<std::string_view, 14> kFinaleText{
    "     Parabens!! #",
    "     Conseguiste resolver todos os problemas. #",
    "   #",
    "   #",
    "     Se souberes de problemas bons para estes programas#",
    "     escreve para:#",
    "   #",
    "     Quimrax Corporation #",
    "     Rua do Vale Sereno, 93 #",
    "     4990-093 Vila Quimra #",
    "     PORTUGAL #",
    "     #",
    "     Ja' esta' disponivel o CRENDOX2. #",
    "   #",
};

constexpr std::string_view kLockedText = "   Primeiro tens que acabar os outros problemas. #";

}  // namespace

// The page keeps the paper the last problem left and sets no ink but the credit line's.
void show_finale() {
    clear_screen();
    goto_cell(23, 0);
    write(kMargin);
    show_credit_line();
    new_lines(5);
    for (const std::string_view text : kFinaleText) {
        type_line(text);
    }
    new_lines(3);
    wait_key();
    clear_screen();
}

void show_locked_page() {
    clear_screen();
    goto_cell(23, 0);
    new_lines(5);
    type_line(kLockedText);
    new_lines(3);
    wait_key();
    clear_screen();
}

}  // namespace crendox
