/*
 * Checks the helpers that read text, numbers and stray marks back from one row of a screen. Each
 * test builds the same sample screen and asks about row 2, counting columns from 0. Many cases
 * start or run past an end of the row: a comparison then fails as a whole, while reading text
 * merely drops the missing cells.
 */
#include "testing/screen_reading.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace crendox {
namespace {

// A screen with "ab12" at the left of row 2 and "yz" in its last two columns.
ScreenBuffer sample_screen() {
    ScreenBuffer screen;
    // The cursor takes its column first and counts from 1, so (1, 3) is row 2, column 0 to the
    // readers.
    screen.move_cursor(1, 3);
    screen.write("ab12");
    screen.move_cursor(79, 3);
    screen.write("yz");
    return screen;
}

struct Reading {
    std::string_view text;
    int column;
    bool held;
};

TEST(ScreenReading, ReadsTextOnlyWhereTheRowHoldsIt) {
    const ScreenBuffer screen = sample_screen();
    // An empty text holds at column 80, just past the last cell, but not at 81 or -1. "yz " at 78
    // fails because its blank would need column 80.
    const Reading readings[] = {
        {"ab12", 0, true}, {"b1", 1, true},    {"ab13", 0, false}, {"yz", 78, true},
        {"z", 79, true},   {"yz ", 78, false}, {"", 80, true},     {"", 81, false},
        {"a", -1, false},  {"", -1, false},    {"ab", -80, false},
    };
    for (const Reading& reading : readings) {
        EXPECT_EQ(reads_at(screen, 2, reading.column, reading.text), reading.held)
            << "column " << reading.column << ", \"" << reading.text << "\"";
    }
}

TEST(ScreenReading, LeavesOutTheCellsOffTheRow) {
    const ScreenBuffer screen = sample_screen();
    EXPECT_EQ(text_at(screen, 2, 0, 3), "ab1");
    EXPECT_EQ(text_at(screen, 2, 78, 5), "yz");
    // Four cells from -2 are columns -2 to 1, of which only 0 and 1 exist.
    EXPECT_EQ(text_at(screen, 2, -2, 4), "ab");
    EXPECT_EQ(text_at(screen, 2, 90, 4), "");
    EXPECT_EQ(number_at(screen, 2, 2), std::optional<int>(12));
    EXPECT_EQ(number_at(screen, 2, 0), std::nullopt);
    EXPECT_EQ(number_at(screen, 2, -1), std::nullopt);
}

TEST(ScreenReading, FindsWhatStandsOutsideTheSpans) {
    const ScreenBuffer screen = sample_screen();
    const std::array<Span, 2> both{{{0, 4}, {78, 2}}};
    EXPECT_EQ(stray_column(screen, 2, both), std::nullopt);
    // A span is a first column and a length. With {0, 4} alone, columns 0 to 3 are covered and the
    // y at 78 is the first stray.
    EXPECT_EQ(stray_column(screen, 2, std::span(both).first(1)), std::optional<int>(78));
    EXPECT_EQ(stray_column(screen, 2, std::array<Span, 1>{{{1, 79}}}), std::optional<int>(0));
    EXPECT_EQ(stray_column(screen, 0, {}), std::nullopt);
}

}  // namespace
}  // namespace crendox
