// crendox in a pane of its own tmux server, as a player or a shell would meet it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace crendox::pane {

// Generous, for a busy machine: the tests poll until what they expect shows, and never time it.
inline constexpr auto kPatience = std::chrono::seconds(60);

struct Command {
    std::string output;
    int status = -1;
};

// Runs a shell command, its standard error joined to its output.
Command run(const std::string& command);

// Polls `condition` until it holds, for at most kPatience.
bool eventually(const std::function<bool()>& condition);

bool has_tmux();

// Makes this process the parent of the processes its children leave behind, such as a tmux server.
void become_subreaper();

// True if `ancestor` is among the parents of `descendant`, up to the first process.
bool descends_from(pid_t descendant, pid_t ancestor);

enum class StandardOutput { terminal, closed, pipe };

// The silent audio driver keeps the tests quiet on a machine with a sound card, and it makes
// the one line about sound the same on every machine.
inline constexpr const char* kSilentAudio = "SDL_AUDIODRIVER=dummy";
inline constexpr const char* kSilentAudioNote = "crendox: no sound: SDL's dummy audio driver is in use";

struct Outset {
    int columns = 80;
    int rows = 25;
    std::string environment = kSilentAudio;  // arguments of env(1) before the program
    StandardOutput output = StandardOutput::terminal;
    std::string binary = CRENDOX_BINARY;
    // Off, the pane ignores the switch to the alternate screen, so the last frame stays in view.
    bool alternate_screen = true;
};

class CrendoxPane {
public:
    explicit CrendoxPane(const Outset& outset = {});
    ~CrendoxPane();
    CrendoxPane(const CrendoxPane&) = delete;
    CrendoxPane& operator=(const CrendoxPane&) = delete;
    CrendoxPane(CrendoxPane&&) = delete;
    CrendoxPane& operator=(CrendoxPane&&) = delete;

    [[nodiscard]] bool started() const { return started_; }
    Command tmux(const std::string& arguments) const;

    // The pane's rows, blanks at the end of each dropped.
    [[nodiscard]] std::vector<std::string> rows() const;
    // The rows with their colours and attributes written as escape sequences, and the lines
    // the pane wrapped joined.
    [[nodiscard]] std::vector<std::string> styled_rows() const;
    [[nodiscard]] bool shows(const std::string& text) const;
    // True if `text` is on the screen or in what the pane kept of the lines scrolled or cleared away.
    [[nodiscard]] bool ever_showed(const std::string& text) const;
    // True once the `wanted` rows stand at the bottom of the game screen, the pane's top 25 rows.
    [[nodiscard]] bool shows_at_bottom(const std::vector<std::string>& wanted) const;
    [[nodiscard]] bool shows_menu() const;
    // The opening page and the title, when there are any, take 'S' for every question and key.
    [[nodiscard]] bool reach_menu() const;

    // Keys by tmux's names ("C-c", "Enter", "S"), or text typed as it is.
    void send(const std::string& keys) const;
    void type(const std::string& text) const;
    void resize(int columns, int rows) const;
    void close() const;

    // The terminal's state as tmux sees it: the screen in use, the cursor, the keypad modes,
    // insertion, origin and wrap modes and the scrolling region.
    [[nodiscard]] std::string terminal_flags() const;
    // The flags a shell expects of a terminal of the pane's height.
    [[nodiscard]] std::string usual_flags() const;

    [[nodiscard]] pid_t crendox_pid() const;
    // True while crendox sleeps in a timed wait rather than in a key read or drawing.
    [[nodiscard]] bool in_timed_wait() const;
    // True while crendox waits for a key.
    [[nodiscard]] bool in_key_read() const;
    // True while `signal` waits to be taken by crendox, stopped for instance.
    [[nodiscard]] bool has_pending(int signal) const;
    // The exit status of crendox as its shell saw it, once it has ended; -1 if it never does.
    [[nodiscard]] int exit_status() const;
    // The terminal modes (`stty -g`) before crendox started and after it ended.
    [[nodiscard]] std::string modes_before() const;
    [[nodiscard]] std::string modes_after() const;

private:
    [[nodiscard]] long system_call() const;
    [[nodiscard]] std::filesystem::path process_file(const char* name) const;

    std::filesystem::path folder_;
    bool started_ = false;
};

// The menu as it stands at the bottom of the screen while the problems `left` are not solved.
std::vector<std::string> menu_rows(const std::string& left = "12345");

// After crendox has ended: the shell's modes back as they were, the main screen and a visible
// cursor, no attribute left on, and nothing on the screen but the `printed` lines.
void expect_terminal_given_back(const CrendoxPane& pane, const std::vector<std::string>& printed);

// The modes and flags of expect_terminal_given_back alone, for a pane that keeps the last frame.
void expect_modes_given_back(const CrendoxPane& pane);

// The tests of the real binary skip on a machine without tmux.
class PaneTest : public testing::Test {
protected:
    void SetUp() override {
        if (!has_tmux()) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

}  // namespace crendox::pane
