#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "pane.h"
#include "testing/key_scripts.h"

// Every way out of crendox in a terminal: the shell gets the status the program documents and
// its terminal back as it was.
namespace crendox::pane {
namespace {

class WaysOut : public PaneTest {};

TEST_F(WaysOut, ZeroAtTheMenuEndsWithStatusZero) {
    const CrendoxPane pane;
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.reach_menu());
    const auto rows = pane.rows();
    for (int row = 0; row < 14; ++row) {
        EXPECT_EQ(rows.at(static_cast<std::size_t>(row)), "") << row;
    }
    EXPECT_EQ(pane.tmux("display-message -p -t crendox '#{cursor_y} #{cursor_x}'").output, "24 12\n");

    pane.send("0");
    EXPECT_EQ(pane.exit_status(), 0);
    expect_terminal_given_back(pane, {kSilentAudioNote});
}

// Where the kernel lets only an ancestor read what a process waits in, as Yama's ptrace_scope 1
// does, the tests that watch crendox's key reads and waits need it below them.
TEST_F(WaysOut, CrendoxRunsBelowTheTestThatWatchesIt) {
    const CrendoxPane pane;
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.reach_menu());
    EXPECT_TRUE(descends_from(pane.crendox_pid(), getpid()));
    EXPECT_TRUE(eventually([&] { return pane.in_key_read(); }));
    EXPECT_FALSE(descends_from(getpid(), pane.crendox_pid()));
    pane.send("0");
    EXPECT_EQ(pane.exit_status(), 0);
}

TEST_F(WaysOut, TheFinaleAfterAllFiveProblemsEndsWithStatusZero) {
    const CrendoxPane pane;
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.reach_menu());
    std::string left = "12345";
    for (const int problem : {3, 1, 2, 4, 5}) {
        pane.type(choose_and_solve(problem));
        std::erase(left, static_cast<char>('0' + problem));
        if (!left.empty()) {
            ASSERT_TRUE(eventually([&] { return pane.shows_at_bottom(menu_rows(left)); })) << problem;
        }
    }
    ASSERT_TRUE(eventually([&] { return pane.shows("Conseguiste resolver todos os problemas."); }));
    pane.send("Space");
    EXPECT_EQ(pane.exit_status(), 0);
    expect_terminal_given_back(pane, {kSilentAudioNote});
}

struct StopCase {
    const char* name;
    int columns;
    const char* keys;  // sent to the pane, or
    int signal;        // sent to the process
    int exit_status;
};

void PrintTo(const StopCase& stop_case, std::ostream* out) { *out << stop_case.name; }

class Stopping : public PaneTest, public testing::WithParamInterface<StopCase> {};

// At the menu's key read, or while a pane too narrow is asked to grow.
TEST_P(Stopping, EndsWithTheSignalsStatus) {
    const CrendoxPane pane({.columns = GetParam().columns});
    ASSERT_TRUE(pane.started());
    if (GetParam().columns < 80) {
        ASSERT_TRUE(eventually([&] { return pane.shows("of at least 80 x 25."); }));
    } else {
        ASSERT_TRUE(pane.reach_menu());
    }
    if (GetParam().keys != nullptr) {
        pane.send(GetParam().keys);
    } else {
        kill(pane.crendox_pid(), GetParam().signal);
    }
    EXPECT_EQ(pane.exit_status(), GetParam().exit_status);
    expect_terminal_given_back(pane, {kSilentAudioNote});
}

INSTANTIATE_TEST_SUITE_P(Table, Stopping,
                         testing::Values(StopCase{"CtrlC", 80, "C-c", 0, 130},
                                         StopCase{"CtrlBackslash", 80, "'C-\\'", 0, 131},
                                         StopCase{"Sigterm", 80, nullptr, SIGTERM, 143},
                                         StopCase{"Sighup", 80, nullptr, SIGHUP, 129},
                                         StopCase{"CtrlCWhileAskingForRoom", 70, "C-c", 0, 130}),
                         [](const testing::TestParamInfo<StopCase>& stop_case) {
                             return std::string(stop_case.param.name);
                         });

TEST_F(WaysOut, ClosingThePaneEndsTheProgramAsAHangUp) {
    const CrendoxPane pane;
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.reach_menu());
    pane.close();
    EXPECT_EQ(pane.exit_status(), 129);
}

// The tune sounds on the audio device's thread while the break comes.
TEST_F(WaysOut, CtrlCDuringTheVictoryTuneEndsWithStatus130) {
    const CrendoxPane pane;
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.reach_menu());
    pane.type("3 313131424242");
    ASSERT_TRUE(eventually([&] { return pane.shows("PARABENS! CONSEGUISTE!") && pane.in_timed_wait(); }));
    pane.send("C-c");
    EXPECT_EQ(pane.exit_status(), 130);
    expect_terminal_given_back(pane, {kSilentAudioNote});
}

// The program is held still in a wait of the page while Ctrl+C comes and a key is typed after
// it; the pane keeps what it showed, which must end where the program was stopped.
TEST_F(WaysOut, CtrlCDuringATypedPageEndsItThereWithStatus130) {
    const CrendoxPane pane({.alternate_screen = false});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(eventually([&] { return pane.shows("trabalho") && pane.in_timed_wait(); }));
    const pid_t crendox = pane.crendox_pid();
    kill(crendox, SIGSTOP);
    pane.send("C-c");
    ASSERT_TRUE(eventually([&] { return pane.has_pending(SIGINT); }));
    pane.type("S");
    kill(crendox, SIGCONT);

    EXPECT_EQ(pane.exit_status(), 130);
    expect_modes_given_back(pane);
    EXPECT_TRUE(pane.ever_showed("Este programa serve para demonstrar"));
    EXPECT_FALSE(pane.ever_showed("O que se segue"));
    EXPECT_TRUE(pane.shows(kSilentAudioNote));
}

struct FailureCase {
    const char* name;
    const char* key;
    int exit_status;
    std::vector<std::string> printed;
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class GameFailure : public PaneTest, public testing::WithParamInterface<FailureCase> {};

// The terminal front end's main, linked with a game that fails on purpose. A sanitizer would
// take the crash signals for itself, so it is told to leave them to the program. The pane grows
// first, as windows do, which some terminals let show through once the program has left.
TEST_P(GameFailure, GivesTheTerminalBackWithTheDocumentedStatus) {
    const CrendoxPane pane({.environment = std::string(kSilentAudio) + " ASAN_OPTIONS=handle_segv=0",
                            .binary = CRENDOX_FAILING_BINARY});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(eventually([&] { return pane.shows("FAILING GAME") && pane.in_key_read(); }));
    pane.resize(100, 30);
    ASSERT_TRUE(eventually([&] { return pane.rows().size() == 30 && pane.shows("FAILING GAME"); }));
    pane.type(GetParam().key);
    EXPECT_EQ(pane.exit_status(), GetParam().exit_status);
    expect_terminal_given_back(pane, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameFailure,
    testing::Values(FailureCase{"Exception", "x", 70, {"crendox: the game failed on purpose"}},
                    FailureCase{"UnknownException", "u", 70, {"crendox: stopped by an unknown failure"}},
                    FailureCase{"Abort", "a", 128 + SIGABRT, {}},
                    FailureCase{"SegmentationFault", "s", 128 + SIGSEGV, {}}),
    [](const testing::TestParamInfo<FailureCase>& failure) { return std::string(failure.param.name); });

}  // namespace
}  // namespace crendox::pane
