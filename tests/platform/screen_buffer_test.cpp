#include "platform/screen_buffer.h"

#include <gtest/gtest.h>

namespace crendox {
namespace {

TEST(ScreenBuffer, StartsBlankWithTheCursorTopLeft) {
    const ScreenBuffer screen;
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 0);
    EXPECT_EQ(screen.cell(24, 79), (Cell{' ', 7, 0}));
}

TEST(ScreenBuffer, WritingIntoTheLastColumnWrapsToTheNextRow) {
    ScreenBuffer screen;
    screen.move_cursor(80, 3);
    screen.write('A');
    EXPECT_EQ(screen.cell(2, 79).glyph, 'A');
    EXPECT_EQ(screen.cursor_row(), 3);
    EXPECT_EQ(screen.cursor_column(), 0);
}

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
}  // namespace crendox
