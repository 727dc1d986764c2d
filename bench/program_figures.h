// The whole crendox binary measured in a pseudo-terminal (start-up, idling at the menu), for the
// bench report.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "proc_figures.h"
#include "pseudo_terminal.h"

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
    int ended_threads = 0;  // meanwhile, whose last moments are not counted
    Resident resident;
};
// How a run reaches the menu: what is added to the program's environment (as NAME=value), the
// answers and the key that ends the title sequence, and how long it is left there before the
// measurement, for the audio device to close after the silence.
struct ToTheMenu {
    std::vector<std::string> environment;
    std::string keys = "SS ";
    int settle_ms = 0;
};
// crendox in a pseudo-terminal, at the menu: its process, or -1 when it did not get there.
class CrendoxAtTheMenu {
public:
    CrendoxAtTheMenu(const std::string& binary, const ToTheMenu& way);
    ~CrendoxAtTheMenu();
    CrendoxAtTheMenu(const CrendoxAtTheMenu&) = delete;
    CrendoxAtTheMenu& operator=(const CrendoxAtTheMenu&) = delete;
    CrendoxAtTheMenu(CrendoxAtTheMenu&&) = delete;
    CrendoxAtTheMenu& operator=(CrendoxAtTheMenu&&) = delete;

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] const PseudoTerminal& terminal() const { return terminal_; }
    // Leaves by the menu's 0: the milliseconds from the key to the program's exit.
    [[nodiscard]] double leave();

private:
    PseudoTerminal terminal_;
    TerminalOutput output_;
    pid_t pid_ = -1;
};

[[nodiscard]] AtTheMenu measure_at_the_menu(const std::string& binary, double idle_seconds,
                                            const ToTheMenu& way = {});

// What a program costs while it waits, from /proc, over `idle_seconds` from now.
void measure_idling(pid_t pid, double idle_seconds, AtTheMenu& menu);

// The window front end under a virtual X server, left at the menu; `why_not` is set when it
// could not be run here.
struct WindowAtTheMenu {
    AtTheMenu menu;
    std::string why_not;
};
// How the window is run: its options, on a virtual screen of `screen` (WIDTHxHEIGHTxDEPTH), with
// no remembered settings, and the way to the menu.
struct WindowSetUp {
    std::vector<std::string> options;
    std::string screen = "1024x768x24";
    ToTheMenu way;
};
[[nodiscard]] WindowAtTheMenu measure_window_at_the_menu(const std::string& binary, double idle_seconds,
                                                         const WindowSetUp& set_up = {});

// Each key's click, from the key to its first sample at the sound server's sink: typed at the
// menu after a silence that closed the audio device, and again while it is open.
struct ClicksAtTheSink {
    std::vector<double> after_close_ms;
    std::vector<double> open_ms;
    std::string why_not;  // set when they could not be timed here
};
class SinkMonitor;
// `rounds` pairs of clicks timed at `monitor`, each key pressed by `press`, which says when.
[[nodiscard]] ClicksAtTheSink time_clicks(SinkMonitor& monitor, int rounds,
                                          const std::function<std::int64_t()>& press);
[[nodiscard]] ClicksAtTheSink time_clicks_at_the_sink(const std::string& binary, const ToTheMenu& way,
                                                      SinkMonitor& monitor, int rounds);
[[nodiscard]] ClicksAtTheSink time_window_clicks_at_the_sink(const std::string& binary, const ToTheMenu& way,
                                                             SinkMonitor& monitor, int rounds);

// From the key 0 at the menu, once the silence has closed the audio device and its click opens it
// again, to the program's exit, over several runs; `why_not` is set when it could not be timed here.
struct Leaving {
    std::vector<double> runs_ms;
    std::string why_not;
};
[[nodiscard]] Leaving time_to_leave(const std::string& binary, const ToTheMenu& way, int runs);
[[nodiscard]] Leaving time_window_to_leave(const std::string& binary, const ToTheMenu& way, int runs);

}  // namespace crendox::bench
