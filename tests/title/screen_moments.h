// Copies of the screen at chosen moments of a run, for the title's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_buffer.h"
#include "testing/scripted_platform.h"

namespace crendox {

// Copies of the screen as it is shown when the program first blocks at chosen moments.
class ScreenMoments {
public:
    ScreenMoments(ScriptedPlatform& platform, std::initializer_list<std::int64_t> moments)
        : wanted_(moments) {
        platform.on_block([this, &platform] {
            const auto now = platform.now_ms();
            if (wanted_.contains(now) && !taken_.contains(now)) {
                taken_.emplace(now, platform.buffer());
            }
        });
    }

    [[nodiscard]] const ScreenBuffer& at(std::int64_t moment) const { return taken_.at(moment); }

private:
    std::set<std::int64_t> wanted_;
    std::map<std::int64_t, ScreenBuffer> taken_;
};

// A text placed on the screen at a cell.
struct Placed {
    int row = 0;
    int column = 0;
    std::string_view text;
};

// All 25 rows as text, trailing blanks dropped, of a screen holding only the placed texts.
inline std::vector<std::string> screen_of(std::initializer_list<Placed> placed) {
    std::vector<std::string> rows(kScreenRows);
    for (const Placed& piece : placed) {
        std::string& row = rows[static_cast<std::size_t>(piece.row)];
        row.resize(std::max(row.size(), static_cast<std::size_t>(piece.column) + piece.text.size()), ' ');
        row.replace(static_cast<std::size_t>(piece.column), piece.text.size(), piece.text);
    }
    for (std::string& row : rows) {
        row.erase(row.find_last_not_of(' ') + 1);
    }
    return rows;
}

inline std::vector<std::string> rows_of(const ScreenBuffer& screen) {
    std::vector<std::string> rows;
    for (int row = 0; row < kScreenRows; ++row) {
        rows.push_back(screen.row_text(row));
    }
    return rows;
}

// Every visible cell of the placed text is in the given ink.
inline void expect_ink(const ScreenBuffer& screen, const Placed& piece, int ink) {
    for (int i = 0; i < static_cast<int>(piece.text.size()); ++i) {
        const Cell& cell = screen.cell(piece.row, piece.column + i);
        if (cell.glyph != ' ') {
            EXPECT_EQ(cell.ink, ink) << "row " << piece.row << ", column " << piece.column + i;
        }
    }
}

}  // namespace crendox
