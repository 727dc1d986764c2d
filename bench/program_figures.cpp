/*
 * Runs a binary in a pseudo-terminal and turns monotonic timestamps, taken around its output, its
 * keys and its exit, into milliseconds. The start-up figure spawns and stops one process a run,
 * while the menu figures share a holder that types its way to the menu in its constructor and
 * stops the process in its destructor. A pid of -1 marks a program that did not get there or has
 * already been waited for, so callers test it before they measure. Idle cost comes from two
 * readings of the kernel's counters around a sleep, click times from a monitor of the sound
 * server's sink.
 */
#include "program_figures.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "pseudo_terminal.h"
#include "sound_server.h"

namespace crendox::bench {

namespace {

constexpr double kNsPerMs = 1e6;
// The opening page's first frame: the first word of the maker's message, at its first word beep.
constexpr std::string_view kFirstFrameText = "Este";
// The first frame is followed by a word beep of 100 ms, in which nothing is written.
constexpr int kQuietAfterFrameMs = 40;
constexpr std::string_view kMenuPrompt = "QUE QUERES?";
constexpr int kPatienceMs = 60'000;

// Ends a program that is still running, as closing its terminal window would.
void stop(pid_t pid) {
    kill(pid, SIGTERM);
    // The wait also reaps the child, so the pid must not be signalled or waited for again.
    wait_for_exit(pid);
}

// The time runs from just before the fork to the last read before the quiet, so the 40 ms spent
// making sure are not in it: a fork at 5,000,000 ns and a last read at 17,500,000 ns give 12.5 ms.
double start_once(const std::string& binary) {
    PseudoTerminal terminal;
    TerminalOutput output(terminal.master());
    const Spawned crendox = spawn_in(terminal, {binary});
    const std::optional<std::size_t> frame = output.wait_for(kFirstFrameText, 0, kPatienceMs);
    if (!frame) {
        stop(crendox.pid);
        throw std::runtime_error("crendox showed no first frame");
    }
    const std::int64_t complete = output.wait_for_quiet(kQuietAfterFrameMs, kPatienceMs);
    stop(crendox.pid);
    return static_cast<double>(complete - crendox.started_ns) / kNsPerMs;
}

}  // namespace

double StartUp::median_ms() const {
    std::vector<double> sorted = runs_ms;
    std::sort(sorted.begin(), sorted.end());
    // Sorts a copy, so runs_ms keeps the order of the runs. An even count takes the upper of the
    // two middle values: 10, 12, 14 and 20 give 14.
    return sorted.empty() ? 0 : sorted[sorted.size() / 2];
}

double StartUp::worst_ms() const {
    return runs_ms.empty() ? 0 : *std::max_element(runs_ms.begin(), runs_ms.end());
}

StartUp measure_start_up(const std::string& binary, int runs) {
    StartUp start_up;
    for (int run = 0; run < runs; ++run) {
        start_up.runs_ms.push_back(start_once(binary));
    }
    return start_up;
}

// The CPU time is a share of the time that really passed, not of the time asked for: 5 ms of CPU
// in 10 s are 0.05 %. Memory is read after the second reading, so that reading it falls outside
// the interval.
void measure_idling(pid_t pid, double idle_seconds, AtTheMenu& menu) {
    const ProcessCost before = process_cost(pid);
    const std::int64_t from = monotonic_ns();
    std::this_thread::sleep_for(std::chrono::duration<double>(idle_seconds));
    const ProcessCost meanwhile = cost_between(before, process_cost(pid), pid);
    const std::int64_t to = monotonic_ns();
    menu.resident = resident_memory(pid);
    menu.idle_seconds = static_cast<double>(to - from) / 1e9;
    menu.cpu_percent = 100.0 * static_cast<double>(meanwhile.cpu_ns) / static_cast<double>(to - from);
    menu.main_thread_wakeups = meanwhile.main_thread_wakeups;
    menu.other_thread_wakeups = meanwhile.other_thread_wakeups;
    menu.threads = meanwhile.threads;
    menu.ended_threads = meanwhile.ended_threads;
}

CrendoxAtTheMenu::CrendoxAtTheMenu(const std::string& binary, const ToTheMenu& way)
    : output_(terminal_.master()) {
    // The order matters: the keys are typed once the first frame shows that the program is up, and
    // the prompt is then looked for in the whole output from byte 0.
    pid_ = spawn_in(terminal_, {binary}, way.environment).pid;
    // The answers and a key for the end of the title sequence, typed ahead.
    if (!output_.wait_for(kFirstFrameText, 0, kPatienceMs) || terminal_.type(way.keys) < 0 ||
        !output_.wait_for(kMenuPrompt, 0, kPatienceMs)) {
        stop(pid_);
        pid_ = -1;
        return;
    }
    // The prompt may come before the rest of the menu is drawn; half a second without output ends
    // the drawing, and the settling time is counted from there.
    output_.wait_for_quiet(500, kPatienceMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(way.settle_ms));
}

CrendoxAtTheMenu::~CrendoxAtTheMenu() {
    if (pid_ > 0) {
        stop(pid_);
    }
}

// Call it once, with a pid above 0. The pid is cleared after the wait, so that the destructor does
// not signal a process already reaped.
double CrendoxAtTheMenu::leave() {
    const std::int64_t pressed = terminal_.type("0");
    wait_for_exit(pid_);
    pid_ = -1;
    return static_cast<double>(monotonic_ns() - pressed) / kNsPerMs;
}

// A round gives one click after a closed device and one 300 ms later on the open one. A click not
// heard within 2 s is left out, so the two lists can be shorter than `rounds` and differ in
// length.
ClicksAtTheSink time_clicks(SinkMonitor& monitor, int rounds, const std::function<std::int64_t()>& press) {
    // Past the silence after which the program closes its audio device, and the close itself.
    constexpr auto kClosed = std::chrono::milliseconds(2500);
    // Soon enough after a click that the device is still open.
    constexpr auto kStillOpen = std::chrono::milliseconds(300);
    constexpr int kClickPatienceMs = 2000;
    ClicksAtTheSink clicks;
    const auto time_one = [&](std::vector<double>& into) {
        const std::int64_t pressed = press();
        if (const std::optional<std::int64_t> heard = monitor.first_sound_after(pressed, kClickPatienceMs)) {
            into.push_back(static_cast<double>(*heard - pressed) / kNsPerMs);
        }
    };
    for (int round = 0; round < rounds; ++round) {
        std::this_thread::sleep_for(kClosed);
        time_one(clicks.after_close_ms);
        std::this_thread::sleep_for(kStillOpen);
        time_one(clicks.open_ms);
    }
    if (clicks.open_ms.empty() || clicks.after_close_ms.empty()) {
        clicks.why_not = "no click reached the sound server's sink";
    }
    return clicks;
}

AtTheMenu measure_at_the_menu(const std::string& binary, double idle_seconds, const ToTheMenu& way) {
    const CrendoxAtTheMenu crendox(binary, way);
    AtTheMenu menu;
    if (crendox.pid() > 0) {
        menu.reached = true;
        measure_idling(crendox.pid(), idle_seconds, menu);
    }
    return menu;
}

ClicksAtTheSink time_clicks_at_the_sink(const std::string& binary, const ToTheMenu& way, SinkMonitor& monitor,
                                        int rounds) {
    const CrendoxAtTheMenu crendox(binary, way);
    if (crendox.pid() < 0) {
        return {{}, {}, "crendox did not reach the menu"};
    }
    return time_clicks(monitor, rounds, [&] { return crendox.terminal().type("x"); });
}

// Leaving ends the program, so each run starts a new one. A run that misses the menu drops the
// times of the runs before it.
Leaving time_to_leave(const std::string& binary, const ToTheMenu& way, int runs) {
    Leaving leaving;
    for (int run = 0; run < runs; ++run) {
        CrendoxAtTheMenu crendox(binary, way);
        if (crendox.pid() < 0) {
            return {{}, "crendox did not reach the menu"};
        }
        leaving.runs_ms.push_back(crendox.leave());
    }
    return leaving;
}

}  // namespace crendox::bench
