/*
 * Runs the sliding-block puzzle on a board of 4 rows by 5 columns until the big square reaches the
 * bottom-right corner within the allowed moves. Each turn reads one board key; handle_board_key
 * either acts on it at once or reports a legal slide, which slide_piece then carries out. The
 * board cells and the piece rectangles describe the same layout twice and must change together.
 * The grabbed flag names no piece: the held one is whatever lies under the cursor, so the cursor
 * has to travel with it.
 */
#include "problems/transporte/transporte.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/language.h"
#include "console/sound.h"
#include "console/typewriter.h"

namespace crendox {

namespace {

constexpr std::uint8_t kAbandon = '0';
constexpr std::uint8_t kGrab = ' ';
constexpr std::uint8_t kUp = 'D';
constexpr std::uint8_t kDown = 'C';
constexpr std::uint8_t kLeft = 'O';
constexpr std::uint8_t kRight = 'P';
constexpr std::uint8_t kLastCapital = 'Z';
constexpr std::uint8_t kCaseOffset = 32;
// What a key the board does not take reads as.
constexpr std::uint8_t kNoBoardKey = 0;

constexpr char kEmptyCell = ' ';
constexpr char kBigSquare = '1';
constexpr int kFewestMoves = 83;
constexpr int kMostMovesToWin = 93;
constexpr int kMostMoves = 199;

constexpr int kFreeInk = 9;
constexpr int kHeldInk = 2;
constexpr int kTextInk = 7;

// Each digit is the number of the piece covering that cell, and a blank is free. These rows and
// the rectangles below must agree: piece 5 fills row 3, columns 4 and 5, and appears there as
// "55".
constexpr std::array<std::string_view, kBoardRows> kInitialRows{"98 76", "98 76", "11355", "11244"};
// Slot 0 is a filler, so that a piece's number is also its index. The values read top row, left
// column, bottom row, right column.
constexpr std::array<PieceRect, kPieceCount + 1> kInitialPieces{{
    {},
    {3, 1, 4, 2},
    {4, 3, 4, 3},
    {3, 3, 3, 3},
    {4, 4, 4, 5},
    {3, 4, 3, 5},
    {1, 5, 2, 5},
    {1, 4, 2, 4},
    {1, 2, 2, 2},
    {1, 1, 2, 1},
}};

// Screen rows and columns of a piece's rectangle: each board cell is 4 rows by 8 columns.
int top_screen_row(const PieceRect& piece) { return 4 * piece.top_row - 1; }
// The big square starts on board rows 3 to 4 and columns 1 to 2, which gives screen rows 11 to 18
// and columns 19 to 34, a width of 16.
int bottom_screen_row(const PieceRect& piece) { return 4 * piece.bottom_row + 2; }
int left_screen_col(const PieceRect& piece) { return 8 * piece.left_col + 11; }
int right_screen_col(const PieceRect& piece) { return 8 * piece.right_col + 18; }
int screen_width(const PieceRect& piece) { return right_screen_col(piece) - left_screen_col(piece) + 1; }

// The top or bottom edge of a free outline, corner to corner.
void draw_edge(int row, const PieceRect& piece, std::uint8_t left_corner, std::uint8_t right_corner) {
    put_char_at(row, left_screen_col(piece), left_corner);
    // Relies on the cursor standing just after the left corner; the two corners account for the -
    // 2.
    write_repeated(glyph::kHorizontal, screen_width(piece) - 2);
    write_char(right_corner);
}

bool is_direction(std::uint8_t key) { return key == kUp || key == kDown || key == kLeft || key == kRight; }

bool is_board_key(std::uint8_t key) { return key == kAbandon || key == kGrab || is_direction(key); }

// In the original the letters D, C, O, P move as the arrows do, being the codes the arrows read
// as, and so does every extended key whose code reads as a board key (F9, F10, End, Alt+D...).
// In a translation those letters say nothing of their direction (D is Up), so only the arrows
// move, and only typed keys grab or abandon.
std::uint8_t board_key_of(const KeyPress& press) {
    std::uint8_t key = press.key;
    if (key > kLastCapital) {
        // Folds small letters onto capitals: 'd' is 100 and becomes 68, 'D'. The lowest result is
        // 91 - 32 = 59, so no folded key can turn into '0' or the space.
        key -= kCaseOffset;
    }
    if (key == kEscapeKey) {
        key = kAbandon;
    }
    const bool translated = active_language() != kOriginalLanguage;
    // For an extended key the arrow flag decides; for a typed one the direction letters are turned
    // away, leaving space, '0' and ESC.
    if (translated && (press.extended ? !press.arrow : is_direction(key))) {
        return kNoBoardKey;
    }
    return key;
}

}  // namespace

void Transporte::play() {
    state_.start_over = true;
    while (state_.start_over) {
        show_transporte_page();
        set_up_board();
        do {
            read_board_key();
            // handle_board_key answers true only for a held piece with room to move, which is the
            // condition slide_piece needs.
            if (handle_board_key(state_.key)) {
                slide_piece(state_.key);
            }
        } while (!big_square_home() && !state_.start_over);
        // When the slide that brings the square home also passes kMostMoves, start_over is already
        // set and the attempt stays lost.
        if (!state_.start_over) {
            check_move_count();
        }
    }
    show_transporte_success();
}

// Only the big square can cover the bottom-right cell with its own digit from the goal.
bool Transporte::big_square_home() const { return state_.board[kBoardRows][kBoardColumns] == kBigSquare; }

void Transporte::set_up_board() {
    state_.start_over = false;
    for (int row = 1; row <= kBoardRows; ++row) {
        for (int col = 1; col <= kBoardColumns; ++col) {
            // The board counts from 1 and the text rows from 0, hence the two - 1.
            state_.board[row][col] = kInitialRows[row - 1][col - 1];
        }
    }
    state_.pieces = kInitialPieces;
    state_.cursor_row = 4;
    state_.cursor_col = 1;
    // Pieces are drawn by this flag, so it is cleared before the board is drawn, and a new attempt
    // starts with outlines even if the last one ended with a piece held.
    state_.grabbed = false;
    state_.moves = 0;
    draw_board_screen();
}

void Transporte::read_board_key() {
    std::uint8_t key = 0;
    do {
        place_board_cursor();
        // A rejected key comes back as kNoBoardKey, which is no board key, so the loop waits for
        // another.
        key = board_key_of(get_key_press());
    } while (!is_board_key(key));
    state_.key = key;
}

bool Transporte::handle_board_key(std::uint8_t key) {
    // A free cell gives ' ' - '0' = -16, so a test for a positive number tells pieces from gaps.
    const int piece = piece_at_cursor();
    if (key == kAbandon) {
        state_.start_over = true;
    } else if (key == kGrab) {
        if (piece > 0) {
            // Both drawing and erasing choose the shape by the grabbed flag, so the solid block is
            // erased before the flag flips and the new shape drawn after. Grabbing needs no
            // erasing, since the block covers the outline.
            if (state_.grabbed) {
                erase_piece(piece);
            }
            state_.grabbed = !state_.grabbed;
            draw_piece(piece);
        }
    } else if (state_.grabbed) {
        if (piece > 0) {
            switch (key) {
                case kUp: return can_slide_up();
                case kDown: return can_slide_down();
                case kLeft: return can_slide_left();
                // read_board_key lets through six keys and the others are handled above, so this
                // case is kRight.
                default: return can_slide_right();
            }
        }
    } else {
        move_cursor(key);
    }
    return false;
}

void Transporte::move_cursor(std::uint8_t key) {
    // The free cursor stops at the edges and may stand on empty cells; this keeps every board
    // access in range.
    if (key == kUp && state_.cursor_row > 1) {
        --state_.cursor_row;
    } else if (key == kDown && state_.cursor_row < kBoardRows) {
        ++state_.cursor_row;
    } else if (key == kLeft && state_.cursor_col > 1) {
        --state_.cursor_col;
    } else if (key == kRight && state_.cursor_col < kBoardColumns) {
        ++state_.cursor_col;
    }
}

int Transporte::piece_at_cursor() const { return state_.board[state_.cursor_row][state_.cursor_col] - '0'; }

// A strip outside the board is never empty; its cells are read only inside it.
bool Transporte::strip_is_empty(int top, int left, int bottom, int right) const {
    // Checking the bounds before the cells lets the callers ask about row 0 or column 6. At the
    // start, piece 9 moving up asks about row 0 and is refused.
    if (top < 1 || left < 1 || bottom > kBoardRows || right > kBoardColumns) {
        return false;
    }
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            if (state_.board[row][col] != kEmptyCell) {
                return false;
            }
        }
    }
    return true;
}

bool Transporte::can_slide_up() const {
    const int piece = piece_at_cursor();
    if (piece < 1) {
        return false;
    }
    const PieceRect& at = state_.pieces[piece];
    // The strip is the row just above, as wide as the piece. At the start, piece 3 asks about row
    // 2, column 3, which is free, so it may go up.
    return strip_is_empty(at.top_row - 1, at.left_col, at.top_row - 1, at.right_col);
}

bool Transporte::can_slide_down() const {
    const int piece = piece_at_cursor();
    if (piece < 1) {
        return false;
    }
    const PieceRect& at = state_.pieces[piece];
    return strip_is_empty(at.bottom_row + 1, at.left_col, at.bottom_row + 1, at.right_col);
}

bool Transporte::can_slide_left() const {
    const int piece = piece_at_cursor();
    if (piece < 1) {
        return false;
    }
    const PieceRect& at = state_.pieces[piece];
    // Sideways the strip is one column, as tall as the piece, so a two-row piece needs both cells
    // free.
    return strip_is_empty(at.top_row, at.left_col - 1, at.bottom_row, at.left_col - 1);
}

bool Transporte::can_slide_right() const {
    const int piece = piece_at_cursor();
    if (piece < 1) {
        return false;
    }
    const PieceRect& at = state_.pieces[piece];
    // At the start the big square asks about column 3, rows 3 and 4, finds pieces 3 and 2 there
    // and cannot move right.
    return strip_is_empty(at.top_row, at.right_col + 1, at.bottom_row, at.right_col + 1);
}

void Transporte::slide_piece(std::uint8_t key) {
    const int piece = piece_at_cursor();
    if (piece < 1) {
        return;
    }
    // Erasing uses the rectangle, so it must happen before the coordinates change.
    erase_piece(piece);
    PieceRect& at = state_.pieces[piece];
    // The old cells are all cleared before the new ones are filled, because the two areas may
    // overlap: moving the big square from columns 1 and 2 to 2 and 3 frees column 1, while column
    // 2 is written again.
    for (int row = at.top_row; row <= at.bottom_row; ++row) {
        for (int col = at.left_col; col <= at.right_col; ++col) {
            state_.board[row][col] = kEmptyCell;
        }
    }
    const int row_step = key == kUp ? -1 : key == kDown ? 1 : 0;
    const int col_step = key == kLeft ? -1 : key == kRight ? 1 : 0;
    at.top_row += row_step;
    at.bottom_row += row_step;
    at.left_col += col_step;
    at.right_col += col_step;
    // The cursor keeps its place within the piece, so the next key still finds the same piece
    // held.
    state_.cursor_row += row_step;
    state_.cursor_col += col_step;
    for (int row = at.top_row; row <= at.bottom_row; ++row) {
        for (int col = at.left_col; col <= at.right_col; ++col) {
            state_.board[row][col] = static_cast<char>('0' + piece);
        }
    }
    draw_piece(piece);
    ++state_.moves;
    show_move_count();
    // The 200th slide ends the attempt. Each slide of one cell counts as a move, even when the
    // same piece goes on in the same direction.
    if (state_.moves > kMostMoves) {
        show_too_many_moves();
        state_.start_over = true;
    }
}

void Transporte::check_move_count() {
    // Reached only with the square home: 93 moves win, 94 start over.
    if (state_.moves > kMostMovesToWin) {
        state_.start_over = true;
        show_too_many_moves();
    }
}

void Transporte::show_too_many_moves() {
    goto_cell(21, 19);
    write(tr("###**=- DEMASIADOS MOVIMENTOS -=**###"));
    goto_cell(22, 19);
    write(tr("                   tenta novamente   "));
    goto_cell(23, 19);
    write_repeated(' ', 25);
    wait_key();
}

void Transporte::show_transporte_success() {
    goto_cell(21, 19);
    write(tr("###**=- CONSEGUISTE! PARABENS! -=**###"));
    goto_cell(22, 19);
    write_repeated(' ', 38);
    goto_cell(23, 19);
    write_repeated(' ', 25);
    victory_tune();
    wait_key();
}

void Transporte::show_transporte_page() {
    clear_screen();
    goto_cell(23, 0);
    set_ink(2);
    type_line(tr("     > TRANSPORTE #"));
    new_lines(2);
    set_ink(7);
    type_line(tr("     > Transporta o quadrado grande para a parte inferior direita. #"));
    new_lines(1);
    type_line(tr("     > Move the big square from bottom-left to bottom-right. #"));
    new_lines(2);
    set_ink(2);
    type_text(tr("PRIME UMA TECLA #"));
    wait_key();
}

void Transporte::draw_board_screen() const {
    clear_screen();
    goto_cell(0, 0);
    write(tr("movimento  actual = "));
    write_number(state_.moves);
    goto_cell(1, 0);
    write(tr("movimentos minimos= "));
    write_number(kFewestMoves);
    set_ink(2);
    set_paper(1);
    goto_cell(23, 0);
    write_repeated(' ', 80);
    goto_cell(23, 0);
    write(tr("   \x11,\x10,\x1E,\x1F - MOVER    SPACE - AGARRAR    ESC - ABORTAR"));
    set_paper(0);
    set_ink(kTextInk);
    for (int piece = 1; piece <= kPieceCount; ++piece) {
        draw_piece(piece);
    }
}

void Transporte::draw_piece(int piece) const {
    const PieceRect& at = state_.pieces[piece];
    if (state_.grabbed) {
        set_ink(kHeldInk);
        for (int row = top_screen_row(at); row <= bottom_screen_row(at); ++row) {
            goto_cell(row, left_screen_col(at));
            write_repeated(glyph::kFullBlock, screen_width(at));
        }
    } else {
        set_ink(kFreeInk);
        // The sides skip the first and last rows, which belong to the edges with their corners.
        for (int row = top_screen_row(at) + 1; row < bottom_screen_row(at); ++row) {
            put_char_at(row, left_screen_col(at), glyph::kVertical);
            put_char_at(row, right_screen_col(at), glyph::kVertical);
        }
        draw_edge(top_screen_row(at), at, glyph::kUpperLeft, glyph::kUpperRight);
        draw_edge(bottom_screen_row(at), at, glyph::kLowerLeft, glyph::kLowerRight);
    }
    // The other writers rely on finding the text ink in force.
    set_ink(kTextInk);
}

void Transporte::erase_piece(int piece) const {
    const PieceRect& at = state_.pieces[piece];
    const std::string blanks(static_cast<std::size_t>(screen_width(at)), ' ');
    if (state_.grabbed) {
        for (int row = top_screen_row(at); row <= bottom_screen_row(at); ++row) {
            goto_cell(row, left_screen_col(at));
            write(blanks);
        }
        return;
    }
    // An outline has nothing inside, so only its border is blanked: two side columns, then the
    // full top and bottom rows.
    for (int row = top_screen_row(at) + 1; row < bottom_screen_row(at); ++row) {
        put_char_at(row, left_screen_col(at), ' ');
        put_char_at(row, right_screen_col(at), ' ');
    }
    goto_cell(top_screen_row(at), left_screen_col(at));
    write(blanks);
    goto_cell(bottom_screen_row(at), left_screen_col(at));
    write(blanks);
}

void Transporte::show_move_count() const {
    goto_cell(0, 0);
    write(tr("movimento  actual : "));
    write_number(state_.moves);
}

void Transporte::place_board_cursor() const {
    // Lands inside the board cell, on its third row and fifth column. Row 4, column 1 covers
    // screen rows 15 to 18 and columns 19 to 26, and the cursor goes to row 17, column 23.
    goto_cell(4 * state_.cursor_row + 1, 8 * state_.cursor_col + 15);
}

void play_transporte() {
    // A new object for each call, so no position or count carries over from an earlier game.
    Transporte transporte;
    transporte.play();
}

}  // namespace crendox
