#include "program_figures.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "pseudo_terminal.h"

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
    wait_for_exit(pid);
}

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

void measure_idling(pid_t pid, double idle_seconds, AtTheMenu& menu) {
    const ProcessCost before = process_cost(pid);
    const std::int64_t from = monotonic_ns();
    std::this_thread::sleep_for(std::chrono::duration<double>(idle_seconds));
    const ProcessCost after = process_cost(pid);
    const std::int64_t to = monotonic_ns();
    menu.resident = resident_memory(pid);
    menu.idle_seconds = static_cast<double>(to - from) / 1e9;
    menu.cpu_percent =
        100.0 * static_cast<double>(after.cpu_ns - before.cpu_ns) / static_cast<double>(to - from);
    menu.main_thread_wakeups = after.main_thread_wakeups - before.main_thread_wakeups;
    menu.other_thread_wakeups = after.other_thread_wakeups - before.other_thread_wakeups;
    menu.threads = after.threads;
}

AtTheMenu measure_at_the_menu(const std::string& binary, double idle_seconds,
                              const std::vector<std::string>& environment) {
    PseudoTerminal terminal;
    TerminalOutput output(terminal.master());
    const Spawned crendox = spawn_in(terminal, {binary}, environment);
    AtTheMenu menu;
    if (!output.wait_for(kFirstFrameText, 0, kPatienceMs)) {
        stop(crendox.pid);
        return menu;
    }
    // Sound and colour on, and a key for the end of the title sequence, typed ahead.
    terminal.type("SS ");
    if (!output.wait_for(kMenuPrompt, 0, kPatienceMs)) {
        stop(crendox.pid);
        return menu;
    }
    output.wait_for_quiet(500, kPatienceMs);
    menu.reached = true;
    measure_idling(crendox.pid, idle_seconds, menu);
    stop(crendox.pid);
    return menu;
}

}  // namespace crendox::bench
