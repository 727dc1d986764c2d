#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "problems/travessia/travessia.h"
#include "testing/scripted_platform.h"

namespace crendox::travessia_testing {

// A run of cells that the river scene fixes: the glyphs from `column` on, in one ink and paper.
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

// Plays the problem on `platform` until it returns (true) or the keys run out (false); the
// screen is then as it was when the problem asked for the next key.
inline bool play_until_keys_run_out(ScriptedPlatform& platform) {
    platform.attach();
    try {
        play_travessia();
        return true;
    } catch (const ScriptExhausted&) {
        return false;
    }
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

}  // namespace crendox::travessia_testing
