// The signals the terminal front end answers. Their handlers only set flags and wake the
// program, which then leaves through its own cleanup.
#pragma once

#include <termios.h>

#include <string_view>

namespace crendox::signals {

// Installs the handlers for SIGINT (Ctrl+C), SIGTERM, SIGHUP, SIGQUIT and SIGWINCH. Must come
// before the terminal library starts, which otherwise puts in handlers that end the process.
void install();

// The signal that asked the program to end, or 0.
[[nodiscard]] int stop_signal();
// Ends the program as a hang-up would: the terminal is gone.
void request_stop(int signal);
// True once after each change of the terminal's size.
[[nodiscard]] bool take_resize();

// Becomes readable when one of these signals arrives; drain_wakeups() empties it.
[[nodiscard]] int wakeup_fd();
void drain_wakeups();

// On a crash, writes `escape_sequence` and puts back `modes`, then lets the crash go on; a
// handler already there (a sanitizer's) is kept.
void restore_terminal_on_crash(const termios& modes, std::string_view escape_sequence);

}  // namespace crendox::signals
