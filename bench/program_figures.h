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
    double cpu_percent = 0;                // of one core, all threads
    std::int64_t main_thread_wakeups = 0;  // over the idle time
    std::int64_t other_thread_wakeups = 0;
    int threads = 0;
    Resident resident;
};
// `environment` is added to the program's, as NAME=value.
[[nodiscard]] AtTheMenu measure_at_the_menu(const std::string& binary, double idle_seconds,
                                            const std::vector<std::string>& environment = {});

// What a program costs while it waits, from /proc, over `idle_seconds` from now.
void measure_idling(pid_t pid, double idle_seconds, AtTheMenu& menu);

// The window front end under a virtual X server, left at the menu; `why_not` is set when it
// could not be run here.
struct WindowAtTheMenu {
    AtTheMenu menu;
    std::string why_not;
};
// How the window is run: its options, on a virtual screen of `screen` (WIDTHxHEIGHTxDEPTH), with
// no remembered settings.
struct WindowSetUp {
    std::vector<std::string> options;
    std::string screen = "1024x768x24";
};
[[nodiscard]] WindowAtTheMenu measure_window_at_the_menu(const std::string& binary, double idle_seconds,
                                                         const WindowSetUp& set_up = {});

}  // namespace crendox::bench
