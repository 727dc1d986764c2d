#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <thread>

#include "program_figures.h"
#include "pseudo_terminal.h"
#include "testing/playthrough.h"
#include "testing/virtual_display.h"
#include "testing/x_display.h"

namespace crendox::bench {

namespace {

constexpr int kPatienceMs = 60'000;
constexpr const char* kXvfb = "/usr/bin/Xvfb";
// Past the menu's own program time, for the window to start and the machine to be slow.
constexpr auto kMenuSlack = std::chrono::seconds(2);

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    wait_for_exit(pid);
}

// How long the program takes, in its own time, to come to the first menu with these keys.
std::chrono::milliseconds program_time_to_the_menu(std::string_view keys) {
    ScriptedPlatform scripted(keys);
    run_scripted(scripted);
    return std::chrono::milliseconds(scripted.now_ms());
}

// crendox-window under a virtual X server, at the menu; `why_not` says why not.
class WindowAtMenu {
public:
    WindowAtMenu(const std::string& binary, const WindowSetUp& set_up)
        : display_(kXvfb, set_up.screen), x_(display_.name()) {
        if (display_.name().empty()) {
            why_not_ = "no virtual X server: Xvfb (package xvfb) is missing or did not start";
            return;
        }
        const ToTheMenu& way = set_up.way;
        std::vector<std::string> command{binary};
        command.insert(command.end(), set_up.options.begin(), set_up.options.end());
        // A folder that does not exist: no remembered settings are read, none are written.
        std::vector<std::string> environment{"DISPLAY=" + display_.name(),
                                             "XDG_CONFIG_HOME=/nonexistent/crendox-bench"};
        environment.insert(environment.end(), way.environment.begin(), way.environment.end());
        pid_ = spawn_in(terminal_, command, environment).pid;
        if (!x_.open() || !x_.find_window(pid_, std::chrono::milliseconds(kPatienceMs))) {
            why_not_ = "crendox-window showed no window";
            return;
        }
        x_.type(way.keys);
        std::this_thread::sleep_for(program_time_to_the_menu(way.keys) + kMenuSlack +
                                    std::chrono::milliseconds(way.settle_ms));
    }
    ~WindowAtMenu() {
        if (pid_ > 0) {
            stop(pid_);
        }
    }
    WindowAtMenu(const WindowAtMenu&) = delete;
    WindowAtMenu& operator=(const WindowAtMenu&) = delete;
    WindowAtMenu(WindowAtMenu&&) = delete;
    WindowAtMenu& operator=(WindowAtMenu&&) = delete;

    [[nodiscard]] const std::string& why_not() const { return why_not_; }
    [[nodiscard]] pid_t pid() const { return pid_; }
    // A key pressed at the window; the moment it was sent.
    [[nodiscard]] std::int64_t press(std::string_view key) const {
        const std::int64_t now = monotonic_ns();
        x_.type(key);
        return now;
    }
    // Leaves by the menu's 0: the milliseconds from the key to the program's exit.
    [[nodiscard]] double leave() {
        const std::int64_t pressed = press("0");
        wait_for_exit(pid_);
        pid_ = -1;
        return static_cast<double>(monotonic_ns() - pressed) / 1e6;
    }

private:
    VirtualDisplay display_;
    XDisplay x_;
    PseudoTerminal terminal_;
    pid_t pid_ = -1;
    std::string why_not_;
};

}  // namespace

WindowAtTheMenu measure_window_at_the_menu(const std::string& binary, double idle_seconds,
                                           const WindowSetUp& set_up) {
    const WindowAtMenu window(binary, set_up);
    WindowAtTheMenu figures;
    figures.why_not = window.why_not();
    if (figures.why_not.empty()) {
        figures.menu.reached = true;
        measure_idling(window.pid(), idle_seconds, figures.menu);
    }
    return figures;
}

ClicksAtTheSink time_window_clicks_at_the_sink(const std::string& binary, const ToTheMenu& way,
                                               SinkMonitor& monitor, int rounds) {
    const WindowAtMenu window(binary, {{}, WindowSetUp{}.screen, way});
    if (!window.why_not().empty()) {
        return {{}, {}, window.why_not()};
    }
    return time_clicks(monitor, rounds, [&] { return window.press("x"); });
}

Leaving time_window_to_leave(const std::string& binary, const ToTheMenu& way, int runs) {
    Leaving leaving;
    for (int run = 0; run < runs; ++run) {
        WindowAtMenu window(binary, {{}, WindowSetUp{}.screen, way});
        if (!window.why_not().empty()) {
            return {{}, window.why_not()};
        }
        leaving.runs_ms.push_back(window.leave());
    }
    return leaving;
}

}  // namespace crendox::bench
