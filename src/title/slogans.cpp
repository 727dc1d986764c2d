/*
 * Brings two messages onto the text screen one character at a time, with tones along the way. Both
 * loops count positions from 1 and settle position i in column i + 11. Only a '#' ends them, so
 * the text that tr returns must contain one. The first message is carried down from a strip on row
 * 0, the second slides in from the right.
 */
#include <cmath>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/language.h"
#include "console/sound.h"
#include "title/animations.h"

namespace crendox {

namespace {

// Both slogans end at their '#', which is never shown.
constexpr std::string_view kAlphabetSlogan = pt("PENSAR E' A NOSSA PROFISSAO #");
constexpr std::string_view kSlidingSlogan = pt("DEIXE-NOS PENSAR POR VOCE #");
static_assert(kAlphabetSlogan.find('#') != std::string_view::npos);
static_assert(kSlidingSlogan.find('#') == 26);

constexpr std::string_view kAlphabetStrip = "ABCDEFGHIJKLMNOPQRSTUVWXYZ?";
constexpr int kStripColumn = 12;
constexpr int kQuestionMarkColumn = kStripColumn + 26;
// Columns 0 to 38, enough to cover the strip through its '?'.
constexpr int kStripEraserWidth = 39;
constexpr int kCarryRow = 5;
constexpr int kAlphabetSloganRow = 10;
constexpr int kSlidingSloganRow = 12;
constexpr int kRightEdgeColumn = 78;

// Position i of a slogan, counted from 1.
std::uint8_t character_at(std::string_view slogan, int position) {
    return static_cast<std::uint8_t>(slogan[static_cast<std::size_t>(position - 1)]);
}

// The strip column a character is picked from; anything below 'A' comes from the '?'.
int source_column(std::uint8_t character) {
    // The difference is an int and may be negative: 'E' gives 12 + 4 = 16, an apostrophe 12 - 26 =
    // -14 and so the '?' column.
    const int column = kStripColumn + (character - 'A');
    return column < kStripColumn ? kQuestionMarkColumn : column;
}

// Down from the strip, along row 5 to the target column, and down that column to `last_row`.
void trace_path(int source, int target, std::uint8_t glyph, int last_row) {
    for (int row = 1; row < kCarryRow; ++row) {
        put_char_at(row, source, glyph);
    }
    const int direction = target >= source ? 1 : -1;
    // The end test follows the drawing, so the target cell is drawn from either side, and once
    // when source equals target.
    for (int column = source;; column += direction) {
        put_char_at(kCarryRow, column, glyph);
        if (column == target) {
            break;
        }
    }
    for (int row = kCarryRow + 1; row <= last_row; ++row) {
        put_char_at(row, target, glyph);
    }
}

// Leaves a copy in each column it passes. The next character starts at column 78 again and
// overwrites them, and the blank before '#' clears those of the last letter, so blanks must slide
// too.
void slide_character(std::uint8_t character, int position) {
    double frequency = 5000.0;
    const double step = (power(2.0, position / 2.0) - 5000.0) / (position + 77);
    for (int column = kRightEdgeColumn; column >= position + 11; --column) {
        goto_cell(kSlidingSloganRow, column);
        write_char(character);
        tone(frequency, 1);
        frequency += step;
    }
}

}  // namespace

void show_alphabet_slogan() {
    set_ink(2);
    goto_cell(0, kStripColumn);
    write(kAlphabetStrip);
    const std::string_view slogan = tr(kAlphabetSlogan);
    for (int i = 1; character_at(slogan, i) != '#'; ++i) {
        const std::uint8_t character = character_at(slogan, i);
        if (character == ' ') {
            continue;
        }
        const int source = source_column(character);
        const int target = i + 11;
        trace_path(source, target, character, kAlphabetSloganRow);
        tone((std::sin(i) + 1.0) * 500.0 + 100.0, 50);
        // Retraces the path in blanks but stops at row 9, which leaves the letter standing on row
        // 10.
        trace_path(source, target, ' ', kAlphabetSloganRow - 1);
    }
    platform().speaker.stop();
    goto_cell(0, 0);
    write_repeated(' ', kStripEraserWidth);
    line_break();
    set_ink(7);
}

void show_sliding_slogan() {
    set_ink(12);
    const std::string_view slogan = tr(kSlidingSlogan);
    for (int i = 1; character_at(slogan, i) != '#'; ++i) {
        slide_character(character_at(slogan, i), i);
    }
    platform().speaker.stop();
    set_ink(7);
}

}  // namespace crendox
