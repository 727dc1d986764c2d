/*
 * Finds a shortest solution of the 4 by 5 sliding-block board by breadth-first search and turns
 * lists of slides into the keys that play them. Both jobs start from initial_layout and move
 * pieces through apply, which is the one place that decides whether a slide is legal. The search
 * remembers how it reached each layout and walks back from the solved one, while keys_for replays
 * the slides to know where the cursor and the pieces are.
 */
#include "board_search.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <ranges>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace crendox::board_search {

namespace {

constexpr int kRows = 4;
constexpr int kColumns = 5;
// The order here, with the piece order in the search, settles which of several equally short
// solutions is returned.
constexpr std::array<char, 4> kDirections{'D', 'C', 'O', 'P'};

int index(int row, int col) { return row * kColumns + col; }

// Rows count downwards, so D is up and C is down. Any letter other than D, C and O counts as
// right.
std::pair<int, int> step_of(char direction) {
    switch (direction) {
        case 'D': return {-1, 0};
        case 'C': return {1, 0};
        case 'O': return {0, -1};
        default: return {0, 1};
    }
}

// Pieces of the same shape are interchangeable for the search, so a layout is known by the
// shape in each cell: three bits a cell, 60 bits in all.
std::uint64_t shape_code(const Layout& layout) {
    std::uint64_t code = 0;
    for (const char cell : layout) {
        std::uint64_t shape = 0;
        // Piece 1 is the big square, 2 and 3 are single cells, 4 and 5 lie flat, and 6 to 9 stand
        // upright. Swapping 2 and 3 therefore gives the same code.
        switch (cell) {
            case ' ': shape = 0; break;
            case '1': shape = 1; break;
            case '2':
            case '3': shape = 2; break;
            case '4':
            case '5': shape = 3; break;
            default: shape = 4; break;
        }
        code = code << 3U | shape;
    }
    return code;
}

// The code of the layout before and the slide that led from it. The start has no real parent, and
// the walk back stops before reading its entry.
struct Visit {
    std::uint64_t parent;
    Slide slide;
};

}  // namespace

Layout initial_layout() {
    constexpr std::string_view kRowsAsStored =
        "98 76"
        "98 76"
        "11355"
        "11244";
    Layout layout{};
    for (std::size_t i = 0; i < layout.size(); ++i) {
        layout[i] = kRowsAsStored[i];
    }
    return layout;
}

// Moves a piece by one cell. All changes go into a copy, so a blocked slide or a piece that is not
// on the board returns false and leaves layout as it was.
bool apply(Layout& layout, Slide slide) {
    const auto [row_step, col_step] = step_of(slide.direction);
    Layout moved = layout;
    // The piece is lifted off first so that it cannot block itself: the upper cell of an upright
    // piece moving down lands on its own lower cell.
    for (char& cell : moved) {
        if (cell == slide.piece) {
            cell = ' ';
        }
    }
    bool found = false;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            if (layout[index(row, col)] != slide.piece) {
                continue;
            }
            found = true;
            const int to_row = row + row_step;
            const int to_col = col + col_step;
            // The bounds are tested before the cell is read, as the index would otherwise wrap
            // into another row or leave the board.
            if (to_row < 0 || to_row >= kRows || to_col < 0 || to_col >= kColumns ||
                moved[index(to_row, to_col)] != ' ') {
                return false;
            }
            moved[index(to_row, to_col)] = slide.piece;
        }
    }
    if (found) {
        layout = moved;
    }
    return found;
}

// The big square is two by two, so it can cover the last cell only when it fills the corner.
bool big_square_home(const Layout& layout) { return layout[index(kRows - 1, kColumns - 1)] == '1'; }

// With a parity of 0 or 1, solved layouts at a distance of the other parity are passed over: 83 %
// 2 is 1, so a parity of 0 rejects a finish after 83 slides. An empty list means that nothing
// suitable was found.
std::vector<Slide> shortest_solution(std::optional<int> parity) {
    const Layout start = initial_layout();
    std::unordered_map<std::uint64_t, Visit> visited{{shape_code(start), {0, {}}}};
    std::deque<std::pair<Layout, int>> frontier{{start, 0}};
    while (!frontier.empty()) {
        // This is a copy, so it outlives the pop_front that follows.
        const auto [layout, distance] = frontier.front();
        frontier.pop_front();
        if (big_square_home(layout)) {
            if (parity && distance % 2 != *parity) {
                continue;  // the attempt would end here
            }
            std::vector<Slide> slides(static_cast<std::size_t>(distance));
            std::uint64_t code = shape_code(layout);
            // Filled from the last slide to the first; after exactly distance steps the code is
            // that of the start.
            for (Slide& slide : std::views::reverse(slides)) {
                const Visit& visit = visited.at(code);
                slide = visit.slide;
                code = visit.parent;
            }
            return slides;
        }
        for (char piece = '1'; piece <= '9'; ++piece) {
            for (const char direction : kDirections) {
                Layout next = layout;
                // apply has to succeed before next is looked up. Only the first layout with a
                // given code is queued, so distances are shortest and the piece numbers along a
                // path belong together.
                if (apply(next, {piece, direction}) &&
                    visited.try_emplace(shape_code(next), Visit{shape_code(layout), {piece, direction}})
                        .second) {
                    frontier.emplace_back(next, distance + 1);
                }
            }
        }
    }
    return {};
}

// Writes cursor steps, a space to grab or release, and the slides themselves. From the bottom left
// cell, sliding piece 8 right and back gives "DDP PO". An impossible slide makes the whole result
// empty.
std::string keys_for(const std::vector<Slide>& slides) {
    Layout layout = initial_layout();
    int row = 3;
    int col = 0;
    char held = 0;
    std::string keys;
    for (const Slide& slide : slides) {
        if (held != slide.piece) {
            if (held != 0) {
                keys += ' ';
            }
            // Picks the piece's cell that takes the fewest cursor steps, the lower index winning a
            // tie. If the piece is absent best stays -1, and the keys written for it are dropped
            // when apply fails.
            int best = -1;
            for (int cell = 0; cell < kRows * kColumns; ++cell) {
                const auto distance = [&](int i) {
                    return std::abs(i / kColumns - row) + std::abs(i % kColumns - col);
                };
                if (layout[cell] == slide.piece && (best < 0 || distance(cell) < distance(best))) {
                    best = cell;
                }
            }
            for (; row > best / kColumns; --row) {
                keys += 'D';
            }
            for (; row < best / kColumns; ++row) {
                keys += 'C';
            }
            for (; col > best % kColumns; --col) {
                keys += 'O';
            }
            for (; col < best % kColumns; ++col) {
                keys += 'P';
            }
            keys += ' ';
            held = slide.piece;
        }
        keys += slide.direction;
        if (!apply(layout, slide)) {
            return {};
        }
        // The cursor travels with the held piece, so further slides of the same piece need no new
        // grab.
        const auto [row_step, col_step] = step_of(slide.direction);
        row += row_step;
        col += col_step;
    }
    return keys;
}

}  // namespace crendox::board_search
