/*
 * Sets up and draws the three vessels and shows the instruction page. set_up_vessels has to run
 * before draw_vessel, which takes its number of levels from the capacities stored there and would
 * draw nothing while they are zero. After that, draw_vessel can be called for one vessel at a time
 * whenever its content changes.
 */
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/language.h"
#include "console/typewriter.h"
#include "problems/divisao/divisao.h"

namespace crendox {

namespace {

constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kRed = 4;
constexpr int kLightGrey = 7;

constexpr std::array<int, kVessels> kCapacities{8, 5, 3};
constexpr std::array<int, kVessels> kFirstContents{8, 0, 0};
// A vessel is 19 cells wide, so starts 26 columns apart leave 7 free cells between neighbours.
constexpr std::array<int, kVessels> kLeftColumns{1, 27, 53};
constexpr int kBottomRow = 13;
constexpr int kHelpRow = 23;

constexpr std::uint8_t kWall = 0xB3;
constexpr std::string_view kWhisky = "#################";
constexpr std::string_view kNoWhisky = "                 ";
constexpr std::string_view kHelp = pt("   1,2,3 - MOVER    ESC - ABORTAR");
// Full and empty levels must be equally wide, or a redraw would leave old cells behind and shift
// the right wall.
static_assert(kWhisky.size() == 17 && kNoWhisky.size() == 17 && kHelp.size() == 33);

// The 17 middle cells plus two corners match the width of a level with its two walls.
std::string bottom_line() { return "\xC0" + std::string(kWhisky.size(), '\xC4') + "\xD9"; }

void draw_help_bar() {
    set_ink(kGreen);
    set_paper(kBlue);
    goto_cell(kHelpRow, 0);
    write_repeated(' ', kScreenColumns);
    goto_cell(kHelpRow, 0);
    write(tr(kHelp));
}

}  // namespace

void Divisao::set_up_vessels() {
    state_.again = false;
    state_.capacity = kCapacities;
    state_.content = kFirstContents;
    set_ink(kBlue);
    for (const int column : kLeftColumns) {
        goto_cell(kBottomRow, column);
        write(bottom_line());
    }
    set_ink(kLightGrey);
    state_.moves = 0;
    goto_cell(0, 0);
    write(tr("movimentos minimos: "));
    write_number(kMinimumMoves);
    goto_cell(1, 0);
    write(tr(kMoveCounterLabel));
    // pour writes its counter at this same place, so the label and position must stay in step with
    // it.
    write_number(state_.moves);
    draw_help_bar();
    // The help bar leaves blue paper in force, and the vessels drawn next expect black.
    set_paper(kBlack);
}

// Every level is rewritten whole, so a redraw after a pour needs no erasing; light grey on
// black is left in force for the questions and messages.
void Divisao::draw_vessel(int vessel) {
    const int column = kLeftColumns[vessel_index(vessel)];
    // Level 1 lies just above the bottom line. The vessel of capacity 8 fills rows 12 up to 5, the
    // one of capacity 3 rows 12 up to 10.
    for (int level = 1; level <= state_.capacity_of(vessel); ++level) {
        goto_cell(kBottomRow - level, column);
        set_ink(kBlue);
        write_char(kWall);
        set_ink(kLightGrey);
        // With content 3 in the vessel of 8, levels 1 to 3 are drawn full and 4 to 8 empty.
        if (state_.content_of(vessel) >= level) {
            set_paper(kRed);
            write(kWhisky);
            set_paper(kBlack);
        } else {
            write(kNoWhisky);
        }
        set_ink(kBlue);
        write_char(kWall);
        set_ink(kLightGrey);
    }
}

void Divisao::show_divisao_page() {
    set_paper(kBlack);
    clear_screen();
    goto_cell(23, 0);
    set_ink(kGreen);
    type_line(tr("     > DIVISAO #"));
    new_lines(2);
    set_ink(kLightGrey);
    type_line(tr("     > Divide o whisky em duas partes iguais. #"));
    new_lines(2);
    type_line(tr("     > Split the whisky in two equal parts. #"));
    new_lines(2);
    set_ink(kGreen);
    type_text(tr("PRIME UMA TECLA #"));
    wait_key();
}

}  // namespace crendox
