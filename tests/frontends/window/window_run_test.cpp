#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/language.h"
#include "frontends/vga/crt.h"
#include "frontends/vga/renderer.h"
#include "testing/playthrough.h"
#include "testing/virtual_display.h"
#include "testing/x_display.h"

extern char** environ;  // NOLINT: the process environment, as POSIX declares it

namespace crendox {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Generous, for a busy machine: nothing here is a measure of speed.
constexpr auto kStartTimeout = 60s;
constexpr auto kMenuTimeout = 180s;
constexpr auto kExitTimeout = 60s;
constexpr auto kPollInterval = 50ms;

std::optional<std::string> find_program(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const std::string candidate = std::string(dirs.substr(0, colon)) + "/" + std::string(name);
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    }
    return std::nullopt;
}

// A child process that dies with the test and is ended when the test leaves it running, so a
// failed case never leaves a server or a window behind. `fd_moves` are (from, to) pairs of
// descriptors the child gets.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& environment,
          const std::vector<std::pair<int, int>>& fd_moves = {})
        : pid_(start(args, environment, fd_moves)) {}
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (!wait_for_exit(kExitTimeout)) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child(Child&&) = delete;
    Child& operator=(Child&&) = delete;

    [[nodiscard]] pid_t pid() const { return pid_; }

    // The exit status once the child has ended, or nothing if it is still running at the timeout.
    std::optional<int> wait_for_exit(Clock::duration timeout) {
        const auto give_up = Clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() > give_up) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        return std::nullopt;
    }

private:
    // Starts the program with its descriptors moved; the process id, or -1 if it cannot fork.
    static pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                       const std::vector<std::pair<int, int>>& fd_moves) {
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        envp.reserve(environment.size() + 1);
        for (const std::string& entry : environment) {
            envp.push_back(
                const_cast<char*>(entry.c_str()));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
        }
        envp.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(127);
            }
            // A descriptor already in its place (as when the test runs with standard input
            // closed) is not copied by dup2, so it would still close on exec.
            for (const auto& [from, to] : fd_moves) {
                if (from == to) {
                    fcntl(to, F_SETFD, 0);
                } else {
                    dup2(from, to);
                }
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        return pid;
    }

    pid_t pid_ = -1;
};

std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// A settings folder for the programs these tests start, so that the player's own settings count
// for nothing here and nothing here is remembered for the player.
class SettingsHome {
public:
    SettingsHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crendox-window-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : "/nonexistent";
    }
    ~SettingsHome() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    SettingsHome(const SettingsHome&) = delete;
    SettingsHome& operator=(const SettingsHome&) = delete;
    SettingsHome(SettingsHome&&) = delete;
    SettingsHome& operator=(SettingsHome&&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path file() const { return path_ / "crendox" / "window.ini"; }

private:
    std::filesystem::path path_;
};

const SettingsHome& settings_home() {
    static const SettingsHome home;
    return home;
}

// The environment of this test with the display variables and those in `extra` replaced, the
// settings in a folder of the tests' own, and leak checks (when the program is built with them)
// blind to the system libraries SDL loads.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const auto name = name_of(text);
        const bool replaced = std::any_of(extra.begin(), extra.end(),
                                          [&](const std::string& given) { return name_of(given) == name; });
        if (!replaced && name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "LSAN_OPTIONS" &&
            name != "XDG_CONFIG_HOME" && name.rfind("SDL_", 0) != 0) {
            result.emplace_back(text);
        }
    }
    result.insert(result.end(), extra.begin(), extra.end());
    result.emplace_back("XDG_CONFIG_HOME=" + settings_home().path().string());
    result.emplace_back("LSAN_OPTIONS=suppressions=" CRENDOX_SYSTEM_LEAKS ":print_suppressions=0");
    return result;
}

// The window's pixels that differ from the frame, leaving out the blinking cursor's cell.
long pixels_unlike(const std::vector<Rgba>& seen, const Frame& expected, const ScreenBuffer& screen) {
    if (seen.size() != static_cast<std::size_t>(kFrameWidth) * kFrameHeight) {
        return -1;
    }
    long unlike = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            const bool cursor_cell =
                y / kCellHeight == screen.cursor_row() && x / kCellWidth == screen.cursor_column();
            const bool same = seen[static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x)] ==
                              expected.at(x, y);
            unlike += cursor_cell || same ? 0 : 1;
        }
    }
    return unlike;
}

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto xvfb = find_program("Xvfb");
        if (!xvfb) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        server_.emplace(*xvfb, "1024x768x24");
        ASSERT_FALSE(server_->name().empty()) << "Xvfb did not start";
        x_.emplace(server_->name());
        ASSERT_TRUE(x_->open());
        std::array<int, 2> errors{};
        ASSERT_EQ(pipe2(errors.data(), O_CLOEXEC), 0);
        std::vector<std::string> args{program()};
        const std::vector<std::string> options = arguments();
        args.insert(args.end(), options.begin(), options.end());
        program_.emplace(args, environment_with({"DISPLAY=" + server_->name(), "SDL_AUDIODRIVER=dummy"}),
                         std::vector<std::pair<int, int>>{{errors[1], STDERR_FILENO}});
        close(errors[1]);
        errors_ = errors[0];
        ASSERT_GT(program_->pid(), 0);
        ASSERT_TRUE(x_->find_window(program_->pid(), kStartTimeout)) << "no window appeared";
    }

    // Nothing a test's window remembered, nor the language it spoke, counts for the next test.
    void TearDown() override {
        if (errors_ >= 0) {
            close(errors_);
        }
        std::filesystem::remove(settings_home().file());
        choose_language(kOriginalLanguage);
    }

    [[nodiscard]] virtual const char* program() const { return CRENDOX_WINDOW_PROGRAM; }
    [[nodiscard]] virtual std::vector<std::string> arguments() const { return {"--integer-scale"}; }

    // What the program wrote on its standard error; read once it has ended.
    [[nodiscard]] std::string said() const {
        std::string text;
        std::array<char, 256> chunk{};
        for (ssize_t got = 0; (got = read(errors_, chunk.data(), chunk.size())) > 0;) {
            text.append(chunk.data(), static_cast<std::size_t>(got));
        }
        return text;
    }

    // Types the keys to the first menu and waits until the window shows exactly that screen,
    // drawn plain or with the CRT look at one row a line.
    void reach_the_menu(bool crt = false) { reach_screen_after(kToFirstMenu, crt); }

    // Types `keys` and waits until the window shows the screen the program shows after them, in
    // the active language, from its start.
    void reach_screen_after(std::string_view keys, bool crt = false) {
        x_->type(keys);
        see_screen_after(keys, crt);
    }

    // Waits until the window shows the screen the program shows after `keys`, whoever types them.
    void see_screen_after(std::string_view keys, bool crt = false) {
        ScriptedPlatform expected_run(keys);
        run_scripted(expected_run);
        Frame expected = render_screen(expected_run.buffer(), CursorState{false});
        if (crt) {
            Picture picture;
            draw_crt(expected, 1, 1, picture);
            for (int y = 0; y < kFrameHeight; ++y) {
                std::copy_n(&picture.at(0, y), kFrameWidth, &expected.at(0, y));
            }
        }
        long unlike = -1;
        for (const auto give_up = Clock::now() + kMenuTimeout; Clock::now() < give_up;) {
            unlike = pixels_unlike(x_->pixels(kFrameWidth, kFrameHeight), expected, expected_run.buffer());
            if (unlike == 0) {
                return;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        FAIL() << "the window never showed the screen after \"" << keys << "\"; " << unlike
               << " pixels differ";
    }

    std::optional<VirtualDisplay> server_;
    std::optional<XDisplay> x_;
    std::optional<Child> program_;
    int errors_ = -1;
};

TEST_F(WindowRun, ShowsTheMenuCellForCellAndLeavesWithZero) {
    ASSERT_EQ(x_->window_size(), std::make_pair(kFrameWidth, kFrameHeight))
        << "integer scaling on a 1024 x 768 screen shows the frame at 1:1";
    reach_the_menu();
    x_->type("0");
    EXPECT_EQ(program_->wait_for_exit(kExitTimeout), 0);
}

TEST_F(WindowRun, ClosingTheWindowEndsTheProgramLikeTheBreakKey) {
    reach_the_menu();
    x_->close_window();
    EXPECT_EQ(program_->wait_for_exit(kExitTimeout), 130);
}

std::string file_text(const std::filesystem::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// Whether the settings file comes to end with `text` within the time a program has to end.
bool settings_become(const std::string& text) {
    for (const auto give_up = Clock::now() + kExitTimeout; Clock::now() < give_up;) {
        if (file_text(settings_home().file()).ends_with(text)) {
            return true;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

// The window started with settings remembered from an earlier run and no options.
class WindowWithSettings : public WindowRun {
protected:
    void SetUp() override {
        std::filesystem::create_directories(settings_home().file().parent_path());
        std::ofstream(settings_home().file()) << "[window]\nscaling = integer\ncrt = yes\nvolume = 30\n";
        WindowRun::SetUp();
    }
    [[nodiscard]] std::vector<std::string> arguments() const override { return {}; }
};

TEST_F(WindowWithSettings, StartsAsRememberedAndRemembersWhatTheKeysChange) {
    ASSERT_EQ(x_->window_size(), std::make_pair(kFrameWidth, kFrameHeight)) << "integer scaling, remembered";
    reach_the_menu(true);
    x_->press_key("Pause");
    x_->press_key("Scroll_Lock");
    const std::string changed =
        "[window]\nscaling = aspect\nfull-screen = no\ncrt = yes\nvolume = 30\nmute = yes\nlanguage = pt\n";
    const std::string quieter =
        "[window]\nscaling = aspect\nfull-screen = no\ncrt = yes\nvolume = 20\nmute = no\nlanguage = pt\n";
    EXPECT_TRUE(settings_become(changed)) << file_text(settings_home().file());
    x_->press_key("XF86AudioLowerVolume");
    EXPECT_TRUE(settings_become(quieter))
        << "the keyboard's quieter key: " << file_text(settings_home().file());
    x_->type("0");
    EXPECT_EQ(program_->wait_for_exit(kExitTimeout), 0);
    EXPECT_EQ(said().find("window.ini"), std::string::npos) << "the settings were good: " << said();
}

// The window started with English remembered, and maybe a --language of its own for the run.
class WindowWithALanguage : public WindowRun {
protected:
    void SetUp() override {
        std::filesystem::create_directories(settings_home().file().parent_path());
        std::ofstream(settings_home().file()) << kKept;
        WindowRun::SetUp();
    }
    static constexpr const char* kKept = "[window]\nscaling = integer\nlanguage = en\n";
};

// The remembered language speaks from the first page; the window's key starts the program again
// at its opening page in the next language, and remembers it.
TEST_F(WindowWithALanguage, StartsInTheRememberedOneAndTheKeyChangesIt) {
    ASSERT_TRUE(choose_language("en"));
    reach_screen_after("YY ");
    x_->press_key_with_alt("l");
    EXPECT_TRUE(settings_become("language = pt\n")) << file_text(settings_home().file());
    choose_language(kOriginalLanguage);
    reach_the_menu();
    x_->type("0");
    EXPECT_EQ(program_->wait_for_exit(kExitTimeout), 0);
}

class WindowToldItsLanguage : public WindowWithALanguage {
protected:
    [[nodiscard]] std::vector<std::string> arguments() const override {
        return {"--integer-scale", "--language", "pt"};
    }
};

// As the other options, --language counts for the run and leaves the remembered setting be.
TEST_F(WindowToldItsLanguage, SpeaksItForTheRunAndKeepsTheRememberedOne) {
    reach_the_menu();
    x_->type("0");
    EXPECT_EQ(program_->wait_for_exit(kExitTimeout), 0);
    EXPECT_EQ(file_text(settings_home().file()), kKept);
}

// The window playing its demo, with nothing remembered.
class WindowDemo : public WindowRun {
protected:
    [[nodiscard]] std::vector<std::string> arguments() const override {
        return {"--integer-scale", "--demo"};
    }
};

// The window's language key starts again what was playing: the demo while it plays, and once a
// person has taken over, the program for them at its opening page.
TEST_F(WindowDemo, TheLanguageKeyStartsAgainTheDemoOrThePersonsProgram) {
    x_->press_key_with_alt("l");
    ASSERT_TRUE(choose_language("en"));
    see_screen_after("YY");
    x_->type("x");
    see_screen_after("");
    x_->press_key_with_alt("l");
    choose_language(kOriginalLanguage);
    see_screen_after("");
    reach_the_menu();
    x_->type("0");
    EXPECT_EQ(program_->wait_for_exit(kExitTimeout), 0);
}

struct FailureCase {
    char key;  // what the stand-in game is told to do
    const char* message;
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.key; }

// The window's main with a stand-in game that throws: the status the README gives a failure
// of the game code, and one line saying why.
class WindowGameFailure : public WindowRun, public testing::WithParamInterface<FailureCase> {
protected:
    [[nodiscard]] const char* program() const override { return CRENDOX_WINDOW_FAILING_PROGRAM; }
};

TEST_P(WindowGameFailure, EndsWithSeventyAndSaysWhy) {
    x_->type(std::string(1, GetParam().key));
    EXPECT_EQ(program_->wait_for_exit(kExitTimeout), 70);
    const std::string line = std::string("crendox-window: ") + GetParam().message + "\n";
    EXPECT_NE(said().find(line), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowGameFailure,
                         testing::Values(FailureCase{'x', "the game failed on purpose"},
                                         FailureCase{'u', "stopped by an unknown failure"}));

struct NoDisplayCase {
    const char* name;
    std::vector<std::string> environment;
};

void PrintTo(const NoDisplayCase& no_display, std::ostream* out) { *out << no_display.name; }

class WindowWithoutDisplay : public testing::TestWithParam<NoDisplayCase> {};

// The program is waited for before its words are read, so that one which never ends fails the
// case instead of holding it.
TEST_P(WindowWithoutDisplay, SaysSoInOneLineNamingTheTerminalVersionAndExitsWithOne) {
    std::array<int, 2> output{};
    ASSERT_EQ(pipe2(output.data(), O_CLOEXEC), 0);
    {
        Child program(std::vector<std::string>{CRENDOX_WINDOW_PROGRAM},
                      environment_with(GetParam().environment),
                      std::vector<std::pair<int, int>>{{output[1], STDERR_FILENO}});
        close(output[1]);
        EXPECT_EQ(program.wait_for_exit(kExitTimeout), 1);
    }
    std::string said;
    std::array<char, 256> chunk{};
    for (ssize_t got = 0; (got = read(output[0], chunk.data(), chunk.size())) > 0;) {
        said.append(chunk.data(), static_cast<std::size_t>(got));
    }
    close(output[0]);
    EXPECT_NE(said.find("crendox"), std::string::npos) << said;
    EXPECT_NE(said.find("terminal"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

INSTANTIATE_TEST_SUITE_P(Table, WindowWithoutDisplay,
                         testing::Values(NoDisplayCase{"NoneNamed", {}},
                                         NoDisplayCase{"NoSuchVideoDriver", {"SDL_VIDEODRIVER=nonexistent"}}),
                         [](const testing::TestParamInfo<NoDisplayCase>& no_display) {
                             return std::string(no_display.param.name);
                         });

// A display that is named but not there, where SDL left to itself would fall back to drawing
// off screen and play on in a window nobody sees; without a runtime folder the Wayland library
// would add a complaint of its own.
INSTANTIATE_TEST_SUITE_P(
    NamedButAbsent, WindowWithoutDisplay,
    testing::Values(NoDisplayCase{"XServer", {"DISPLAY=:9999"}},
                    NoDisplayCase{"WaylandCompositor",
                                  {"WAYLAND_DISPLAY=crendox-no-such-compositor", "XDG_RUNTIME_DIR=/tmp"}},
                    NoDisplayCase{"WaylandWithoutRuntimeFolder",
                                  {"WAYLAND_DISPLAY=crendox-no-such-compositor", "XDG_RUNTIME_DIR="}}),
    [](const testing::TestParamInfo<NoDisplayCase>& no_display) {
        return std::string(no_display.param.name);
    });

}  // namespace
}  // namespace crendox
