#include "pane.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace crendox::pane {

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string without_trailing(std::string text, const char* blanks) {
    text.erase(text.find_last_not_of(blanks) + 1);
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(without_trailing(line, " "));
    }
    return lines;
}

std::vector<std::string> without_blank_lines(std::vector<std::string> lines) {
    std::erase(lines, "");
    return lines;
}

// The shell around crendox: it notes the modes before and after, the process id and the exit
// status, and then keeps the pane open so that the terminal it left can be looked at. The
// shell's own report of a program killed by a signal is kept off the screen, and so are the leak
// reports of a sanitizer build for what the system libraries keep.
std::string shell_script(const Outset& outset) {
    const std::string to_stdout = outset.output == StandardOutput::closed ? " >&-" : "";
    const std::string after = outset.output == StandardOutput::pipe ? " | cat" : "";
    return "cd \"$1\" || exit 1\n"
           "ulimit -c 0\n"
           "trap : INT HUP QUIT\n"
           "stty -g > stty.before\n"
           "{ sh -c 'echo $$ > pid; exec env " +
           outset.environment +
           " LSAN_OPTIONS=suppressions=" CRENDOX_SYSTEM_LEAKS ":print_suppressions=0 \"$1\"" + to_stdout +
           " 2>&3 3>&-' sh \"$2\"; echo $? > status.new; } 3>&2 2> /dev/null" + after +
           "\n"
           "stty -g > stty.after 2> /dev/null\n"
           "mv status.new status\n"
           "[ -s stty.after ] || exit 0\n"
           "exec sleep 600\n";
}

}  // namespace

Command run(const std::string& command) {
    Command result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t length = 0;
    while ((length = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), length);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool has_tmux() { return run("command -v tmux").status == 0; }

// Reading what crendox waits in takes the right to trace it, which the kernel's Yama module
// (ptrace_scope 1, the default of several distributions) grants only to an ancestor. The tmux
// server leaves its parent to run on its own, and a subreaper is where such orphans land, so
// the test becomes the server's parent and crendox's ancestor.
void become_subreaper() {
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        throw std::runtime_error("prctl(PR_SET_CHILD_SUBREAPER)");
    }
}

bool descends_from(pid_t descendant, pid_t ancestor) {
    for (pid_t process = descendant; process > 1;) {
        // The parent is the second field after the command, whose name may hold blanks.
        const std::string stat = read_file(fs::path("/proc") / std::to_string(process) / "stat");
        const std::size_t name_end = stat.rfind(')');
        if (name_end == std::string::npos) {
            return false;
        }
        std::istringstream fields(stat.substr(name_end + 1));
        std::string state;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == ancestor) {
            return true;
        }
        process = parent;
    }
    return false;
}

CrendoxPane::CrendoxPane(const Outset& outset) {
    become_subreaper();
    std::string pattern = (fs::temp_directory_path() / "crendox-pane-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp");
    }
    folder_ = pattern;
    std::ofstream(folder_ / "run.sh") << shell_script(outset);
    std::ofstream(folder_ / "tmux.conf") << (outset.alternate_screen ? "" : "set -wg alternate-screen off\n");
    // The script and its arguments as words of their own, which tmux runs without the user's
    // shell around them: a shell that waits for the program would die of the program's Ctrl+\.
    started_ = tmux("new-session -d -s crendox -x " + std::to_string(outset.columns) + " -y " +
                    std::to_string(outset.rows) + " sh '" + (folder_ / "run.sh").string() + "' '" +
                    folder_.string() + "' '" + outset.binary + "'")
                   .status == 0;
}

CrendoxPane::~CrendoxPane() {
    tmux("kill-server");
    fs::remove_all(folder_);
    // As a subreaper the test collects what has ended of the server and its panes.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

Command CrendoxPane::tmux(const std::string& arguments) const {
    return run("tmux -S '" + (folder_ / "socket").string() + "' -f '" + (folder_ / "tmux.conf").string() +
               "' " + arguments);
}

std::vector<std::string> CrendoxPane::rows() const {
    return lines_of(tmux("capture-pane -p -t crendox").output);
}

std::vector<std::string> CrendoxPane::styled_rows() const {
    return lines_of(tmux("capture-pane -p -e -J -t crendox").output);
}

bool CrendoxPane::ever_showed(const std::string& text) const {
    return tmux("capture-pane -p -S - -t crendox").output.find(text) != std::string::npos;
}

bool CrendoxPane::shows(const std::string& text) const {
    const auto lines = rows();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

bool CrendoxPane::shows_at_bottom(const std::vector<std::string>& wanted) const {
    const auto lines = rows();
    constexpr std::size_t kScreenRows = 25;
    return lines.size() >= kScreenRows && wanted.size() <= kScreenRows &&
           std::equal(wanted.begin(), wanted.end(),
                      lines.begin() + static_cast<std::ptrdiff_t>(kScreenRows - wanted.size()));
}

bool CrendoxPane::shows_menu() const { return shows_at_bottom(menu_rows()); }

bool CrendoxPane::reach_menu() const {
    auto last_key = std::chrono::steady_clock::now();
    return eventually([&] {
        if (shows_menu()) {
            return true;
        }
        if (std::chrono::steady_clock::now() - last_key > std::chrono::seconds(1)) {
            send("S");
            last_key = std::chrono::steady_clock::now();
        }
        return false;
    });
}

void CrendoxPane::send(const std::string& keys) const { tmux("send-keys -t crendox " + keys); }

// The texts typed here are key scripts of letters, digits and blanks, safe in single quotes.
void CrendoxPane::type(const std::string& text) const { tmux("send-keys -l -t crendox '" + text + "'"); }

void CrendoxPane::resize(int columns, int rows) const {
    tmux("resize-window -t crendox -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void CrendoxPane::close() const { tmux("kill-pane -t crendox"); }

std::string CrendoxPane::terminal_flags() const {
    return without_trailing(tmux("display-message -p -t crendox 'alternate=#{alternate_on} "
                                 "cursor=#{cursor_flag} keypad=#{keypad_cursor_flag}#{keypad_flag} "
                                 "insert=#{insert_flag} origin=#{origin_flag} wrap=#{wrap_flag} "
                                 "scroll=#{scroll_region_upper}-#{scroll_region_lower}'")
                                .output,
                            "\n");
}

std::string CrendoxPane::usual_flags() const {
    const int rows = std::stoi(tmux("display-message -p -t crendox '#{pane_height}'").output);
    return "alternate=0 cursor=1 keypad=00 insert=0 origin=0 wrap=1 scroll=0-" + std::to_string(rows - 1);
}

pid_t CrendoxPane::crendox_pid() const {
    const fs::path file = folder_ / "pid";
    if (!eventually([&] { return !without_trailing(read_file(file), "\n").empty(); })) {
        return -1;
    }
    return std::stoi(read_file(file));
}

long CrendoxPane::system_call() const {
    std::istringstream call(read_file(process_file("syscall")));
    long number = -1;
    call >> number;
    return number;
}

bool CrendoxPane::in_timed_wait() const { return system_call() == SYS_clock_nanosleep; }

bool CrendoxPane::in_key_read() const {
    const long call = system_call();
#ifdef SYS_poll
    if (call == SYS_poll) {
        return true;
    }
#endif
    return call == SYS_ppoll;
}

// Signals sent to the process, not to one of its threads, wait in the shared set.
bool CrendoxPane::has_pending(int signal) const {
    std::istringstream status(read_file(process_file("status")));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("ShdPnd:")) {
            const unsigned long long set = std::stoull(line.substr(7), nullptr, 16);
            return ((set >> (signal - 1)) & 1U) != 0;
        }
    }
    return false;
}

std::filesystem::path CrendoxPane::process_file(const char* name) const {
    return fs::path("/proc") / std::to_string(crendox_pid()) / name;
}

int CrendoxPane::exit_status() const {
    if (!eventually([&] { return fs::exists(folder_ / "status"); })) {
        return -1;
    }
    return std::stoi(read_file(folder_ / "status"));
}

std::string CrendoxPane::modes_before() const { return read_file(folder_ / "stty.before"); }

std::string CrendoxPane::modes_after() const { return read_file(folder_ / "stty.after"); }

std::vector<std::string> menu_rows(const std::string& left) {
    const std::array<std::string, 5> problems{"  1 - Travessia", "  2 - Divisao", "  3 - Conflito",
                                              "  4 - Hanoi", "  5 - Transporte"};
    std::vector<std::string> rows{" PROBLEMAS DISPONIVEIS:", ""};
    for (const char digit : left) {
        rows.push_back(problems.at(static_cast<std::size_t>(digit - '1')));
    }
    rows.insert(rows.end(), {"  6 - Armadilha", "  0 - abandonar", "", "QUE QUERES?"});
    return rows;
}

void expect_modes_given_back(const CrendoxPane& pane) {
    EXPECT_FALSE(pane.modes_before().empty());
    EXPECT_EQ(pane.modes_after(), pane.modes_before());
    EXPECT_EQ(pane.terminal_flags(), pane.usual_flags());
}

void expect_terminal_given_back(const CrendoxPane& pane, const std::vector<std::string>& printed) {
    expect_modes_given_back(pane);
    EXPECT_EQ(without_blank_lines(pane.styled_rows()), printed);
}

}  // namespace crendox::pane
