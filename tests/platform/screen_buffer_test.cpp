/*
 * Drives a ScreenBuffer through writes, cursor moves, line breaks and clears, then reads back its
 * cells, row text, cursor and row revisions. Positions come in two forms: move_cursor takes column
 * then row, counted from 1, while the reading methods take row then column, counted from 0, so
 * move_cursor(80, 3) is cell(2, 79). Row text comes back without trailing blanks. The later tests
 * follow each row's revision, which has to change when the row's cells do and travel with the row
 * in a scroll.
 */
#include "platform/screen_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace crendox {
namespace {

TEST(ScreenBuffer, StartsBlankWithTheCursorTopLeft) {
    const ScreenBuffer screen;
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 0);
    EXPECT_EQ(screen.cell(24, 79), (Cell{' ', 7, 0}));
}

// The wrap comes with the write that fills column 79, not with the next character, so the cursor
// already stands at the start of row 3.
TEST(ScreenBuffer, WritingIntoTheLastColumnWrapsToTheNextRow) {
    ScreenBuffer screen;
    screen.move_cursor(80, 3);
    screen.write('A');
    EXPECT_EQ(screen.cell(2, 79).glyph, 'A');
    EXPECT_EQ(screen.cursor_row(), 3);
    EXPECT_EQ(screen.cursor_column(), 0);
}

// Filling the bottom right cell wraps past the last row, so the rows move up one: "top" is lost,
// "second" goes from row 1 to row 0 and the Z from row 24 to row 23.
TEST(ScreenBuffer, WritingIntoTheLastCellScrollsTheWholeScreenUp) {
    ScreenBuffer screen;
    screen.move_cursor(1, 1);
    screen.write("top");
    screen.move_cursor(1, 2);
    screen.write("second");
    screen.move_cursor(80, 25);
    screen.write('Z');
    EXPECT_EQ(screen.row_text(0), "second");
    EXPECT_EQ(screen.row_text(23), std::string(79, ' ') + "Z");
    EXPECT_EQ(screen.row_text(24), "");
    EXPECT_EQ(screen.cursor_row(), 24);
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST(ScreenBuffer, LineBreakOnTheBottomRowScrollsAndBlanksItInTheCurrentPaper) {
    ScreenBuffer screen;
    screen.move_cursor(5, 25);
    screen.write("bottom");
    screen.set_paper(1);
    screen.line_break();
    EXPECT_EQ(screen.row_text(23), "    bottom");
    EXPECT_EQ(screen.cell(24, 0), (Cell{' ', 7, 1}));
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST(ScreenBuffer, PositionsOutsideTheScreenLeaveTheCursorAlone) {
    ScreenBuffer screen;
    screen.move_cursor(10, 5);
    // One step past each edge, then both at once. Clamping instead of ignoring would show, since
    // the cursor waits at row 4, column 9, away from the edges.
    for (const auto& [column, row] : {std::pair{0, 5}, {81, 5}, {10, 0}, {10, 26}, {-3, -3}}) {
        screen.move_cursor(column, row);
        EXPECT_EQ(screen.cursor_row(), 4);
        EXPECT_EQ(screen.cursor_column(), 9);
    }
}

TEST(ScreenBuffer, CellsTakeTheColoursCurrentWhenWritten) {
    ScreenBuffer screen;
    screen.set_ink(14);
    screen.set_paper(4);
    screen.write('a');
    screen.set_ink(2);
    screen.write('b');
    EXPECT_EQ(screen.cell(0, 0), (Cell{'a', 14, 4}));
    EXPECT_EQ(screen.cell(0, 1), (Cell{'b', 2, 4}));
}

TEST(ScreenBuffer, ClearFillsWithTheCurrentPaperAndHomesTheCursor) {
    ScreenBuffer screen;
    screen.move_cursor(40, 12);
    screen.write("text");
    screen.set_paper(2);
    screen.clear();
    EXPECT_EQ(screen.cell(11, 39), (Cell{' ', 7, 2}));
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 0);
}

}  // namespace

// Which rows count a change after an action on a screen that shows "menu" on row 2.
struct RevisionCase {
    std::string_view action;
    std::function<void(ScreenBuffer&)> act;
    // Counted from 0 and in ascending order, as the test gathers them from the top down and
    // compares whole vectors.
    std::vector<int> changed_rows;
};

// Needed for a clear in a new paper, where even blank rows change because their colour does.
std::vector<int> all_rows() {
    std::vector<int> rows(kScreenRows);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

TEST(ScreenBuffer, CountsAChangeOnlyForTheRowsWhoseCellsChange) {
    const std::vector<RevisionCase> cases{
        {"a new glyph",
         [](ScreenBuffer& s) {
             s.move_cursor(1, 5);
             s.write('x');
         },
         {4}},
        {"the glyph already there",
         [](ScreenBuffer& s) {
             s.move_cursor(1, 3);
             s.write("menu");
         },
         {}},
        {"the same glyph in another ink",
         [](ScreenBuffer& s) {
             s.set_ink(14);
             s.move_cursor(1, 3);
             s.write('m');
         },
         {2}},
        {"text across a row's end",
         [](ScreenBuffer& s) {
             s.move_cursor(79, 7);
             // The a and b fill columns 78 and 79 of row 6, and the c wraps to row 7.
             s.write("abc");
         },
         {6, 7}},
        {"a cursor move and new colours",
         [](ScreenBuffer& s) {
             s.move_cursor(9, 9);
             s.set_paper(3);
         },
         {}},
        {"a clear", [](ScreenBuffer& s) { s.clear(); }, {2}},
        {"a clear in another paper",
         [](ScreenBuffer& s) {
             s.set_paper(1);
             s.clear();
         },
         all_rows()},
        {"a scroll, which moves the menu's row up and leaves blank rows as they were",
         [](ScreenBuffer& s) {
             s.move_cursor(1, 25);
             s.line_break();
         },
         {1, 2}},
        {"a scroll in another paper, which fills the new bottom row with it",
         [](ScreenBuffer& s) {
             s.set_paper(1);
             s.move_cursor(1, 25);
             s.line_break();
         },
         {1, 2, 24}},
    };
    for (const RevisionCase& c : cases) {
        ScreenBuffer screen;
        screen.move_cursor(1, 3);
        screen.write("menu");
        std::vector<std::uint32_t> before;
        before.reserve(kScreenRows);
        // Taken after the menu is written, so that only the action's own changes count.
        for (int row = 0; row < kScreenRows; ++row) {
            before.push_back(screen.row_revision(row));
        }
        c.act(screen);
        std::vector<int> changed;
        for (int row = 0; row < kScreenRows; ++row) {
            if (screen.row_revision(row) != before[static_cast<std::size_t>(row)]) {
                changed.push_back(row);
            }
        }
        EXPECT_EQ(changed, c.changed_rows) << c.action;
    }
}

TEST(ScreenBuffer, CarriesEachRowsRevisionAlongWhenItScrolls) {
    ScreenBuffer screen;
    for (int line = 0; line < 30; ++line) {
        screen.write("line " + std::to_string(line));
        screen.line_break();
    }
    std::vector<std::uint32_t> before(kScreenRows);
    for (int row = 0; row < kScreenRows; ++row) {
        before[static_cast<std::size_t>(row)] = screen.row_revision(row);
    }
    screen.write("one more");
    screen.line_break();
    // Rows 0 to 22 take over the revisions that rows 1 to 23 had; row 23 is the one just written
    // and is checked apart.
    for (int row = 0; row < kScreenRows - 2; ++row) {
        EXPECT_EQ(screen.row_revision(row), before[static_cast<std::size_t>(row) + 1]) << "row " << row;
    }
    EXPECT_EQ(std::ranges::count(before, screen.row_revision(kScreenRows - 2)), 0) << "the written row";
}

TEST(ScreenBuffer, KeepsEveryRowInPlaceOverManyScrolls) {
    ScreenBuffer screen;
    for (int line = 0; line < 60; ++line) {
        screen.write("line " + std::to_string(line));
        screen.line_break();
    }
    for (int row = 0; row < kScreenRows - 1; ++row) {
        EXPECT_EQ(screen.row_text(row), "line " + std::to_string(36 + row));
    }
    EXPECT_EQ(screen.row_text(kScreenRows - 1), "");
    EXPECT_EQ(screen.row_cells(kScreenRows - 2)[5].glyph, '5');
    EXPECT_THROW((void)screen.cell(kScreenRows, 0), std::out_of_range);
}

}  // namespace crendox
