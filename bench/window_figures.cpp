#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <thread>

#include "program_figures.h"
#include "pseudo_terminal.h"
#include "testing/playthrough.h"
#include "x_display.h"

namespace crendox::bench {

namespace {

constexpr int kPatienceMs = 60'000;
// Past the menu's own program time, for the window to start and the machine to be slow.
constexpr auto kMenuSlack = std::chrono::seconds(2);

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    wait_for_exit(pid);
}

// An Xvfb server on a display number it picks itself and tells through a pipe once it is ready.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen) {
        std::array<int, 2> ready{};
        if (access(kXvfb, X_OK) != 0 || pipe2(ready.data(), O_CLOEXEC) != 0) {
            return;
        }
        pid_ = spawn_in(terminal_, {kXvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, {},
                        ready[1])
                   .pid;
        close(ready[1]);
        pollfd wait{ready[0], POLLIN, 0};
        std::string number;
        char digit = 0;
        while (poll(&wait, 1, kPatienceMs) == 1 && read(ready[0], &digit, 1) == 1 && digit != '\n') {
            number.push_back(digit);
        }
        close(ready[0]);
        name_ = number.empty() ? "" : ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            stop(pid_);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    VirtualDisplay(VirtualDisplay&&) = delete;
    VirtualDisplay& operator=(VirtualDisplay&&) = delete;

    static constexpr const char* kXvfb = "/usr/bin/Xvfb";
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    PseudoTerminal terminal_;
    pid_t pid_ = -1;
    std::string name_;
};

// How long the program takes, in its own time, to come to the first menu.
std::chrono::milliseconds program_time_to_the_menu() {
    ScriptedPlatform scripted(kToFirstMenu);
    run_scripted(scripted);
    return std::chrono::milliseconds(scripted.now_ms());
}

}  // namespace

WindowAtTheMenu measure_window_at_the_menu(const std::string& binary, double idle_seconds,
                                           const WindowSetUp& set_up) {
    WindowAtTheMenu window;
    const VirtualDisplay display(set_up.screen);
    if (display.name().empty()) {
        window.why_not = "no virtual X server: Xvfb (package xvfb) is missing or did not start";
        return window;
    }
    XDisplay x(display.name());
    PseudoTerminal terminal;
    std::vector<std::string> command{binary};
    command.insert(command.end(), set_up.options.begin(), set_up.options.end());
    // A folder that does not exist: no remembered settings are read, none are written.
    const Spawned program = spawn_in(
        terminal, command, {"DISPLAY=" + display.name(), "XDG_CONFIG_HOME=/nonexistent/crendox-bench"});
    if (!x.open() || !x.find_window(program.pid, std::chrono::milliseconds(kPatienceMs))) {
        stop(program.pid);
        window.why_not = "crendox-window showed no window";
        return window;
    }
    x.type(kToFirstMenu);
    std::this_thread::sleep_for(program_time_to_the_menu() + kMenuSlack);
    window.menu.reached = true;
    measure_idling(program.pid, idle_seconds, window.menu);
    stop(program.pid);
    return window;
}

}  // namespace crendox::bench
