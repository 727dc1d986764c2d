/*
 * Turns signals into flags that ordinary code polls. A handler sets its flag and writes a byte to
 * a pipe, so a poll on the read end wakes even when the signal lands just before it. install() has
 * to run first, because it makes that pipe. Crash signals take a separate path that uses only what
 * restore_terminal_on_crash() stored beforehand.
 */
#include "frontends/terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace crendox::signals {

namespace {

// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables): signal handlers reach only globals.
volatile std::sig_atomic_t stop_signal_seen = 0;
volatile std::sig_atomic_t resize_seen = 0;
std::array<int, 2> wakeup_pipe{-1, -1};
termios crash_modes{};
std::array<char, 256> crash_sequence{};
std::size_t crash_sequence_length = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void wake() {
    // A handler can run between a failed call and the check of its errno, so the write must not
    // disturb it.
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeup_pipe[1], &byte, 1);
    errno = saved_errno;
}

extern "C" void on_stop(int signal) {
    // The first stop signal is kept: SIGINT followed by SIGTERM still reports SIGINT.
    if (stop_signal_seen == 0) {
        stop_signal_seen = signal;
    }
    wake();
}

extern "C" void on_resize(int /*signal*/) {
    resize_seen = 1;
    wake();
}

extern "C" void on_crash(int signal) {
    [[maybe_unused]] const ssize_t written =
        write(STDOUT_FILENO, crash_sequence.data(), crash_sequence_length);
    tcsetattr(STDIN_FILENO, TCSANOW, &crash_modes);
    // SA_RESETHAND has already put the default action back and SA_NODEFER leaves the signal
    // unblocked, so this ends the process with the original signal.
    std::raise(signal);
}

void handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    if (sigaction(signal, &action, nullptr) != 0) {
        throw std::system_error(errno, std::generic_category(), "sigaction");
    }
}

}  // namespace

void install() {
    // Without O_NONBLOCK a full pipe would block a handler, and drain_wakeups() would hang once
    // the pipe is empty.
    if (pipe2(wakeup_pipe.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    // Sleeps and polls still end early on a signal: Linux never restarts them.
    for (const int signal : kStopSignals) {
        handle(signal, on_stop, SA_RESTART);
    }
    handle(SIGWINCH, on_resize, SA_RESTART);
}

int stop_signal() { return stop_signal_seen; }

void request_stop(int signal) { on_stop(signal); }

bool take_resize() {
    if (resize_seen == 0) {
        return false;
    }
    // Cleared before the caller asks for the size, so a resize arriving meanwhile sets it again.
    resize_seen = 0;
    return true;
}

int wakeup_fd() { return wakeup_pipe[0]; }

void drain_wakeups() {
    std::array<char, 64> bytes{};
    while (read(wakeup_pipe[0], bytes.data(), bytes.size()) > 0) {
    }
}

void restore_terminal_on_crash(const termios& modes, std::string_view escape_sequence) {
    crash_modes = modes;
    crash_sequence_length = std::min(escape_sequence.size(), crash_sequence.size());
    std::copy_n(escape_sequence.begin(), crash_sequence_length, crash_sequence.begin());
    for (const int signal : kCrashSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            handle(signal, on_crash, SA_RESETHAND | SA_NODEFER);
        }
    }
}

}  // namespace crendox::signals
