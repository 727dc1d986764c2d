/*
 * Shows the program's 80 x 25 cell buffer through curses and turns typed keys into PC key bytes.
 * Writes to the buffer only mark it changed; the frame is drawn when the program blocks for a key,
 * or at a wait that is long enough or comes long enough after the last frame. Drawing compares the
 * buffer with a copy of what was last shown and sends just the rows that differ. Signals arrive as
 * flags: a resize makes that copy invalid, and a stop becomes a BreakRequested exception thrown
 * from ordinary code, so that destructors give the terminal back.
 */
#include "frontends/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "frontends/common/cp437.h"
#include "frontends/common/terminal_colours.h"
#include "frontends/terminal/curses_keys.h"
#include "frontends/terminal/signals.h"

namespace crendox {

namespace {

constexpr int kEscapeDelayMs = 25;
constexpr std::int64_t kNsPerMs = 1'000'000;

// Terminals speak UTF-8 nearly everywhere, and the plain C locale would show every glyph as '?'.
void use_utf8_locale() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        // Only the character type changes; the user's other locale settings stay.
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
}

// Ctrl+S and Ctrl+Q are keys here, not flow control that would freeze the screen.
void stop_flow_control() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
}

std::string capability(const char* name) {
    const char* value = tigetstr(name);
    // The library answers (char*)-1 for a name that is not a string capability.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
    const bool missing = value == nullptr || value == reinterpret_cast<const char*>(-1);
    if (missing) {
        return {};
    }
    return value;
}

void check_stop() {
    if (signals::stop_signal() != 0) {
        throw BreakRequested();
    }
}

std::string terminal_type() {
    const char* type = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe)
    return type != nullptr ? type : "";
}

// Starts the terminal library on the terminal, with the way back for a crash ready first.
::screen* take_over_terminal() {
    use_utf8_locale();
    termios shell_modes{};
    // Read before newterm() changes the modes, so that a crash puts back the shell's own.
    tcgetattr(STDIN_FILENO, &shell_modes);
    ::screen* terminal = newterm(nullptr, stdout, stdin);
    if (terminal == nullptr) {
        throw TerminalUnavailable(terminal_type().empty()
                                      ? "the terminal type is not set (TERM)"
                                      : "cannot drive a terminal of type \"" + terminal_type() + "\"");
    }
    // Without cursor addressing (TERM=dumb) every frame would come out as a stream of lines.
    if (capability("cup").empty()) {
        // The constructor has not finished at this point, so ~Terminal() will not run and the
        // library must be shut down here.
        endwin();
        delscreen(terminal);
        throw TerminalUnavailable("a terminal of type \"" + terminal_type() + "\" cannot place the cursor");
    }
    signals::restore_terminal_on_crash(shell_modes, capability("sgr0") + capability("clear") +
                                                        capability("cnorm") + capability("rmkx") +
                                                        capability("rmcup"));
    return terminal;
}

bool big_enough() { return LINES >= kScreenRows && COLS >= kScreenColumns; }

// Watches only the signal pipe: keys typed while the terminal is too small stay unread until a
// frame can be shown.
void wait_for_signal() {
    pollfd wakeup{signals::wakeup_fd(), POLLIN, 0};
    poll(&wakeup, 1, -1);
    signals::drain_wakeups();
    check_stop();
}

}  // namespace

struct Terminal::Look {
    attr_t attributes = A_NORMAL;
    short pair = 0;
};

Terminal::Terminal() : terminal_(take_over_terminal()) {
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    // Makes wget_wch() return ERR at once when no input is left, which is what ends the loop in
    // take_typed_keys().
    nodelay(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    modified_keys_ = modified_key_codes();
    typeahead(-1);  // keys typed ahead must not cut a frame short
    stop_flow_control();
    // Saves the modes with flow control already off as the program's own, so the library does not
    // bring it back when it restores them.
    def_prog_mode();
    start_colours();
    clock_.set_interruption_check([this] { return serve_signals_in_wait(); });
}

// Some terminals (tmux after a resize) let rows of the alternate screen show through on the main
// one once the program has left it, so they are blanked first in the terminal's own colours.
Terminal::~Terminal() {
    for (const char* name : {"sgr0", "clear"}) {
        putp(capability(name).c_str());
    }
    // The blanking must reach the terminal before endwin() leaves the alternate screen.
    std::fflush(stdout);
    endwin();
    delscreen(terminal_);
}

void Terminal::start_colours() {
    // Leaves colours_ at 0, which look_of() takes as monochrome.
    if (!has_colors() || start_color() != OK) {
        return;
    }
    // Sixteen colours need a pair for each of the 128 paper and ink combinations besides pair 0.
    // With 256 colours but only 64 pairs, 8 are used.
    colours_ = COLORS >= 16 && COLOR_PAIRS > static_cast<int>(pair_of_.size()) ? 16 : 8;
}

// Colour pairs are made as they are first needed, so a terminal with few pairs still shows
// the combinations the program really uses.
Terminal::Look Terminal::look_of(const Cell& cell) {
    if (colours_ == 0) {
        // Without colour, inks from 8 up turn bold and any paper but 0 turns reverse: ink 15 on
        // paper 1 is both.
        return {static_cast<attr_t>((cell.ink >= 8 ? A_BOLD : A_NORMAL) |
                                    (cell.paper != 0 ? A_REVERSE : A_NORMAL)),
                0};
    }
    const TerminalColour ink = terminal_colour(cell.ink, colours_);
    // Ink 14 on paper 1 has index 30. Papers go up to 7; a higher one would make at() throw.
    short& pair = pair_of_.at(static_cast<std::size_t>(cell.paper * 16 + cell.ink));
    // An entry of 0 means no pair yet, which is why next_pair_ starts at 1. Once the pairs run
    // out, new combinations stay at 0 and show in the terminal's default colours.
    if (pair == 0 && next_pair_ < COLOR_PAIRS) {
        init_pair(next_pair_, static_cast<short>(ink.ansi),
                  static_cast<short>(terminal_colour(cell.paper, colours_).ansi));
        pair = next_pair_++;
    }
    return {ink.bold ? A_BOLD : A_NORMAL, pair};
}

std::uint8_t Terminal::read_byte() {
    check_stop();
    if (keys_.empty()) {
        present();
        while (keys_.empty()) {
            wait_for_keys();
        }
    }
    // The wait for a key can be of any length, so program time moves up to now before the program
    // goes on.
    clock_.reanchor();
    const std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
}

// The terminal library reads without waiting here, so a look between the demo's waits never blocks.
bool Terminal::key_typed() {
    take_typed_keys();
    return !keys_.empty();
}

void Terminal::wait_ms(int ms) {
    check_stop();
    // A 5 ms wait draws if the last frame is 20 ms old but not if it is 10 ms old; changed_ then
    // stays set and a later wait or key read draws the frame.
    const bool frame_due = ms >= kFrameMs || clock_.elapsed_ns() - last_frame_ns_ >= kFrameMs * kNsPerMs;
    if (changed_ && frame_due) {
        present();
    }
    clock_.wait_ms(ms);
    // A stop during the wait only cuts it short; the exception is thrown here.
    check_stop();
}

void Terminal::before_change() {
    check_stop();
    changed_ = true;
}

void Terminal::present() {
    if (signals::take_resize()) {
        follow_resize();
    }
    if (!big_enough()) {
        // Each pass rewrites the request with the current size. LINES and COLS change only through
        // follow_resize(), so the flag must be taken before the size is tested again.
        while (!big_enough()) {
            show_size_request();
            wait_for_signal();
            if (signals::take_resize()) {
                follow_resize();
            }
        }
        // show_size_request() hid the cursor.
        curs_set(1);
    }
    draw_frame();
}

// Unlike present(), this neither waits for a larger terminal nor throws on a stop, so it can
// finish after one; a terminal that is too small gets no frame.
void Terminal::show_last_frame() {
    if (signals::take_resize()) {
        follow_resize();
    }
    if (big_enough()) {
        draw_frame();
    }
}

void Terminal::draw_frame() {
    draw_changed_rows();
    refresh();
    last_frame_ns_ = clock_.elapsed_ns();
    changed_ = false;
}

// Called by the clock during a wait. True ends the wait; a resize is dealt with on the spot and
// the wait goes on.
bool Terminal::serve_signals_in_wait() {
    if (signals::stop_signal() != 0) {
        return true;
    }
    if (signals::take_resize()) {
        follow_resize();
        present();
    }
    return false;
}

void Terminal::follow_resize() {
    winsize size{};
    // A terminal may report 0 x 0 when its size is unknown; the library then keeps the size it
    // had.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    // The terminal may have moved or cut its contents, so the library must repaint everything and
    // the copy in shown_ no longer counts.
    clearok(curscr, TRUE);
    shown_valid_ = false;
    changed_ = true;
}

void Terminal::show_size_request() {
    erase();
    curs_set(0);
    const std::vector<std::string> request{
        "crendox needs a terminal",
        "of at least 80 x 25.",
        "Please enlarge this one",
        "(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ").",
    };
    for (std::size_t line = 0; line < request.size(); ++line) {
        mvaddnstr(static_cast<int>(line), 0, request[line].c_str(), COLS);
    }
    refresh();
    // The request overwrote the frame, so the next draw must send every row.
    shown_valid_ = false;
}

// Blocks in the kernel until a key or a signal arrives.
void Terminal::wait_for_keys() {
    std::array<pollfd, 2> watched{{{STDIN_FILENO, POLLIN, 0}, {signals::wakeup_fd(), POLLIN, 0}}};
    // EINTR is the normal result of a signal; revents are still 0 then, and the flags are checked
    // below.
    if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
        throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (watched[1].revents != 0) {
        signals::drain_wakeups();
    }
    // A terminal that is gone would make every later poll return at once without a key, so it
    // counts as a hang-up and check_stop() throws.
    if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        signals::request_stop(SIGHUP);
    }
    check_stop();
    if (signals::take_resize()) {
        follow_resize();
        present();
    }
    if ((watched[0].revents & POLLIN) != 0) {
        take_typed_keys();
    }
}

void Terminal::take_typed_keys() {
    std::vector<TerminalKey> burst;
    wint_t code = 0;
    for (int status = wget_wch(stdscr, &code); status != ERR; status = wget_wch(stdscr, &code)) {
        // Resizes are followed through the signal flag, so the library's own resize key is
        // dropped. The status test keeps a character with the same number.
        if (status != KEY_CODE_YES || code != KEY_RESIZE) {
            burst.push_back({status == KEY_CODE_YES, static_cast<std::uint32_t>(code)});
        }
    }
    // Translated as one burst, because an ESC with a letter right behind it means Alt and that
    // letter; one at a time they would be two keys.
    for (const char byte : curses_key_bytes(burst, modified_keys_)) {
        keys_.push_back(static_cast<std::uint8_t>(byte));
    }
}

void Terminal::draw_changed_rows() {
    if (!shown_valid_) {
        erase();
    }
    std::array<cchar_t, kScreenColumns> row_cells{};
    for (int row = 0; row < kScreenRows; ++row) {
        // Cells are stored row after row: row 2 starts at index 160.
        const auto first = static_cast<std::size_t>(row) * kScreenColumns;
        bool row_changed = !shown_valid_;
        for (int column = 0; column < kScreenColumns && !row_changed; ++column) {
            row_changed = shown_.at(first + static_cast<std::size_t>(column)) != buffer().cell(row, column);
        }
        if (!row_changed) {
            continue;
        }
        for (int column = 0; column < kScreenColumns; ++column) {
            const Cell& cell = buffer().cell(row, column);
            const Look look = look_of(cell);
            const std::array<wchar_t, 2> glyph{static_cast<wchar_t>(cp437_glyph(cell.glyph)), L'\0'};
            setcchar(&row_cells.at(static_cast<std::size_t>(column)), glyph.data(), look.attributes,
                     look.pair, nullptr);
            shown_.at(first + static_cast<std::size_t>(column)) = cell;
        }
        // This call neither wraps nor moves the cursor on, so filling the last column of the
        // bottom row cannot scroll the screen.
        mvadd_wchnstr(row, 0, row_cells.data(), kScreenColumns);
    }
    shown_valid_ = true;
    // Comes after the rows, since writing each one moves the cursor to its start.
    move(buffer().cursor_row(), buffer().cursor_column());
}

}  // namespace crendox
