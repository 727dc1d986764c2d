/*
 * Runs the program from opening page to exit around one shared string, progress. The menu lists
 * the problems whose slot there is not yet 'x'; the main loop reads a digit, marks the slot and
 * plays the problem. Control comes back to the menu after each problem or the locked page, until
 * '0' is pressed or all five slots are marked.
 */
#include "shell/program.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/language.h"
#include "problems/conflito/conflito.h"
#include "problems/divisao/divisao.h"
#include "problems/hanoi/hanoi.h"
#include "problems/transporte/transporte.h"
#include "problems/travessia/travessia.h"
#include "shell/pages.h"
#include "title/title.h"

namespace crendox {

std::string progress;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

namespace {

constexpr std::string_view kAllChosen = "xxxxx";

struct MenuEntry {
    std::string_view line;
    void (*play)();
};

// The order ties three things together: entry i has the digit i + 1 in its line and owns
// progress[i].
constexpr std::array<MenuEntry, 5> kProblems{{
    {pt("  1 - Travessia"), play_travessia},
    {pt("  2 - Divisao"), play_divisao},
    {pt("  3 - Conflito"), play_conflito},
    {pt("  4 - Hanoi"), play_hanoi},
    {pt("  5 - Transporte"), play_transporte},
}};

void write_line(std::string_view text) {
    write(tr(text));
    line_break();
}

}  // namespace

// The listing is written on the bottom rows, so the menu stands anchored to the bottom.
void show_menu() {
    set_paper(0);
    clear_screen();
    new_lines(23);
    set_ink(2);
    write(tr(" PROBLEMAS DISPONIVEIS:"));
    new_lines(2);
    set_ink(7);
    for (std::size_t i = 0; i < kProblems.size(); ++i) {
        // progress must already hold its five characters here. Problems left out do not renumber
        // the rest.
        if (progress[i] != 'x') {
            write_line(kProblems[i].line);
        }
    }
    write_line(pt("  6 - Armadilha"));
    write_line(pt("  0 - abandonar"));
    line_break();
    set_ink(2);
    write(tr("QUE QUERES? "));
    set_ink(7);
}

namespace {

// Digits of problems already chosen are accepted too, so a problem missing from the list can still
// be played again.
int read_menu_choice() {
    std::uint8_t menu_key = 0;
    do {
        menu_key = get_key();
    } while (menu_key < '0' || menu_key > '6');
    return menu_key - '0';
}

}  // namespace

int run_crendox() {
    // Set before the opening page, whose answers may change them.
    colour_on = true;
    sound_on = true;
    progress = "12345";
    show_opening_page();
    run_title_sequence();
    for (;;) {
        show_menu();
        const int menu_choice = read_menu_choice();
        if (menu_choice == 0) {
            clear_screen();
            return 0;
        }
        if (menu_choice == 6) {
            show_locked_page();
        } else {
            const auto problem = static_cast<std::size_t>(menu_choice - 1);
            // Marked before play, so being chosen is what counts; choice 3 turns "12345" into
            // "12x45", and choosing it again changes nothing.
            progress[problem] = 'x';
            kProblems[problem].play();
        }
        if (progress == kAllChosen) {
            show_finale();
            return 0;
        }
    }
}

}  // namespace crendox
