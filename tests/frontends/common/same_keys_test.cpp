/*
 * Compares three key decoders against one table of expected bytes. For the terminal, each sequence
 * is fed through a pipe to a real curses screen, and the codes that curses reports go on to the
 * decoder; the window and page decoders are called directly with the key and modifier values of
 * their libraries. A table row therefore holds the same key press in three notations, together
 * with the one answer that all of them must give.
 */
#include <SDL_keycode.h>
#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/curses_keys.h"
#include "frontends/web/dom_keys.h"
#include "frontends/window/sdl_keys.h"

// The three front ends give the program the same bytes for the same key: the terminal from what
// an xterm sends, the window from SDL's key presses and the page from the browser's key events.
namespace crendox {
namespace {

using namespace std::string_view_literals;

// What an xterm sends for the key, as the terminal library, started on that terminal's
// description, decodes it.
std::string terminal_bytes(std::string_view sequence) {
    // The pipe stands in for the keyboard. The sequence is far shorter than a pipe's buffer, so
    // writing it all before anyone reads does not block.
    std::array<int, 2> pipe_ends{};
    if (pipe(pipe_ends.data()) != 0 ||
        write(pipe_ends[1], sequence.data(), sequence.size()) != static_cast<ssize_t>(sequence.size())) {
        return "no pipe";
    }
    // With the writing end closed, the reader meets the end of the input after the last byte
    // instead of waiting for more.
    close(pipe_ends[1]);
    FILE* typed = fdopen(pipe_ends[0], "r");
    FILE* shown = std::fopen("/dev/null", "w");
    // The terminal type is named here, so the result does not depend on the TERM of whoever runs
    // the tests, and what curses draws goes to /dev/null.
    SCREEN* terminal = newterm("xterm-256color", shown, typed);
    if (terminal == nullptr) {
        return "no terminal";
    }
    // keypad lets curses turn an escape sequence into a single key code, and nodelay makes the
    // read return ERR when nothing is left, which is what ends the loop below.
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    std::vector<TerminalKey> burst;
    wint_t code = 0;
    for (int status = wget_wch(stdscr, &code); status != ERR; status = wget_wch(stdscr, &code)) {
        // The status must travel with the number, because a key code and a character may have the
        // same value and only KEY_CODE_YES tells them apart.
        burst.push_back({status == KEY_CODE_YES, static_cast<std::uint32_t>(code)});
    }
    // Asked for while this terminal is still open: the library gives the modified keys their codes
    // at run time, from the terminal's description, and delscreen frees it.
    const std::vector<RuntimeKey> runtime_keys = modified_key_codes();
    endwin();
    // The screen goes before the two streams, since it uses both. Closing typed also closes the
    // reading end of the pipe, which fdopen took over.
    delscreen(terminal);
    std::fclose(typed);
    std::fclose(shown);
    return curses_key_bytes(burst, runtime_keys);
}

struct SameKey {
    std::string_view name;
    std::string_view xterm_sends;
    SDL_Keycode sdl_key;
    std::uint16_t sdl_modifiers;
    std::string_view dom_key;
    DomModifiers dom_modifiers;
    // A view with its own length, written with the sv suffix in the table, because each of these
    // answers begins with a zero byte that would end a plain C string.
    std::string_view bytes;
};

constexpr DomModifiers kCtrl{.ctrl = true};
constexpr DomModifiers kAlt{.alt = true};

// In an xterm sequence the number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for
// Ctrl, so 5 is Ctrl, 3 is Alt, 6 is Ctrl+Shift and 7 is Ctrl+Alt. The two rows with double
// modifiers fix which one wins: Ctrl+Shift+Home gives the 0x77 of Ctrl+Home, and Ctrl+Alt+Left the
// 0x9b of Alt+Left.
constexpr std::array kSameKeys{
    SameKey{"Up", "\x1bOA", SDLK_UP, KMOD_NONE, "ArrowUp", {}, "\0H"sv},
    SameKey{"Ctrl+Up", "\x1b[1;5A", SDLK_UP, KMOD_LCTRL, "ArrowUp", kCtrl, "\0\x8d"sv},
    SameKey{"Alt+Up", "\x1b[1;3A", SDLK_UP, KMOD_LALT, "ArrowUp", kAlt, "\0\x98"sv},
    SameKey{"Ctrl+Down", "\x1b[1;5B", SDLK_DOWN, KMOD_LCTRL, "ArrowDown", kCtrl, "\0\x91"sv},
    SameKey{"Alt+Down", "\x1b[1;3B", SDLK_DOWN, KMOD_LALT, "ArrowDown", kAlt, "\0\xa0"sv},
    SameKey{"Ctrl+Left", "\x1b[1;5D", SDLK_LEFT, KMOD_LCTRL, "ArrowLeft", kCtrl, "\0\x73"sv},
    SameKey{"Alt+Left", "\x1b[1;3D", SDLK_LEFT, KMOD_LALT, "ArrowLeft", kAlt, "\0\x9b"sv},
    SameKey{"Ctrl+Right", "\x1b[1;5C", SDLK_RIGHT, KMOD_LCTRL, "ArrowRight", kCtrl, "\0\x74"sv},
    SameKey{"Alt+Right", "\x1b[1;3C", SDLK_RIGHT, KMOD_LALT, "ArrowRight", kAlt, "\0\x9d"sv},
    SameKey{"Ctrl+Home", "\x1b[1;5H", SDLK_HOME, KMOD_LCTRL, "Home", kCtrl, "\0\x77"sv},
    SameKey{"Alt+Home", "\x1b[1;3H", SDLK_HOME, KMOD_LALT, "Home", kAlt, "\0\x97"sv},
    SameKey{"Ctrl+End", "\x1b[1;5F", SDLK_END, KMOD_LCTRL, "End", kCtrl, "\0\x75"sv},
    SameKey{"Alt+End", "\x1b[1;3F", SDLK_END, KMOD_LALT, "End", kAlt, "\0\x9f"sv},
    SameKey{"Ctrl+PgUp", "\x1b[5;5~", SDLK_PAGEUP, KMOD_LCTRL, "PageUp", kCtrl, "\0\x84"sv},
    SameKey{"Alt+PgUp", "\x1b[5;3~", SDLK_PAGEUP, KMOD_LALT, "PageUp", kAlt, "\0\x99"sv},
    SameKey{"Ctrl+PgDn", "\x1b[6;5~", SDLK_PAGEDOWN, KMOD_LCTRL, "PageDown", kCtrl, "\0\x76"sv},
    SameKey{"Alt+PgDn", "\x1b[6;3~", SDLK_PAGEDOWN, KMOD_LALT, "PageDown", kAlt, "\0\xa1"sv},
    SameKey{"Ctrl+Ins", "\x1b[2;5~", SDLK_INSERT, KMOD_LCTRL, "Insert", kCtrl, "\0\x92"sv},
    SameKey{"Alt+Ins", "\x1b[2;3~", SDLK_INSERT, KMOD_LALT, "Insert", kAlt, "\0\xa2"sv},
    SameKey{"Ctrl+Del", "\x1b[3;5~", SDLK_DELETE, KMOD_LCTRL, "Delete", kCtrl, "\0\x93"sv},
    SameKey{"Alt+Del", "\x1b[3;3~", SDLK_DELETE, KMOD_LALT, "Delete", kAlt, "\0\xa3"sv},
    SameKey{"Ctrl+Shift+Home",
            "\x1b[1;6H",
            SDLK_HOME,
            KMOD_LCTRL | KMOD_LSHIFT,
            "Home",
            {.shift = true, .ctrl = true},
            "\0\x77"sv},
    SameKey{"Ctrl+Alt+Left",
            "\x1b[1;7D",
            SDLK_LEFT,
            KMOD_LCTRL | KMOD_LALT,
            "ArrowLeft",
            {.ctrl = true, .alt = true},
            "\0\x9b"sv},
    SameKey{"Alt+Backspace", "\x1b\x7f", SDLK_BACKSPACE, KMOD_LALT, "Backspace", kAlt, "\0\x0e"sv},
};

TEST(SameKeys, TheTerminalTheWindowAndThePageGiveTheSameBytes) {
    for (const SameKey& key : kSameKeys) {
        const std::string bytes(key.bytes);
        EXPECT_EQ(terminal_bytes(key.xterm_sends), bytes) << key.name << " in the terminal";
        // A new decoder for each row, so nothing it may remember from one key press can reach the
        // next.
        SdlKeyDecoder window;
        EXPECT_EQ(window.key_down(key.sdl_key, key.sdl_modifiers).bytes, bytes)
            << key.name << " in the window";
        EXPECT_EQ(dom_key_bytes(key.dom_key, key.dom_modifiers), bytes) << key.name << " in the page";
    }
}

}  // namespace
}  // namespace crendox
