/*
 * Opens a pseudo-terminal, starts programs on its slave end and gathers what they write from its
 * master end. A reader thread appends each read to one growing text, notes its end and time under
 * the mutex and wakes the waiting methods, which search that text again. Nothing is taken out of
 * the text, so an offset stays good for the life of the object. The gatherer polls a descriptor it
 * does not own and so has to be destroyed before the terminal.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <system_error>

extern char** environ;  // NOLINT: the process environment, as POSIX declares it

namespace crendox::bench {

namespace {

// Reads errno, so it has to come straight after the call that failed.
[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void close_on_exec(int fd) {
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
        fail("fcntl");
    }
}

// The character after the name must be '=', so TERM matches "TERM=xterm" but not
// "TERMINFO=/usr/share/terminfo".
bool names_variable(const std::string& entry, std::string_view name) {
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
           entry[name.size()] == '=';
}

// The parent's environment with TERM and the given variables set, ready before the fork.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> settings{"TERM=xterm-256color"};
    settings.insert(settings.end(), extra.begin(), extra.end());
    std::vector<std::string> result;
    // A variable of the parent that a setting names is dropped, not left beside the new one, where
    // a lookup could find the old value first.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable(*entry);
        bool replaced = false;
        for (const std::string& setting : settings) {
            replaced = replaced || names_variable(variable, setting.substr(0, setting.find('=')));
        }
        if (!replaced) {
            result.push_back(variable);
        }
    }
    result.insert(result.end(), settings.begin(), settings.end());
    return result;
}

// The pointers lead into `strings`, which must outlive them and stay unchanged. The closing null
// is how execve finds the end of the list.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void become_program(const std::string& slave, int result_fd, char* const* argv,
                                 char* const* envp) {
    // A new session comes first: only a session leader without a controlling terminal can take one
    // with TIOCSCTTY.
    setsid();
    const int terminal = open(slave.c_str(), O_RDWR);  // NOLINT(cppcoreguidelines-pro-type-vararg)
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) {
        _exit(126);
    }
    // A descriptor made by dup2 stays open across exec, but dup2 of 3 onto itself changes nothing,
    // so there the close-on-exec flag is cleared by hand.
    if (result_fd == 3) {
        fcntl(3, F_SETFD, 0);  // NOLINT(cppcoreguidelines-pro-type-vararg)
    } else if (result_fd >= 0) {
        dup2(result_fd, 3);
    }
    for (int fd = 0; fd <= 2; ++fd) {
        dup2(terminal, fd);
    }
    if (terminal > 3) {
        close(terminal);
    }
    // execve searches no PATH, so argv[0] must be a path, and it returns only on failure. _exit
    // then skips the exit handlers and the buffered output inherited from the parent.
    execve(argv[0], argv, envp);
    _exit(127);
}

}  // namespace

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The slave end can be opened only after grantpt and unlockpt. O_NOCTTY keeps the bench itself
// from taking the terminal as its own.
PseudoTerminal::PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        fail("posix_openpt");
    }
    close_on_exec(master_);
    std::array<char, 128> name{};
    if (ptsname_r(master_, name.data(), name.size()) != 0) {
        fail("ptsname_r");
    }
    slave_name_ = name.data();
    slave_ = open(slave_name_.c_str(),
                  O_RDWR | O_NOCTTY | O_CLOEXEC);  // NOLINT(cppcoreguidelines-pro-type-vararg)
    if (slave_ < 0) {
        fail("opening the pseudo-terminal");
    }
    // Rows come before columns. The size is set here, before a program can be started in the
    // terminal and ask for it.
    const winsize size{25, 80, 0, 0};
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) {
        fail("TIOCSWINSZ");
    }
}

PseudoTerminal::~PseudoTerminal() {
    close(slave_);
    close(master_);
}

// The time is taken before the write, so what the write takes counts in the delay measured from
// it.
std::int64_t PseudoTerminal::type(std::string_view keys) const {
    const std::int64_t now = monotonic_ns();
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        fail("typing into the pseudo-terminal");
    }
    return now;
}

TerminalOutput::TerminalOutput(int master) : master_(master) {
    // The pipe has to exist before the thread starts, since gather() polls it from its first turn.
    if (pipe2(stop_pipe_.data(), O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    reader_ = std::thread([this] { gather(); });
}

// The byte ends the thread's endless poll; the pipe is closed after the join, when nothing polls
// it any more.
TerminalOutput::~TerminalOutput() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = write(stop_pipe_[1], &stop, 1);
    reader_.join();
    close(stop_pipe_[0]);
    close(stop_pipe_[1]);
}

void TerminalOutput::gather() {
    std::array<char, 65536> buffer{};
    for (;;) {
        std::array<pollfd, 2> watched{{{master_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}}};
        // After an interrupted poll both revents are still 0 from the fresh array, so the loop
        // goes round again.
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
            break;
        }
        if (watched[1].revents != 0) {
            break;
        }
        if (watched[0].revents == 0) {
            continue;
        }
        const ssize_t length = read(master_, buffer.data(), buffer.size());
        // The clock is read before the lock is asked for, so that a waiting method holding the
        // mutex does not make the read look later.
        const std::int64_t now = monotonic_ns();
        const std::lock_guard lock(mutex_);
        if (length <= 0) {
            closed_ = true;
            grown_.notify_all();
            return;
        }
        text_.append(buffer.data(), static_cast<std::size_t>(length));
        // `end` is the offset past the chunk: reads of 10 and then 5 bytes give the ends 10 and
        // 15.
        chunks_.push_back({text_.size(), now});
        grown_.notify_all();
    }
}

std::optional<std::size_t> TerminalOutput::wait_for(std::string_view text, std::size_t from,
                                                    int patience_ms) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms);
    std::unique_lock lock(mutex_);
    for (;;) {
        // The search starts at `from` again after each wake-up, so a text split over two reads is
        // found. It comes before the test of closed_, so what was written before the end still
        // counts.
        const std::size_t found = text_.find(text, std::min(from, text_.size()));
        if (found != std::string::npos) {
            return found + text.size();
        }
        if (closed_ || grown_.wait_until(lock, give_up) == std::cv_status::timeout) {
            return std::nullopt;
        }
    }
}

std::int64_t TerminalOutput::wait_for_quiet(int quiet_ms, int patience_ms) {
    const std::int64_t give_up = monotonic_ns() + patience_ms * 1'000'000LL;
    std::unique_lock lock(mutex_);
    for (;;) {
        // With nothing read yet `last` is 0, which normally lies long past, so the method returns
        // 0 at once; wait for some output first. Giving up or a closed end also returns the last
        // read, without a sign of which it was.
        const std::int64_t last = chunks_.empty() ? 0 : chunks_.back().read_ns;
        const std::int64_t quiet_from = last + quiet_ms * 1'000'000LL;
        const std::int64_t now = monotonic_ns();
        if (now >= quiet_from || now >= give_up || closed_) {
            return last;
        }
        // Sleeps to the nearer of the two limits. New output wakes it sooner and moves quiet_from:
        // a read at 100 ms and 40 ms of quiet end at 140 ms, unless another read comes before.
        grown_.wait_for(lock, std::chrono::nanoseconds(std::min(quiet_from, give_up) - now));
    }
}

// With chunks ending at 10 and 15, byte 12 belongs to the second. An offset past the end gets the
// time of the last read, and 0 when there was none.
std::int64_t TerminalOutput::time_of(std::size_t offset) {
    const std::lock_guard lock(mutex_);
    for (const Chunk& chunk : chunks_) {
        if (offset < chunk.end) {
            return chunk.read_ns;
        }
    }
    return chunks_.empty() ? 0 : chunks_.back().read_ns;
}

std::size_t TerminalOutput::size() {
    const std::lock_guard lock(mutex_);
    return text_.size();
}

// Matches do not overlap: "aa" in "aaaa" is found at 0 and 2. `text` must not be empty, as the
// search moves on by its length.
std::vector<std::size_t> TerminalOutput::places_of(std::string_view text) {
    const std::lock_guard lock(mutex_);
    std::vector<std::size_t> places;
    for (std::size_t found = text_.find(text); found != std::string::npos;
         found = text_.find(text, found + text.size())) {
        places.push_back(found);
    }
    return places;
}

Spawned spawn_in(const PseudoTerminal& terminal, const std::vector<std::string>& command,
                 const std::vector<std::string>& environment, int result_fd) {
    // All that allocates is done before the fork: the child of a program with several threads may
    // find the allocator locked by a thread it does not have.
    std::vector<std::string> arguments = command;
    std::vector<std::string> variables = child_environment(environment);
    const std::vector<char*> argv = pointers_to(arguments);
    const std::vector<char*> envp = pointers_to(variables);
    const std::string& slave = terminal.slave_name();
    Spawned spawned;
    spawned.started_ns = monotonic_ns();
    spawned.pid = fork();
    if (spawned.pid < 0) {
        fail("fork");
    }
    if (spawned.pid == 0) {
        become_program(slave, result_fd, argv.data(), envp.data());
    }
    return spawned;
}

// An exit with 3 gives 3, an end by SIGTERM, which is 15, gives 143. Call it once for a pid: after
// the child is reaped waitpid fails, and this throws.
int wait_for_exit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace crendox::bench
