#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/glyphs.h"
#include "console/language.h"
#include "testing/checks.h"
#include "testing/screen_reading.h"

namespace crendox {

namespace {

constexpr int kBoardRows = 4;
constexpr int kBoardColumns = 5;
constexpr int kLastAllowedMove = 199;

// Board rows 1-4 and columns 1-5, as the board counts them.
struct Rect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    [[nodiscard]] int height() const { return bottom - top + 1; }
    [[nodiscard]] int width() const { return right - left + 1; }
    bool operator==(const Rect&) const = default;
};

constexpr int screen_top(int row) { return 4 * row - 1; }
constexpr int screen_bottom(int row) { return 4 * row + 2; }
constexpr int screen_left(int column) { return 8 * column + 11; }
constexpr int screen_right(int column) { return 8 * column + 18; }
constexpr int kBoardScreenRows = screen_bottom(kBoardRows) - screen_top(1) + 1;
constexpr int kBoardScreenColumns = screen_right(kBoardColumns) - screen_left(1) + 1;

// The glyphs of the board's screen area, copied row by row as the rows change, so that reading
// the board looks at a small grid instead of asking the screen for every cell.
class BoardPicture {
public:
    // Copies the rows that changed since the last call, and notes them; true if any did.
    bool refresh(const ScreenBuffer& screen) {
        bool changed = false;
        for (int i = 0; i < kBoardScreenRows; ++i) {
            const int row = screen_top(1) + i;
            const std::uint32_t revision = screen.row_revision(row);
            auto& copied = rows_[static_cast<std::size_t>(i)];
            copied.changed = copied.revision != revision || !copied.filled;
            if (!copied.changed) {
                continue;
            }
            const auto cells =
                screen.row_cells(row).subspan(static_cast<std::size_t>(screen_left(1)), kBoardScreenColumns);
            std::ranges::transform(cells, copied.glyphs.begin(), &Cell::glyph);
            copied.revision = revision;
            copied.filled = true;
            changed = true;
        }
        return changed;
    }

    // Some screen row of the rectangle's area changed at the last refresh.
    [[nodiscard]] bool changed(const Rect& rect) const {
        for (int row = screen_top(rect.top); row <= screen_bottom(rect.bottom); ++row) {
            if (rows_[static_cast<std::size_t>(row - screen_top(1))].changed) {
                return true;
            }
        }
        return false;
    }

    // The glyph at a screen row and column inside the board's area.
    [[nodiscard]] std::uint8_t at(int row, int column) const {
        return rows_[static_cast<std::size_t>(row - screen_top(1))]
            .glyphs[static_cast<std::size_t>(column - screen_left(1))];
    }

    // The screen row holds `first`, then `middle` up to `last` at the right end.
    [[nodiscard]] bool row_holds(int row, int left, int right, std::uint8_t first, std::uint8_t middle,
                                 std::uint8_t last) const {
        const auto glyphs = std::span(rows_[static_cast<std::size_t>(row - screen_top(1))].glyphs)
                                .subspan(static_cast<std::size_t>(left - screen_left(1)),
                                         static_cast<std::size_t>(right - left + 1));
        return glyphs.front() == first && glyphs.back() == last &&
               std::ranges::all_of(glyphs.subspan(1, glyphs.size() - 2),
                                   [middle](std::uint8_t glyph) { return glyph == middle; });
    }

private:
    struct CopiedRow {
        std::array<std::uint8_t, kBoardScreenColumns> glyphs{};
        std::uint32_t revision = 0;
        bool filled = false;
        bool changed = false;
    };
    std::array<CopiedRow, kBoardScreenRows> rows_{};
};

// Every cell of the rectangle's screen area holds `wanted`.
bool area_holds(const BoardPicture& board, const Rect& rect, std::uint8_t wanted) {
    for (int y = screen_top(rect.top); y <= screen_bottom(rect.bottom); ++y) {
        if (!board.row_holds(y, screen_left(rect.left), screen_right(rect.right), wanted, wanted, wanted)) {
            return false;
        }
    }
    return true;
}

// The outline that a free piece over `rect` shows, blank inside.
bool shows_outline(const BoardPicture& board, const Rect& rect) {
    const int top = screen_top(rect.top);
    const int bottom = screen_bottom(rect.bottom);
    const int left = screen_left(rect.left);
    const int right = screen_right(rect.right);
    if (!board.row_holds(top, left, right, glyph::kUpperLeft, glyph::kHorizontal, glyph::kUpperRight) ||
        !board.row_holds(bottom, left, right, glyph::kLowerLeft, glyph::kHorizontal, glyph::kLowerRight)) {
        return false;
    }
    for (int y = top + 1; y < bottom; ++y) {
        if (!board.row_holds(y, left, right, glyph::kVertical, ' ', glyph::kVertical)) {
            return false;
        }
    }
    return true;
}

// While the board waits for a key, the screen shows what its rules allow: the console cursor
// on a board cell, nine pieces of the starting shapes with no overlap and two empty cells, at
// most one piece held and the cursor on it, the big square not yet home, and no more than 199
// moves counted.
class TransporteCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        if (!moment.screen_changed) {
            return {};
        }
        const ScreenBuffer& screen = moment.platform.buffer();
        const Texts& texts = texts_.get();
        if (!waits_on_the_board(screen, texts)) {
            return {};
        }
        const int cursor_row = (screen.cursor_row() - 1) / 4;
        const int cursor_column = (screen.cursor_column() - 15) / 8;
        if ((screen.cursor_row() - 1) % 4 != 0 || (screen.cursor_column() - 15) % 8 != 0 || cursor_row < 1 ||
            cursor_row > kBoardRows || cursor_column < 1 || cursor_column > kBoardColumns) {
            return "the cursor stands at row " + std::to_string(screen.cursor_row()) + ", column " +
                   std::to_string(screen.cursor_column()) + ", on no board cell";
        }
        if (board_.refresh(screen)) {
            board_fault_ = read_board();
        }
        if (!board_fault_.empty()) {
            return board_fault_;
        }
        std::string fault = judge_pieces(cursor_row, cursor_column);
        if (!fault.empty()) {
            return fault;
        }
        const bool started = reads_at(screen, 0, 0, texts.counter);
        const std::optional<int> moves = number_at(screen, 0, static_cast<int>(texts.counter.size()));
        if ((!started && !reads_at(screen, 0, 0, texts.first_count)) || !moves || *moves > kLastAllowedMove) {
            return "the count reads \"" + text_at(screen, 0, 0, 30) + "\"";
        }
        return {};
    }

private:
    // What the rule reads, in the language shown: the counter before the first move has its own
    // label.
    struct Texts {
        std::string_view counter;
        std::string first_count;
        std::string minimum;
        std::string_view key_bar;

        static Texts in_active_language() {
            return {.counter = tr("movimento  actual : "),
                    .first_count = std::string(tr("movimento  actual = ")) + "0",
                    .minimum = std::string(tr("movimentos minimos= ")) + "83",
                    .key_bar = tr("   \x11,\x10,\x1E,\x1F - MOVER    SPACE - AGARRAR    ESC - ABORTAR")};
        }
    };

    static bool waits_on_the_board(const ScreenBuffer& screen, const Texts& texts) {
        return reads_at(screen, 1, 0, texts.minimum) && reads_at(screen, 23, 0, texts.key_bar);
    }

    // Splits the board area into free outlines, one held block and empty cells, each cell once.
    std::string read_board() {
        pieces_.clear();
        held_.clear();
        empty_cells_ = 0;
        whole_before_.swap(whole_);
        whole_.clear();
        std::array<std::array<bool, kBoardColumns + 1>, kBoardRows + 1> covered{};
        for (int row = 1; row <= kBoardRows; ++row) {
            for (int column = 1; column <= kBoardColumns; ++column) {
                if (covered[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) {
                    continue;
                }
                const std::optional<Rect> piece = piece_from(row, column);
                if (!piece) {
                    return "board cell " + std::to_string(row) + "," + std::to_string(column) +
                           " shows neither a whole piece nor an empty cell";
                }
                for (int r = piece->top; r <= piece->bottom; ++r) {
                    for (int c = piece->left; c <= piece->right; ++c) {
                        if (covered[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) {
                            return "two pieces cover board cell " + std::to_string(r) + "," +
                                   std::to_string(c);
                        }
                        covered[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
                    }
                }
            }
        }
        return {};
    }

    // The piece whose top-left board cell is (row, column), or an empty cell as a 1 x 1 rect.
    std::optional<Rect> piece_from(int row, int column) {
        const std::uint8_t corner = board_.at(screen_top(row), screen_left(column));
        Rect rect{row, column, row, column};
        if (corner == glyph::kUpperLeft) {
            while (rect.right < kBoardColumns &&
                   board_.at(screen_top(row), screen_right(rect.right)) != glyph::kUpperRight) {
                ++rect.right;
            }
            while (rect.bottom < kBoardRows &&
                   board_.at(screen_bottom(rect.bottom), screen_left(column)) != glyph::kLowerLeft) {
                ++rect.bottom;
            }
            if (!still_whole(rect) && !shows_outline(board_, rect)) {
                return std::nullopt;
            }
            pieces_.push_back(rect);
        } else if (corner == glyph::kFullBlock) {
            while (rect.right < kBoardColumns &&
                   board_.at(screen_top(row), screen_left(rect.right + 1)) == glyph::kFullBlock) {
                ++rect.right;
            }
            while (rect.bottom < kBoardRows &&
                   board_.at(screen_top(rect.bottom + 1), screen_left(column)) == glyph::kFullBlock) {
                ++rect.bottom;
            }
            if (!still_whole(rect) && !area_holds(board_, rect, glyph::kFullBlock)) {
                return std::nullopt;
            }
            pieces_.push_back(rect);
            held_.push_back(rect);
        } else {
            if (!still_whole(rect) && !area_holds(board_, rect, ' ')) {
                return std::nullopt;
            }
            ++empty_cells_;
        }
        whole_.push_back(rect);
        return rect;
    }

    // The rectangle's area was found whole at the last reading and none of its rows changed
    // since, so it is still whole: a move redraws only some rows, and the rest need no second look.
    [[nodiscard]] bool still_whole(const Rect& rect) const {
        return !board_.changed(rect) && std::ranges::find(whole_before_, rect) != whole_before_.end();
    }

    [[nodiscard]] std::string judge_pieces(int cursor_row, int cursor_column) const {
        std::array<int, 4> shapes{};  // 1 x 1, 1 x 2, 2 x 1, 2 x 2
        for (const Rect& piece : pieces_) {
            if (piece.height() > 2 || piece.width() > 2) {
                return "a piece of " + std::to_string(piece.height()) + " x " +
                       std::to_string(piece.width()) + " cells";
            }
            ++shapes[static_cast<std::size_t>((piece.height() - 1) * 2 + piece.width() - 1)];
        }
        // Compared one by one: a comparison of whole arrays goes through the sanitizers' memcmp.
        constexpr std::array<int, 4> kStartingShapes{2, 2, 4, 1};
        if (std::ranges::mismatch(shapes, kStartingShapes).in1 != shapes.end() || empty_cells_ != 2) {
            return "the board shows " + std::to_string(pieces_.size()) + " pieces of the wrong shapes and " +
                   std::to_string(empty_cells_) + " empty cells";
        }
        if (held_.size() > 1) {
            return "two pieces are held at once";
        }
        if (held_.size() == 1 && (cursor_row < held_[0].top || cursor_row > held_[0].bottom ||
                                  cursor_column < held_[0].left || cursor_column > held_[0].right)) {
            return "the cursor left the piece it holds";
        }
        if (std::ranges::find(pieces_, Rect{3, 4, 4, 5}) != pieces_.end()) {
            return "the big square is home and the board still waits for a key";
        }
        return {};
    }

    // Every piece on the board, free or held, and the held ones again; kept to reuse their room.
    std::vector<Rect> pieces_;
    std::vector<Rect> held_;
    int empty_cells_ = 0;
    // The pieces and empty cells found whole at this reading and at the one before.
    std::vector<Rect> whole_;
    std::vector<Rect> whole_before_;
    // The board as it was last read, and what was wrong with it.
    BoardPicture board_;
    std::string board_fault_;
    ShownTexts<Texts> texts_;
};

}  // namespace

std::unique_ptr<StateCheck> make_transporte_check() { return std::make_unique<TransporteCheck>(); }

}  // namespace crendox
