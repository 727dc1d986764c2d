/*
 * Times the program's waits and key clicks by running a harness in a pseudo-terminal and reading
 * its report from a separate pipe. HarnessRun starts the child and returns once it is ready for a
 * key; the caller then types into its terminal and calls report_lines, which blocks until the
 * child has ended. time_piece picks named figures out of the lines, and time_key_clicks pairs
 * reported clicks with the times its keys were typed. BareSleeper works without the harness and
 * measures how late the machine wakes a thread that only sleeps.
 */
#include "timeline_figures.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "pseudo_terminal.h"

namespace crendox::bench {

namespace {

// Has to match what the harness prints in its terminal, or the constructor waits out its full
// patience and throws.
constexpr std::string_view kReady = "waiting for the first key";
constexpr int kPatienceMs = 60'000;

// The harness in a pseudo-terminal of its own; what it reports on its descriptor 3, line by line.
class HarnessRun {
public:
    HarnessRun(const std::string& harness, const std::string& piece, bool realtime = false)
        : output_(terminal_.master()) {
        std::array<int, 2> ends{};
        if (pipe2(ends.data(), O_CLOEXEC) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe2");
        }
        results_ = ends[0];
        std::vector<std::string> command{harness, piece};
        if (realtime) {
            command.emplace_back("realtime");
        }
        pid_ = spawn_in(terminal_, command, {}, ends[1]).pid;
        // The child holds the writing end as its descriptor 3. Were this copy left open, the read
        // in report_lines would never come to an end.
        close(ends[1]);
        if (!output_.wait_for(kReady, 0, kPatienceMs)) {
            // Ending the child closes its end of the pipe, which report_lines reads up to.
            kill(pid_, SIGTERM);
            report_lines();  // throws what it said, if anything
            throw std::runtime_error("crendox-bench-in-terminal " + piece + " did not start");
        }
    }
    ~HarnessRun() {
        close(results_);
        // pid_ is -1 once report_lines has waited for the child, so a number the system may have
        // reused is not signalled.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            wait_for_exit(pid_);
        }
    }
    HarnessRun(const HarnessRun&) = delete;
    HarnessRun& operator=(const HarnessRun&) = delete;
    HarnessRun(HarnessRun&&) = delete;
    HarnessRun& operator=(HarnessRun&&) = delete;

    [[nodiscard]] const PseudoTerminal& terminal() const { return terminal_; }

    // Everything it reported, once it has ended.
    std::vector<std::string> report_lines() {
        std::string text;
        std::array<char, 4096> buffer{};
        // The pipe is emptied before the wait for the exit: a child with more to report than the
        // pipe holds would block while writing and never end.
        for (ssize_t length = 0; (length = read(results_, buffer.data(), buffer.size())) > 0;) {
            text.append(buffer.data(), static_cast<std::size_t>(length));
        }
        const int status = wait_for_exit(pid_);
        // Cleared before anything below can throw, because the destructor runs after such an
        // exception.
        pid_ = -1;
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) {
            // A line such as "error no device" is thrown without its first six characters. This
            // comes before the check of the status, as it tells more than a number.
            if (line.rfind("error ", 0) == 0) {
                throw std::runtime_error("crendox-bench-in-terminal: " + line.substr(6));
            }
            lines.push_back(line);
        }
        if (status != 0) {
            throw std::runtime_error("crendox-bench-in-terminal ended with status " + std::to_string(status));
        }
        return lines;
    }

private:
    // Declared before output_, which is built from its master descriptor, as members are
    // initialised in this order.
    PseudoTerminal terminal_;
    TerminalOutput output_;
    int results_ = -1;
    pid_t pid_ = -1;
};

std::map<std::string, double> figures_in(const std::vector<std::string>& lines) {
    std::map<std::string, double> figures;
    for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string name;
        double value = 0;
        // A line "waits 120" stores 120 under waits. Lines without a number as second field are
        // skipped, and a name given twice keeps its last value.
        if (fields >> name >> value) {
            figures[name] = value;
        }
    }
    return figures;
}

}  // namespace

std::vector<TimedPiece> time_piece(const std::string& harness, const std::string& piece, int runs,
                                   bool realtime) {
    std::vector<TimedPiece> timed;
    for (int run = 0; run < runs; ++run) {
        // A new harness for each run, which ends with the turn of the loop, so runs neither
        // overlap nor share state.
        HarnessRun harness_run(harness, piece, realtime);
        // The title sequence ends waiting for a key: it is typed ahead with the first.
        harness_run.terminal().type(piece == "title" ? "  " : " ");
        std::map<std::string, double> figures = figures_in(harness_run.report_lines());
        TimedPiece& piece_run = timed.emplace_back();
        piece_run.piece = piece == "title" ? "the title sequence" : "the victory tune";
        // A figure the harness did not report reads as 0, since the map's operator[] inserts a
        // zero for a missing name.
        piece_run.program_ms = static_cast<std::int64_t>(figures["program_ms"]);
        piece_run.waits = static_cast<int>(figures["waits"]);
        piece_run.drift_ms = figures["drift_ms"];
        piece_run.last_wait_late_ms = figures["last_wait_late_ms"];
        piece_run.worst_overshoot_ms = figures["worst_overshoot_ms"];
        piece_run.sound_changes = static_cast<std::size_t>(figures["sound_changes"]);
        piece_run.worst_placement_samples = static_cast<std::int64_t>(figures["worst_placement_samples"]);
        piece_run.waits_over_1ms = static_cast<int>(figures["waits_over_1ms"]);
        piece_run.worst_wait_index = static_cast<int>(figures["worst_wait_index"]);
        piece_run.worst_wait_ms = static_cast<int>(figures["worst_wait_ms"]);
        piece_run.worst_wait_entry_late_ms = figures["worst_wait_entry_late_ms"];
        piece_run.worst_wait_ran_ms = figures["worst_wait_ran_ms"];
        piece_run.worst_wait_queued_ms = figures["worst_wait_queued_ms"];
    }
    return timed;
}

BareSleeper::BareSleeper(bool realtime) {
    thread_ = std::thread([this, realtime] {
        const sched_param priority{10};
        // Real-time scheduling usually needs a privilege. The flag records whether it was both
        // asked for and granted; when refused, the thread goes on under its normal policy.
        sleeps_.realtime = realtime && pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
        const std::int64_t start = monotonic_ns();
        for (std::int64_t wait = 1; !done_.load(std::memory_order_relaxed); ++wait) {
            // Each deadline is counted from the start, so lateness does not add up: wait 3 is due
            // 3 ms after the start even if wait 2 woke 0.4 ms late.
            const std::int64_t deadline = start + wait * 1'000'000;
            const timespec until{static_cast<time_t>(deadline / 1'000'000'000),
                                 static_cast<long>(deadline % 1'000'000'000)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
            const double late_ms = static_cast<double>(monotonic_ns() - deadline) / 1e6;
            ++sleeps_.waits;
            sleeps_.worst_ms = std::max(sleeps_.worst_ms, late_ms);
            sleeps_.over_1ms += late_ms > 1.0 ? 1 : 0;
            // The two counts overlap: a wake 2.5 ms late is in both.
            sleeps_.over_2ms += late_ms > 2.0 ? 1 : 0;
        }
    });
}

BareSleeper::~BareSleeper() {
    // After finish there is nothing left to join. Without this call, destroying a thread still
    // running would end the whole program.
    if (thread_.joinable()) {
        finish();
    }
}

// The thread writes sleeps_ without a lock, so it may be read only after the join. The thread
// looks at done_ once per wait, so this normally takes about a millisecond. It can be called once
// only, as a second join would throw.
BareSleeps BareSleeper::finish() {
    done_.store(true);
    thread_.join();
    return sleeps_;
}

KeyToClick time_key_clicks(const std::string& harness, int keys, bool realtime) {
    HarnessRun harness_run(harness, "keys", realtime);
    const PseudoTerminal& terminal = harness_run.terminal();
    terminal.type(" ");
    // Gaps that never line up with the device's buffers, long enough for each click to end.
    std::mt19937 gaps(1993);
    std::uniform_int_distribution<int> gap_us(40'000, 140'000);
    std::vector<std::int64_t> typed;
    // Goes one past keys: 50 keys make 50 times "1" and a final "q", so 51 typed times, and the
    // "q" needs its click too.
    for (int key = 0; key <= keys; ++key) {
        std::this_thread::sleep_for(std::chrono::microseconds(gap_us(gaps)));
        typed.push_back(terminal.type(key < keys ? "1" : "q"));
    }
    KeyToClick result;
    std::size_t click = 0;
    for (const std::string& line : harness_run.report_lines()) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        if (name == "device_latency_ms") {
            fields >> result.device_latency_ms;
        } else if (name == "device_frames") {
            fields >> result.device_frames;
        } else if (name == "device_rate") {
            fields >> result.device_rate;
        } else if (name == "click" && click < typed.size()) {
            std::int64_t left_ns = 0;
            std::int64_t due_ns = 0;
            fields >> left_ns >> due_ns;
            // Both reported times must be on the clock that type returns, or the difference means
            // nothing. A click 5,000,000 ns after its key gives 5 ms.
            result.left_synthesiser_ms.push_back(static_cast<double>(left_ns - typed[click]) / 1e6);
            result.due_at_device_ms.push_back(static_cast<double>(due_ns - typed[click]) / 1e6);
            ++click;
        }
    }
    // One lost click would shift all later pairs, so no result is returned when a key has none.
    if (click != typed.size()) {
        throw std::runtime_error("the keys and their clicks do not pair up: " + std::to_string(typed.size()) +
                                 " keys, " + std::to_string(click) + " clicks");
    }
    return result;
}

}  // namespace crendox::bench
