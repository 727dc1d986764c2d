/*
 * Runs the real crendox binary inside a private tmux server and judges it from outside, by the
 * text on the screen, the exit status and the state of the terminal afterwards. A test builds a
 * CrendoxPane, polls with eventually until the menu shows, sends keys or a signal, and waits in
 * exit_status. That wait has to come before the terminal modes are read, because the script in the
 * pane writes them after crendox has ended. The last test needs no pane and runs the binary
 * straight from a shell.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace crendox {
namespace {

namespace fs = std::filesystem;

// Generous, for a busy machine: the tests poll until what they expect shows, and never time it.
constexpr auto kPatience = std::chrono::seconds(60);

struct Command {
    std::string output;
    // Stays -1 when the command could not be started or did not exit normally.
    int status = -1;
};

Command run(const std::string& command) {
    Command result;
    // Standard error joins the output, so tests can compare error lines as well.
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

// A file that cannot be opened gives an empty text, on which the std::stoi calls below would
// throw.
std::string read_file(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Tests the condition before looking at the clock, so it is tried at least once, and once more
// after the last sleep.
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

const std::vector<std::string> kMenuRows{" PROBLEMAS DISPONIVEIS:",
                                         "",
                                         "  1 - Travessia",
                                         "  2 - Divisao",
                                         "  3 - Conflito",
                                         "  4 - Hanoi",
                                         "  5 - Transporte",
                                         "  6 - Armadilha",
                                         "  0 - abandonar",
                                         "",
                                         "QUE QUERES?"};

// crendox in a pane of its own tmux server; a small script around it records the exit status
// and the terminal modes the shell gets back.
class CrendoxPane {
public:
    // Returns as soon as tmux has made the session; crendox may still be starting, so callers
    // check started() and then poll.
    CrendoxPane(int columns, int rows) {
        std::string pattern = (fs::temp_directory_path() / "crendox-pane-XXXXXX").string();
        // mkdtemp writes the folder's real name over the six X's, so it needs a buffer it can
        // change.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp");
        }
        folder_ = pattern;
        // The trap keeps this shell alive through Ctrl+C, yet a trapped signal goes back to its
        // default in the programs it starts. The inner shell notes its process id and then becomes
        // crendox by exec, so the id is that of crendox. The status is renamed into place last:
        // once "status" exists, "stty" is complete. The sleep holds the pane open for the checks
        // that follow. The stream is a temporary, closed at the end of this statement and so
        // before tmux reads the script.
        std::ofstream(folder_ / "run.sh") << "trap : INT\n"
                                             "sh -c 'echo $$ > \"$1/pid\"; exec \"$2\"' sh \"$1\" \"$2\"\n"
                                             "echo $? > \"$1/status.new\"\n"
                                             "stty -a > \"$1/stty\"\n"
                                             "mv \"$1/status.new\" \"$1/status\"\n"
                                             "exec sleep 600\n";
        started_ = tmux("new-session -d -s crendox -x " + std::to_string(columns) + " -y " +
                        std::to_string(rows) + " \"sh '" + (folder_ / "run.sh").string() + "' '" +
                        folder_.string() + "' '" CRENDOX_BINARY "'\"")
                       .status == 0;
    }
    ~CrendoxPane() {
        // The server goes first, since its socket and the script's files are in the folder removed
        // next.
        tmux("kill-server");
        fs::remove_all(folder_);
    }
    // A copy would stop the same server and remove the same folder a second time.
    CrendoxPane(const CrendoxPane&) = delete;
    CrendoxPane& operator=(const CrendoxPane&) = delete;
    CrendoxPane(CrendoxPane&&) = delete;
    CrendoxPane& operator=(CrendoxPane&&) = delete;

    [[nodiscard]] bool started() const { return started_; }

    Command tmux(const std::string& arguments) const {
        // A socket of its own and an empty configuration keep the user's tmux sessions and
        // settings out of the test.
        return run("tmux -S '" + (folder_ / "socket").string() + "' -f /dev/null " + arguments);
    }

    [[nodiscard]] std::vector<std::string> rows() const {
        std::vector<std::string> lines;
        std::istringstream text(tmux("capture-pane -p -t crendox").output);
        for (std::string line; std::getline(text, line);) {
            // In a line of blanks nothing is found, and npos + 1 wraps to 0, which empties the
            // line.
            line.erase(line.find_last_not_of(' ') + 1);
            lines.push_back(line);
        }
        return lines;
    }

    [[nodiscard]] bool shows_menu() const {
        const auto lines = rows();
        // The size is tested first because the comparison reads rows 14 to 24: 14 + 11 menu rows =
        // 25.
        return lines.size() == 25 && std::equal(kMenuRows.begin(), kMenuRows.end(), lines.begin() + 14);
    }

    // The opening page and the title, when there are any, take 'S' for every question and key.
    [[nodiscard]] bool reach_menu() const {
        auto last_key = std::chrono::steady_clock::now();
        return eventually([&] {
            if (shows_menu()) {
                return true;
            }
            // At most one key a second, and none once the menu is seen, so that few keys are left
            // over to be taken as an answer to the menu.
            if (std::chrono::steady_clock::now() - last_key > std::chrono::seconds(1)) {
                send("S");
                last_key = std::chrono::steady_clock::now();
            }
            return false;
        });
    }

    void send(const std::string& keys) const { tmux("send-keys -t crendox " + keys); }

    [[nodiscard]] std::string pane_flags() const {
        auto flags =
            tmux("display-message -p -t crendox 'alternate=#{alternate_on} cursor=#{cursor_flag}'").output;
        flags.erase(flags.find_last_not_of('\n') + 1);
        return flags;
    }

    // Needs the pid file written, which is so once the menu has shown, as the script writes it
    // before crendox starts.
    [[nodiscard]] pid_t crendox_pid() const { return std::stoi(read_file(folder_ / "pid")); }

    // The exit status of crendox, once it has ended.
    [[nodiscard]] int exit_status() const {
        if (!eventually([&] { return fs::exists(folder_ / "status"); })) {
            // No real exit status is negative, so a timeout fails the comparison in the caller.
            return -1;
        }
        return std::stoi(read_file(folder_ / "status"));
    }

    // The terminal modes the shell found after crendox, one word each ("echo", "-echo", ...).
    [[nodiscard]] std::vector<std::string> modes_after() const {
        std::istringstream text(read_file(folder_ / "stty"));
        std::vector<std::string> words;
        for (std::string word; text >> word;) {
            words.push_back(word);
        }
        return words;
    }

private:
    fs::path folder_;
    bool started_ = false;
};

bool has_tmux() { return run("command -v tmux").status == 0; }

// Call it after exit_status() has returned, when the modes have been recorded.
void expect_terminal_restored(const CrendoxPane& pane) {
    const auto modes = pane.modes_after();
    // Whole words are compared, so "-echo", the mode switched off, does not pass for "echo".
    for (const char* mode : {"echo", "icanon", "isig", "icrnl", "ixon"}) {
        EXPECT_NE(std::find(modes.begin(), modes.end(), mode), modes.end()) << mode;
    }
    EXPECT_EQ(pane.pane_flags(), "alternate=0 cursor=1");
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        if (!has_tmux()) {
            // A skip in SetUp also keeps the test body from running.
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

TEST_F(EndToEnd, TheMenuStandsAtTheBottomAndZeroLeavesWithStatusZero) {
    const CrendoxPane pane(80, 25);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.reach_menu());
    const auto rows = pane.rows();
    for (int row = 0; row < 14; ++row) {
        EXPECT_EQ(rows.at(static_cast<std::size_t>(row)), "") << row;
    }
    // Both numbers count from zero: 24 is the last of 25 rows, and the question fills columns 0 to
    // 10, so column 12 is one blank further on.
    EXPECT_EQ(pane.tmux("display-message -p -t crendox '#{cursor_y} #{cursor_x}'").output, "24 12\n");

    pane.send("0");
    EXPECT_EQ(pane.exit_status(), 0);
    expect_terminal_restored(pane);
    EXPECT_FALSE(pane.shows_menu());
}

TEST_F(EndToEnd, ATerminalTooSmallAsksForRoomUntilItIsEnlarged) {
    const CrendoxPane pane(70, 20);
    ASSERT_TRUE(pane.started());
    // The size is checked before at(1), which would throw while the screen has fewer than two
    // lines.
    ASSERT_TRUE(
        eventually([&] { return pane.rows().size() > 1 && pane.rows().at(1) == "of at least 80 x 25."; }));
    pane.tmux("resize-window -t crendox -x 80 -y 25");
    ASSERT_TRUE(pane.reach_menu());
    pane.send("0");
    EXPECT_EQ(pane.exit_status(), 0);
}

struct StopCase {
    const char* name;
    const char* keys;  // sent to the pane, or
    int signal;        // sent to the process
    int exit_status;
};

void PrintTo(const StopCase& stop_case, std::ostream* out) { *out << stop_case.name; }

// EndToEnd is already a testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second one.
class Stopping : public EndToEnd, public testing::WithParamInterface<StopCase> {};

TEST_P(Stopping, EndsWithTheSignalsStatusAndGivesTheTerminalBack) {
    const CrendoxPane pane(80, 25);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.reach_menu());
    if (GetParam().keys != nullptr) {
        pane.send(GetParam().keys);
    } else {
        kill(pane.crendox_pid(), GetParam().signal);
    }
    EXPECT_EQ(pane.exit_status(), GetParam().exit_status);
    expect_terminal_restored(pane);
}

// The statuses are 128 plus the signal's number: 128 + 2 for SIGINT, 128 + 15 for SIGTERM, 128 + 1
// for SIGHUP.
INSTANTIATE_TEST_SUITE_P(Table, Stopping,
                         testing::Values(StopCase{"CtrlC", "C-c", 0, 130},
                                         StopCase{"Sigterm", nullptr, SIGTERM, 143},
                                         StopCase{"Sighup", nullptr, SIGHUP, 129}),
                         [](const testing::TestParamInfo<StopCase>& stop_case) {
                             return std::string(stop_case.param.name);
                         });

// A plain TEST, so it runs without tmux too.
TEST(Startup, StandardInputNotATerminalIsOneLineOfErrorAndStatusOne) {
    const Command command = run("'" CRENDOX_BINARY "' < /dev/null");
    EXPECT_EQ(command.status, 1);
    EXPECT_EQ(command.output, "crendox: standard input is not a terminal\n");
}

}  // namespace
}  // namespace crendox
