// An independent model of the sliding-block board for the tests: a breadth-first search over
// it, and the keys that play a list of slides through the dialog.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace crendox::board_search {

// The 4 x 5 board in reading order: a piece digit '1' to '9' or a blank per cell.
using Layout = std::array<char, 20>;

struct Slide {
    char piece;      // '1' to '9'
    char direction;  // 'D' up, 'C' down, 'O' left, 'P' right
};

[[nodiscard]] Layout initial_layout();
// Slides the piece one cell if every cell it moves into is empty and on the board.
[[nodiscard]] bool apply(Layout& layout, Slide slide);
[[nodiscard]] bool big_square_home(const Layout& layout);

// The slides of a shortest way from the initial layout to a layout with the big square home,
// among the ways whose length has the given parity (0 even, 1 odd) when one is given. The search
// never goes on from a layout with the big square home, since an attempt ends there.
[[nodiscard]] std::vector<Slide> shortest_solution(std::optional<int> parity = std::nullopt);

// The dialog's keys for the slides, from the start of an attempt (cursor on row 4, column 1,
// nothing held): cursor moves to the nearest cell of each piece, SPACE to grab or release, and
// one arrow letter per slide.
[[nodiscard]] std::string keys_for(const std::vector<Slide>& slides);

}  // namespace crendox::board_search
