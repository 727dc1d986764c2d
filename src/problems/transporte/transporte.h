// The sliding-block problem (Transporte), for the menu and its tests.
#pragma once

#include <array>
#include <cstdint>

namespace crendox {

inline constexpr int kBoardRows = 4;
inline constexpr int kBoardColumns = 5;
inline constexpr int kPieceCount = 9;

// The board rows and columns, inclusive, that one piece covers.
struct PieceRect {
    int top_row = 0;
    int left_col = 0;
    int bottom_row = 0;
    int right_col = 0;
};

// One call's board. Rows count 1 to 4, columns 1 to 5 and pieces 1 to 9; slot 0 of each array
// is never used, so every index reads as the rules state it.
struct TransporteState {
    bool grabbed = false;
    bool start_over = true;
    std::uint8_t key = 0;
    int cursor_row = 4;
    int cursor_col = 1;
    int moves = 0;
    std::array<PieceRect, kPieceCount + 1> pieces{};
    // board[row][col] is the digit of the piece covering the cell, or a blank.
    std::array<std::array<char, kBoardColumns + 1>, kBoardRows + 1> board{};
};

// The sliding-block problem: the board, the cursor, grab and release, the counter and the limits.
class Transporte {
public:
    // Runs attempts until one brings the big square home within the limit.
    void play();
    [[nodiscard]] const TransporteState& state() const { return state_; }

private:
    void set_up_board();
    void read_board_key();
    [[nodiscard]] bool handle_board_key(std::uint8_t key);
    [[nodiscard]] int piece_at_cursor() const;
    [[nodiscard]] bool can_slide_up() const;
    [[nodiscard]] bool can_slide_down() const;
    [[nodiscard]] bool can_slide_left() const;
    [[nodiscard]] bool can_slide_right() const;
    void slide_piece(std::uint8_t key);
    void check_move_count();
    static void show_too_many_moves();
    static void show_transporte_success();

    // The drawing reads the state and never changes it.
    static void show_transporte_page();
    void draw_board_screen() const;
    void draw_piece(int piece) const;
    void erase_piece(int piece) const;
    void show_move_count() const;
    void place_board_cursor() const;

    void move_cursor(std::uint8_t key);
    [[nodiscard]] bool strip_is_empty(int top, int left, int bottom, int right) const;
    [[nodiscard]] bool big_square_home() const;

    TransporteState state_;
};

// Menu entry: runs the problem until it is solved.
void play_transporte();

}  // namespace crendox
