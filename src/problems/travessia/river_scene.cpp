/*
 * Draws the river crossing on fixed rows: labels and boat on row 19, banks and water on rows 20 to
 * 22, the key legend on row 23. Labels and boat are built from state_ at each call, so a redraw
 * after an animal moves shows its new place. The helpers share the console's ink, paper and
 * cursor, which makes their order matter. The boat is drawn at the landing that boat_side names;
 * sailing moves it across and then flips that side.
 */
#include <array>
#include <string>

#include "console/console.h"
#include "console/language.h"
#include "console/typewriter.h"
#include "problems/travessia/travessia.h"

namespace crendox {

namespace {

constexpr int kBoatRow = 19;
constexpr int kLeftLabelsColumn = 0;
constexpr int kRightLabelsColumn = 61;
// The boat picture is 13 cells with a blank at each end, so its hull covers columns 22 to 32 at
// the left landing and 47 to 57 at the right one, the two ends of the water.
constexpr int kLeftLanding = 21;
constexpr int kRightLanding = 46;
constexpr int kBankRow = 20;
constexpr int kWaterColumn = 22;
constexpr int kLegendRow = 23;

constexpr int kGreen = 2;
constexpr int kLightGrey = 7;
constexpr int kBlack = 0;
constexpr int kBlue = 1;

constexpr char kShade = '\xB2';
constexpr std::array<std::string_view, kAnimals> kLabels{pt("RATO"), pt("GATO"), pt("CAO ")};

// The bank digits stand under the blank of "- -" and under each animal's label.
constexpr std::string_view kLeftBankWithDigits =
    "\xB2"
    "0\xB2\xB2"
    "1\xB2\xB2\xB2\xB2"
    "2\xB2\xB2\xB2\xB2"
    "3\xB2\xB2\xB2\xB2\xB2\xB2\xB2";
// A hex escape swallows every hex digit after it, so each bank digit has to open a new literal;
// "\xB2" and "0" written together would read as one escape.
constexpr std::string_view kRightBankWithDigits =
    "\xB2\xB2\xB2\xB2"
    "0\xB2\xB2"
    "1\xB2\xB2\xB2\xB2"
    "2\xB2\xB2\xB2\xB2"
    "3\xB2\xB2\xB2";
constexpr std::string_view kWaterStrip = "ssssssssssssssssssssssssssssssssssss";
constexpr std::string_view kLegend = pt("   1,2,3 - COLOCAR/RETIRAR    SPACE - ATRAVESSAR");
// 22 + 36 cells put the right bank at column 58 and its '1' at 65, under the second letter of a
// label that starts at 64. Changing a width moves the digits away from the labels.
static_assert(kLeftBankWithDigits.size() == 22 && kRightBankWithDigits.size() == 21);
static_assert(kWaterStrip.size() == 36 && kLegend.size() == 48);

constexpr std::size_t kBankWidth = 79;

void write_line(std::string_view text) {
    write(text);
    line_break();
}

// An absent animal leaves four blanks, the width of its label, so the others keep their columns
// above the bank digits.
std::string bank_labels(const Place& bank) {
    std::string labels = "- -";
    for (std::size_t slot = 0; slot < kAnimals; ++slot) {
        labels += bank[slot] == kPresent ? tr(kLabels[slot]) : std::string_view("    ");
        labels += '-';
    }
    return labels;
}

std::string boat_picture(const Place& boat) {
    std::string letters;
    for (std::size_t slot = 0; slot < kAnimals; ++slot) {
        letters += boat[slot] == kPresent ? animal_letter(static_cast<int>(slot) + kMouse) : ' ';
    }
    return std::string(" \\__") + letters[0] + '_' + letters[1] + '_' + letters[2] + "__/ ";
}

// The water strip is only filler here, carrying the cursor on to the right bank; draw_water
// recolours it on rows 20 and 21 and so must run afterwards.
void draw_banks() {
    set_ink(kGreen);
    goto_cell(kBankRow, 0);
    write(kLeftBankWithDigits);
    write(kWaterStrip);
    write_line(kRightBankWithDigits);
    write(std::string(kLeftBankWithDigits.size(), kShade));
    write(kWaterStrip);
    write_line(std::string(kRightBankWithDigits.size(), kShade));
    write_line(std::string(kBankWidth, kShade));
}

void draw_water() {
    set_ink(kLightGrey);
    set_paper(kBlue);
    goto_cell(kBankRow, kWaterColumn);
    write_line(kWaterStrip);
    goto_cell(kBankRow + 1, kWaterColumn);
    write_line(kWaterStrip);
}

void draw_legend() {
    set_ink(kBlack);
    set_paper(kGreen);
    goto_cell(kLegendRow, 0);
    // The blanks come first so that the green bar runs on past the 48 characters of the legend.
    write(std::string(kBankWidth, ' '));
    goto_cell(kLegendRow, 0);
    write(tr(kLegend));
}

}  // namespace

// The labels take the colours in force: light grey after the instruction page, green after a scene.
void Travessia::draw_river_scene() {
    goto_cell(kBoatRow, kLeftLabelsColumn);
    write(bank_labels(state_.place(kLeftBank)));
    goto_cell(kBoatRow, kRightLabelsColumn);
    write_line(bank_labels(state_.place(kRightBank)));
    draw_banks();
    draw_water();
    set_ink(kLightGrey);
    set_paper(kBlack);
    goto_cell(kBoatRow, state_.boat_side == kLeftBank ? kLeftLanding : kRightLanding);
    write(boat_picture(state_.place(kBoat)));
    draw_legend();
    // Without this the dialog questions and the next labels would come out in the legend's black
    // on green.
    set_paper(kBlack);
    set_ink(kGreen);
}

// Each frame overwrites the last one; the boat's end blanks erase the cell left behind.
void Travessia::sail_boat() {
    const std::string boat = boat_picture(state_.place(kBoat));
    if (state_.boat_side == kLeftBank) {
        for (int column = kLeftLanding; column <= kRightLanding; ++column) {
            goto_cell(kBoatRow, column);
            write(boat);
        }
    } else {
        for (int column = kRightLanding; column >= kLeftLanding; --column) {
            goto_cell(kBoatRow, column);
            write(boat);
        }
    }
    // The banks are -1 and 1, so negation swaps them. After a reset the boat is at the right bank,
    // and the first sailing brings it to the left one for the first dialog.
    state_.boat_side = -state_.boat_side;
}

void Travessia::show_travessia_page() {
    set_paper(kBlack);
    goto_cell(23, 0);
    new_lines(24);
    set_ink(kGreen);
    type_line(tr(">TRAVESSIA#"));
    new_lines(2);
    set_ink(kLightGrey);
    // The empty lines are no text to translate.
    for (const std::string_view line :
         {pt(">TENS UM RATO, UM GATO E UM CAO. #"), pt(" TRANSPORTA-OS PARA A OUTRA MARGEM... #"),
          pt(" MAS NAO OS DEIXES COMEREM-SE UNS AOS OUTROS. #"), std::string_view("#"),
          pt(">YOU HAVE A MOUSE, A CAT AND A DOG... #"),
          pt(" CROSS THE RIVER... BUT DON'T LET THEM EAT THENSELFS. #"), std::string_view("#")}) {
        type_line(tr(line));
    }
    set_ink(kGreen);
    type_text(tr("PRIME UMA TECLA #"));
    wait_key();
    clear_screen();
    set_ink(kLightGrey);
}

}  // namespace crendox
