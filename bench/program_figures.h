#pragma once

#include <optional>
#include <string>
#include <vector>

#include "proc_figures.h"

namespace crendox::bench {

// Start to the first complete frame of the crendox binary in a pseudo-terminal, over several runs.
struct StartUp {
    std::vector<double> runs_ms;
    [[nodiscard]] double median_ms() const;
    [[nodiscard]] double worst_ms() const;
};
[[nodiscard]] StartUp measure_start_up(const std::string& binary, int runs);

// The crendox binary in a pseudo-terminal, left waiting for a key at the menu.
struct AtTheMenu {
    bool reached = false;
    double idle_seconds = 0;
    double cpu_percent = 0;             // of one core, all threads
    std::int64_t main_thread_wakeups = 0;  // over the idle time
    std::int64_t other_thread_wakeups = 0;
    int threads = 0;
    Resident resident;
};
[[nodiscard]] AtTheMenu measure_at_the_menu(const std::string& binary, double idle_seconds);

// The window front end's resident memory under a virtual X server, once its first frame is up;
// nothing when there is no window binary or no X server to run it on, with the reason.
struct WindowMemory {
    std::optional<Resident> resident;
    std::string where;  // what was measured, or why nothing was
};
[[nodiscard]] WindowMemory measure_window_memory(const std::string& binary);

}  // namespace crendox::bench
