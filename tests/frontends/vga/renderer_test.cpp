/*
 * Checks that the text screen is turned into the right dots, first the font and the palette, then
 * single cells, the cursor and the painter that redraws by parts. The cell tests write to a
 * screen, render it whole and compare dots with the font's own bits, so the font test underpins
 * them. The painter test instead keeps one screen, frame and painter through a series of changes,
 * and checks both the areas reported as drawn and the frame that results.
 */
#include "frontends/vga/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace crendox {
namespace {

constexpr CursorState kCursorDark{false};

struct Drawn {
    ScreenBuffer screen;
    Frame frame;
};

// One cell written at (row, column) in the given colours, the cursor left just after it.
Drawn draw_one(std::uint8_t glyph, int ink, int paper, int row = 3, int column = 5,
               CursorState cursor = kCursorDark) {
    // The screen counts from one and takes the column first, while the tests count cells from zero
    // and put the row first: row 3, column 5 becomes (6, 4).
    Drawn drawn;
    drawn.screen.move_cursor(column + 1, row + 1);
    drawn.screen.set_ink(ink);
    drawn.screen.set_paper(paper);
    drawn.screen.write(glyph);
    render_screen(drawn.screen, vga_font(), kVgaPalette, cursor, drawn.frame);
    return drawn;
}

const Rgba& dot(const Frame& frame, int row, int column, int x, int y) {
    return frame.at(column * kCellWidth + x, row * kCellHeight + y);
}

// The leftmost dot is the highest bit of the row's byte, so x = 0 shifts by 7 and x = 7 by 0. x
// must stay within 0 to 7, as the ninth column has no bit of its own.
bool font_dot(std::uint8_t glyph, int x, int y) {
    return ((vga_font()[glyph][static_cast<std::size_t>(y)] >> static_cast<unsigned>(7 - x)) & 1U) != 0;
}

TEST(VgaFont, IsTheConsoleFontInCodePageOrder) {
    const Glyph letter_a{0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0};
    EXPECT_EQ(vga_font()['A'], letter_a);
    Glyph full_block{};
    full_block.fill(0xFF);
    EXPECT_EQ(vga_font()[0xDB], full_block);
    EXPECT_EQ(vga_font()[' '], Glyph{});
    EXPECT_EQ(vga_font()[0xC4][7], 0xFF) << "the horizontal line crosses the cell in the middle";
}

struct GlyphCase {
    std::uint8_t glyph;
    int ink;
    int paper;
};

TEST(Renderer, EachCellShowsItsGlyphRowsInInkOnPaper) {
    const std::vector<GlyphCase> cases{
        {'A', 15, 1}, {'g', 7, 0}, {0x01, 14, 4}, {0xB3, 10, 2}, {0xC4, 3, 7}, {0xDB, 12, 0}, {0xE0, 9, 5},
    };
    for (const GlyphCase& c : cases) {
        const Drawn drawn = draw_one(c.glyph, c.ink, c.paper);
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                const Rgba expected = font_dot(c.glyph, x, y) ? kVgaPalette[c.ink] : kVgaPalette[c.paper];
                ASSERT_EQ(dot(drawn.frame, 3, 5, x, y), expected)
                    << "glyph " << int{c.glyph} << " dot " << x << "," << y;
            }
        }
    }
}

struct NinthColumnCase {
    std::uint8_t glyph;
    bool repeats_eighth;
};

// The table takes both ends of the range that repeats, 0xC0 and 0xDF, and glyphs outside it, with
// 0xE0 directly after the end. Column 8 is the ninth, and it falls back to paper wherever the
// eighth is dark or the glyph does not repeat.
TEST(Renderer, NinthColumnRepeatsTheEighthOnlyForLineDrawingGlyphs) {
    const std::vector<NinthColumnCase> cases{
        {0xC4, true},  {0xDB, true}, {0xC0, true},  {0xDF, true},  {0xCD, true},
        {0xB3, false}, {'A', false}, {0x08, false}, {0xB2, false}, {0xE0, false},
    };
    for (const NinthColumnCase& c : cases) {
        const Drawn drawn = draw_one(c.glyph, 15, 1);
        bool eighth_lit_somewhere = false;
        for (int y = 0; y < kCellHeight; ++y) {
            const bool eighth = font_dot(c.glyph, 7, y);
            eighth_lit_somewhere = eighth_lit_somewhere || eighth;
            const Rgba expected = c.repeats_eighth && eighth ? kVgaPalette[15] : kVgaPalette[1];
            ASSERT_EQ(dot(drawn.frame, 3, 5, 8, y), expected) << "glyph " << int{c.glyph} << " row " << y;
        }
        // A glyph whose eighth column is dark throughout gives the same picture with or without
        // the repeat, so its case proves little. These three are exempt for that reason; 0x08 and
        // 0xB2 do light that column and so show that it is not repeated.
        if (c.glyph != 0xB3 && c.glyph != 'A' && c.glyph != 0xE0) {
            EXPECT_TRUE(eighth_lit_somewhere) << "glyph " << int{c.glyph} << " would not show the rule";
        }
    }
}

TEST(Renderer, ColoursComeFromTheVgaPalette) {
    struct ColourCase {
        int ink;
        int paper;
        Rgba ink_rgba;
        Rgba paper_rgba;
    };
    const std::vector<ColourCase> cases{
        {6, 1, {0xAA, 0x55, 0x00, 0xFF}, {0x00, 0x00, 0xAA, 0xFF}},
        {14, 4, {0xFF, 0xFF, 0x55, 0xFF}, {0xAA, 0x00, 0x00, 0xFF}},
        {8, 7, {0x55, 0x55, 0x55, 0xFF}, {0xAA, 0xAA, 0xAA, 0xFF}},
        {15, 0, {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0xFF}},
    };
    for (const ColourCase& c : cases) {
        ScreenBuffer screen;
        screen.set_ink(c.ink);
        screen.set_paper(c.paper);
        // The solid block fills cell 0 with ink and the space fills cell 1 with paper, so one dot
        // of each cell is enough to read both colours.
        screen.write("\xDB ");
        const Frame frame = render_screen(screen, kCursorDark);
        EXPECT_EQ(dot(frame, 0, 0, 0, 0), c.ink_rgba) << "ink " << c.ink;
        EXPECT_EQ(dot(frame, 0, 1, 0, 0), c.paper_rgba) << "paper " << c.paper;
    }
}

TEST(Renderer, LitCursorIsTheTwoBottomRowsOfItsCellInThatCellsInk) {
    ScreenBuffer screen;
    screen.set_ink(12);
    screen.set_paper(1);
    screen.move_cursor(11, 8);
    screen.write('M');
    // Writing moved the cursor on to the next cell, so it is put back on the M, at row 7, column
    // 10 counted from zero.
    screen.move_cursor(11, 8);
    Frame lit;
    Frame dark;
    render_screen(screen, vga_font(), kVgaPalette, CursorState{true}, lit);
    render_screen(screen, vga_font(), kVgaPalette, kCursorDark, dark);
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const bool underline = y >= kCursorFirstRow && y <= kCursorLastRow;
            // The dark frame is the reference for the dots the cursor leaves alone, which keeps
            // this test independent of the shape of the M.
            const Rgba& glyph_dot = dot(dark, 7, 10, x, y);
            EXPECT_EQ(dot(lit, 7, 10, x, y), underline ? kVgaPalette[12] : glyph_dot) << x << "," << y;
            EXPECT_EQ(dot(lit, 7, 11, x, y), dot(dark, 7, 11, x, y)) << "only the cursor's cell changes";
        }
    }
    EXPECT_EQ(dot(dark, 7, 10, 0, kCursorLastRow), kVgaPalette[1]) << "the dark half shows the glyph's paper";
}

TEST(Renderer, CursorFollowsTheScreenAfterAScroll) {
    ScreenBuffer screen;
    // The x goes into the last cell, which scrolls the screen: the x ends up in row 23, column 79,
    // and the cursor in row 24, column 0. No colours were set, so 7 and 0 are the ink and paper a
    // screen starts with.
    screen.move_cursor(80, 25);
    screen.write('x');
    const Frame frame = render_screen(screen, CursorState{true});
    EXPECT_EQ(dot(frame, 24, 0, 4, kCursorFirstRow), kVgaPalette[7]);
    EXPECT_EQ(dot(frame, 23, 79, 4, kCursorFirstRow), kVgaPalette[0]);
}

// A painter's frame is the frame drawn whole, though each paint draws only what changed.
TEST(FramePainter, DrawsAgainOnlyTheCellsThatChangedAndTheCursorsWhenItBlinksOrMoves) {
    ScreenBuffer screen;
    Frame frame;
    FramePainter painter;
    // A painter that has painted nothing yet has nothing to compare with and draws all 2000 cells.
    // The steps below need this first paint, or their changes would be lost in it.
    EXPECT_EQ(painter.paint(screen, CursorState{true}, frame).cells, kScreenRows * kScreenColumns);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool lit;
        std::vector<PixelArea> drawn;
    };
    // The steps build on each other and must keep their order. Areas are in pixels, 9 x 16 a cell,
    // and neighbouring cells in a row join: "abc" from column 3, row 2 is x = 18, y = 16, 27 wide.
    // The cursor is dark then, so its move costs nothing; once lit after the word, it adds the
    // cell at x = 45.
    const std::vector<Step> steps{
        {"nothing", [] {}, true, {}},
        {"the blink", [] {}, false, {{0, 0, 9, 16}}},
        {"a word",
         [&] {
             screen.move_cursor(3, 2);
             screen.write("abc");
         },
         false,
         {{18, 16, 27, 16}}},
        {"the cursor shown after it", [] {}, true, {{45, 16, 9, 16}}},
        {"the same word again",
         [&] {
             // The cells end up as they were and the cursor returns to the same place, so writing
             // alone does not count as a change.
             screen.move_cursor(3, 2);
             screen.write("abc");
         },
         true,
         {}},
        {"two rows",
         [&] {
             screen.move_cursor(70, 20);
             screen.write('x');
             // The cursor leaves the cell at x = 45 and goes dark, so that cell is drawn again to
             // remove it, while its new cell needs no drawing. The x at column 70, row 20 gives 69
             // * 9 = 621 and 19 * 16 = 304.
             screen.move_cursor(2, 25);
         },
         false,
         {{45, 16, 9, 16}, {621, 304, 9, 16}}},
    };
    for (const Step& step : steps) {
        step.change();
        const FrameChanges changes = painter.paint(screen, CursorState{step.lit}, frame);
        // The order counts too: areas are expected from the top of the screen down.
        EXPECT_EQ(std::vector<PixelArea>(changes.drawn().begin(), changes.drawn().end()), step.drawn)
            << step.what;
        // The list of areas cannot show a cell that was changed but left out of the frame, so all
        // the dots are also compared with a frame drawn from nothing.
        const Frame whole = render_screen(screen, CursorState{step.lit});
        EXPECT_TRUE(
            std::equal(frame.data(), frame.data() + std::ptrdiff_t{kFrameWidth} * kFrameHeight, whole.data()))
            << step.what;
    }
}

}  // namespace
}  // namespace crendox
