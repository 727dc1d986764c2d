// A pseudo-terminal the bench runs crendox in, as a terminal window would, with the monotonic clock
// every process shares.
#pragma once

#include <sys/types.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace crendox::bench {

// Nanoseconds of the monotonic clock, which every process on the machine shares.
[[nodiscard]] std::int64_t monotonic_ns();

// A pseudo-terminal of 80 x 25 whose master end this program holds: what a terminal window is
// to the programs that run in it.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    PseudoTerminal(PseudoTerminal&&) = delete;
    PseudoTerminal& operator=(PseudoTerminal&&) = delete;

    [[nodiscard]] int master() const { return master_; }
    [[nodiscard]] const std::string& slave_name() const { return slave_name_; }

    // Keys as a player types them; returns the moment they were handed to the terminal.
    std::int64_t type(std::string_view keys) const;

private:
    int master_ = -1;
    std::string slave_name_;
    // Held open so that the master end never reads as hung up between two programs.
    int slave_ = -1;
};

// Everything written to the terminal, gathered by a thread of its own, with the time of each read.
class TerminalOutput {
public:
    explicit TerminalOutput(int master);
    ~TerminalOutput();
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;
    TerminalOutput(TerminalOutput&&) = delete;
    TerminalOutput& operator=(TerminalOutput&&) = delete;

    // Waits until `text` has been written after byte `from`; the offset just past it, or nothing
    // once `patience_ms` have passed or the other end has closed.
    std::optional<std::size_t> wait_for(std::string_view text, std::size_t from, int patience_ms);
    // Waits until nothing has been written for `quiet_ms`; the time of the last read before that.
    std::int64_t wait_for_quiet(int quiet_ms, int patience_ms);
    // The time at which the byte at `offset` was read.
    [[nodiscard]] std::int64_t time_of(std::size_t offset);
    [[nodiscard]] std::size_t size();
    // Where each `text` written so far begins.
    [[nodiscard]] std::vector<std::size_t> places_of(std::string_view text);

private:
    struct Chunk {
        std::size_t end;
        std::int64_t read_ns;
    };
    void gather();

    int master_;
    std::mutex mutex_;
    std::condition_variable grown_;
    std::string text_;
    std::vector<Chunk> chunks_;
    bool closed_ = false;
    std::array<int, 2> stop_pipe_{-1, -1};
    std::thread reader_;
};

// A program started in the pseudo-terminal as its controlling terminal, with TERM=xterm-256color
// and the given extra environment; `result_fd`, when set, is its file descriptor 3.
struct Spawned {
    pid_t pid = -1;
    std::int64_t started_ns = 0;  // just before the fork
};
Spawned spawn_in(const PseudoTerminal& terminal, const std::vector<std::string>& command,
                 const std::vector<std::string>& environment = {}, int result_fd = -1);

// Waits for the program to end; its exit status, or 128 + the signal that ended it.
int wait_for_exit(pid_t pid);

}  // namespace crendox::bench
