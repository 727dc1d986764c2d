// Checks of screen cells on the scripted platform, for the tests of every page and problem.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testing/scripted_platform.h"

namespace crendox::support {

// A run of cells that a screen fixes: the glyphs from `column` on, in one ink and paper.
struct Cells {
    int row;
    int column;
    std::string glyphs;
    int ink;
    int paper;
};

inline void expect_cells(const ScriptedPlatform& platform, const Cells& expected) {
    for (std::size_t i = 0; i < expected.glyphs.size(); ++i) {
        const int column = expected.column + static_cast<int>(i);
        const Cell& cell = platform.buffer().cell(expected.row, column);
        EXPECT_EQ(cell,
                  (Cell{static_cast<std::uint8_t>(expected.glyphs[i]),
                        static_cast<std::uint8_t>(expected.ink), static_cast<std::uint8_t>(expected.paper)}))
            << "row " << expected.row << " column " << column << " glyph '" << expected.glyphs[i] << "'";
    }
}

inline void expect_cells(const ScriptedPlatform& platform, const std::vector<Cells>& expected) {
    for (const Cells& cells : expected) {
        expect_cells(platform, cells);
    }
}

// Plays `play` on `platform` until it returns (true) or the keys run out (false); the screen
// is then as it was when the program asked for the next key.
inline bool play_until_keys_run_out(ScriptedPlatform& platform, void (*play)()) {
    platform.attach();
    try {
        play();
        return true;
    } catch (const ScriptExhausted&) {
        return false;
    }
}

// The whole screen, row by row, with the given rows filled and every other row empty.
inline std::vector<std::string> screen_with(const std::map<int, std::string>& filled) {
    std::vector<std::string> rows(kScreenRows);
    for (const auto& [row, text] : filled) {
        rows[static_cast<std::size_t>(row)] = text;
    }
    return rows;
}

inline bool same_screen(const ScreenBuffer& a, const ScreenBuffer& b) {
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            if (!(a.cell(row, column) == b.cell(row, column))) {
                return false;
            }
        }
    }
    return a.cursor_row() == b.cursor_row() && a.cursor_column() == b.cursor_column();
}

// The same to the eye: a blank shows no ink, so only its paper has to match.
inline bool looks_the_same(const ScreenBuffer& a, const ScreenBuffer& b) {
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            const Cell& left = a.cell(row, column);
            const Cell& right = b.cell(row, column);
            const bool blank = left.glyph == ' ' && right.glyph == ' ';
            if (left.glyph != right.glyph || left.paper != right.paper || (!blank && left.ink != right.ink)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace crendox::support
