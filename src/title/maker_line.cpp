#include "title/maker_line.h"

#include <cmath>
#include <numbers>
#include <string>

#include "console/console.h"
#include "console/sound.h"
#include "title/animations.h"

namespace crendox {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kFirstDropRow = 12;
constexpr int kNoticeRow = 22;
constexpr int kNoticeColumn = 12;
constexpr int kDropPauseMs = 77;

// The tables count letters from 1, as the name does.
constexpr std::size_t slot(int letter) { return static_cast<std::size_t>(letter - 1); }

// The flight and the wipe skip row 24, so nothing they write can scroll the screen.
bool within_flight_area(const CellPosition& cell) {
    return cell.row >= 0 && cell.row <= 23 && cell.column >= 0 && cell.column <= 79;
}

bool on_the_name(const CellPosition& cell) {
    return cell.row == MakerLineFlight::kNameRow && cell.column >= MakerLineFlight::kNameColumn &&
           cell.column < MakerLineFlight::kNameColumn + MakerLineFlight::kLetters;
}

// One pass of all the letters along their paths, sounding half a cosine from 5,000 Hz down to 0.
void fly_letters(const MakerLineFlight& flight, bool wiping) {
    double angle = 0.0;
    for (int step = 0; step <= MakerLineFlight::kSteps; ++step) {
        tone((std::cos(angle) + 1.0) * 5000.0 / 2.0, 7);
        angle += kPi / MakerLineFlight::kSteps;
        for (int letter = 1; letter <= MakerLineFlight::kLetters; ++letter) {
            const CellPosition cell = flight.position(letter, step);
            if (!within_flight_area(cell) || (wiping && on_the_name(cell))) {
                continue;
            }
            put_char_at(cell.row, cell.column, wiping ? ' ' : kCompanyName[slot(letter)]);
        }
    }
}

// The name drops row by row, leaving a column of copies, and turns into the notice line.
void drop_name() {
    goto_cell(MakerLineFlight::kNameRow, MakerLineFlight::kNameColumn);
    write(kCompanyName);
    for (int row = kFirstDropRow; row <= kNoticeRow; ++row) {
        goto_cell(row, MakerLineFlight::kNameColumn);
        write(kCompanyName);
        platform().clock.wait_ms(kDropPauseMs);
    }
    goto_cell(kNoticeRow, kNoticeColumn);
    write(kNoticeLine);
    const std::string blanks(kCompanyName.size(), ' ');
    for (int row = MakerLineFlight::kNameRow; row < kNoticeRow; ++row) {
        goto_cell(row, MakerLineFlight::kNameColumn);
        write(blanks);
    }
}

}  // namespace

MakerLineFlight::MakerLineFlight() {
    aim_at_targets();
    deal_start_points();
    set_increments();
}

CellPosition MakerLineFlight::start(int letter) const {
    return {start_row_[slot(letter)], start_column_[slot(letter)]};
}

CellPosition MakerLineFlight::target(int letter) const {
    return {target_row_[slot(letter)], target_column_[slot(letter)]};
}

CellPosition MakerLineFlight::position(int letter, int step) const {
    const std::size_t i = slot(letter);
    return {round_half_away(start_row_real_[i] + step * row_step_[i]),
            round_half_away(start_column_real_[i] + step * column_step_[i])};
}

void MakerLineFlight::aim_at_targets() {
    for (int letter = 1; letter <= kLetters; ++letter) {
        target_row_[slot(letter)] = kNameRow;
        target_column_[slot(letter)] = static_cast<std::int16_t>(kNameColumn - 1 + letter);
    }
}

// Odd letters take the upper half of the ellipse from the right, even ones the lower half back;
// when the summed angle still allows a twentieth point it lands in entry 20, which no letter uses.
void MakerLineFlight::deal_start_points() {
    double angle = 0.0;
    int letter = kLetters;
    int direction = -2;
    while (angle <= 2.0 * kPi && letter >= 1 && letter <= static_cast<int>(kWholeEntries)) {
        start_row_[slot(letter)] = static_cast<std::int16_t>(round_half_away(11.0 + 22.0 * std::sin(angle)));
        start_column_[slot(letter)] =
            static_cast<std::int16_t>(round_half_away(39.0 + 75.0 * std::cos(angle)));
        letter += direction;
        if (letter == 0) {
            letter = 1;
            direction = -direction;
        }
        if (letter == -1) {
            letter = 2;
            direction = -direction;
        }
        angle += 2.0 * kPi / kLetters;
    }
}

void MakerLineFlight::set_increments() {
    for (int letter = 1; letter <= kLetters; ++letter) {
        const std::size_t i = slot(letter);
        start_row_real_[i] = start_row_[i];
        start_column_real_[i] = start_column_[i];
        row_step_[i] = (target_row_[i] - start_row_real_[i]) / kSteps;
        column_step_[i] = (target_column_[i] - start_column_real_[i]) / kSteps;
    }
}

void show_maker_line() {
    set_ink(14);
    const MakerLineFlight flight;
    fly_letters(flight, false);
    fly_letters(flight, true);
    platform().speaker.stop();
    set_ink(7);
    drop_name();
}

}  // namespace crendox
