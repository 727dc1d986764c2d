/*
 * Starts crendox under unusual conditions and checks its exit status, what it prints and the
 * terminal it leaves. Cases that end before a screen is needed go through run with a shell
 * redirection; the others describe their conditions in an Outset and hold a CrendoxPane. Those
 * wait for the exit status first and compare the terminal afterwards, because the pane's script
 * records the final modes before it publishes the status. The tables give each condition a name,
 * its settings and the line expected from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "pane.h"

// crendox where something it needs is missing or strange: it says so in one line and leaves the
// terminal as it was, or it goes on without what it can do without.
namespace crendox::pane {
namespace {

struct StartupCase {
    const char* name;
    // Shell text put behind the binary's name; run then adds 2>&1, so the error line is caught
    // even with standard input closed.
    const char* redirection;
    const char* message;
};

void PrintTo(const StartupCase& startup, std::ostream* out) { *out << startup.name; }

class NoTerminal : public testing::TestWithParam<StartupCase> {};

TEST_P(NoTerminal, IsOneLineOfErrorAndStatusOne) {
    const Command command = run("'" CRENDOX_BINARY "' " + std::string(GetParam().redirection));
    EXPECT_EQ(command.status, 1);
    EXPECT_EQ(command.output, std::string(GetParam().message) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoTerminal,
    testing::Values(StartupCase{"StandardInputFromAFile", "< /dev/null",
                                "crendox: standard input is not a terminal"},
                    StartupCase{"StandardInputClosed", "<&-", "crendox: standard input is closed"}),
    [](const testing::TestParamInfo<StartupCase>& startup) { return std::string(startup.param.name); });

// The command line is read before anything else, so these hold without a terminal too.
TEST(CommandLine, HelpListsTheOptionsAndABadVolumeIsOneLineWithStatusTwo) {
    const Command help = run("'" CRENDOX_BINARY "' --help < /dev/null");
    EXPECT_EQ(help.status, 0);
    // The line break and indent tie each option to the start of a line, and the blank behind it to
    // its full name.
    for (const char* option : {"\n  --volume N ", "\n  --demo ", "\n  --loop "}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << help.output;
    }
    // In turn: a number too large, a word for a number, no value, an unknown option, and a value
    // for --demo, which is listed without one.
    for (const char* bad : {"--volume 101", "--volume=loud", "--volume", "--loud", "--demo=1"}) {
        const Command command = run("'" CRENDOX_BINARY "' " + std::string(bad) + " < /dev/null");
        EXPECT_EQ(command.status, 2) << bad;
        // One line break in all means one line, and that it is ended.
        EXPECT_EQ(std::count(command.output.begin(), command.output.end(), '\n'), 1) << command.output;
        EXPECT_TRUE(command.output.starts_with("crendox: ")) << command.output;
    }
}

struct RefusalCase {
    const char* name;
    Outset outset;
    const char* message;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class Refusal : public PaneTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, IsOneLineOfErrorAndStatusOne) {
    const CrendoxPane pane(GetParam().outset);
    ASSERT_TRUE(pane.started());
    // Waits for the script in the pane to finish its records, which the next check reads.
    EXPECT_EQ(pane.exit_status(), 1);
    expect_terminal_given_back(pane, {GetParam().message});
}

// The environment text stands behind the env command in the pane's script, so "-u TERM" has to
// come before the assignments, where env still reads options. "TERM=" sets an empty value, which
// gets the same message as none at all. With standard output closed or a pipe the message still
// reaches the screen, because the script leads standard error there by another descriptor.
INSTANTIATE_TEST_SUITE_P(
    Table, Refusal,
    testing::Values(RefusalCase{"TermDumb",
                                {.environment = std::string(kSilentAudio) + " TERM=dumb"},
                                "crendox: a terminal of type \"dumb\" cannot place the cursor"},
                    RefusalCase{"TermUnset",
                                {.environment = std::string("-u TERM ") + kSilentAudio},
                                "crendox: the terminal type is not set (TERM)"},
                    RefusalCase{"TermEmpty",
                                {.environment = std::string(kSilentAudio) + " TERM="},
                                "crendox: the terminal type is not set (TERM)"},
                    RefusalCase{"TermUnknown",
                                {.environment = std::string(kSilentAudio) + " TERM=no-such-terminal"},
                                "crendox: cannot drive a terminal of type \"no-such-terminal\""},
                    RefusalCase{"StandardOutputClosed",
                                {.output = StandardOutput::closed},
                                "crendox: standard output is closed"},
                    RefusalCase{"StandardOutputAPipe",
                                {.output = StandardOutput::pipe},
                                "crendox: standard output is not a terminal"}),
    [](const testing::TestParamInfo<RefusalCase>& refusal) { return std::string(refusal.param.name); });

class Environment : public PaneTest {};

TEST_F(Environment, ATerminalTooSmallAsksForRoomUntilItIsEnlarged) {
    const CrendoxPane pane({.columns = 70, .rows = 20});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(
        eventually([&] { return pane.rows().size() > 1 && pane.rows().at(1) == "of at least 80 x 25."; }));
    pane.resize(80, 25);
    ASSERT_TRUE(pane.reach_menu());
    pane.send("0");
    EXPECT_EQ(pane.exit_status(), 0);
    // The audio note is the one line left on the screen, so the request for more room has to be
    // gone.
    expect_terminal_given_back(pane, {kSilentAudioNote});
}

struct ResizeCase {
    const char* name;
    bool at_key_read;  // else during the typed instruction page
    int columns;       // the size the pane takes for a while: grown back to 80 x 25 if smaller
    int rows;
};

void PrintTo(const ResizeCase& resize, std::ostream* out) { *out << resize.name; }

class ResizeMidGame : public PaneTest, public testing::WithParamInterface<ResizeCase> {};

// Conflito is chosen, the pane changes its size, and Conflito is solved.
TEST_P(ResizeMidGame, GoesOnWhereItWas) {
    // The menu must be gone as well as the wait reached, since the menu may wait for a key in the
    // same system call. The pane is resized only after that, so the change falls in the state the
    // case names.
    const ResizeCase& resize = GetParam();
    const CrendoxPane pane;
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.reach_menu());
    std::vector<std::string> before;
    if (resize.at_key_read) {
        // The blank ends the typing of the instruction page and takes crendox on to its key read;
        // without it, below, the page is still being typed.
        pane.type("3 ");
        ASSERT_TRUE(eventually([&] { return !pane.shows_menu() && pane.in_key_read(); }));
        before = pane.rows();
    } else {
        pane.type("3");
        ASSERT_TRUE(eventually([&] { return !pane.shows_menu() && pane.in_timed_wait(); }));
    }
    pane.resize(resize.columns, resize.rows);
    // One side is enough: 79 x 25 is a single column short.
    const bool too_small = resize.columns < 80 || resize.rows < 25;
    if (too_small) {
        // The size in the message shows that crendox has seen this change, not just that it once
        // found the pane too small.
        const std::string size =
            "(now " + std::to_string(resize.columns) + " x " + std::to_string(resize.rows) + ").";
        ASSERT_TRUE(eventually([&] { return pane.shows("of at least 80 x 25.") && pane.shows(size); }));
        pane.resize(80, 25);
    }
    if (resize.at_key_read) {
        // The same rows have to come back. In the pane grown to 100 x 30 the list is filled up
        // from 25 to 30 rows with empty ones, so the picture stays at the top and the new rows
        // stay blank.
        before.resize(too_small ? 25 : static_cast<std::size_t>(resize.rows));
        ASSERT_TRUE(eventually([&] { return pane.rows() == before; }));
        pane.type("313131424242 ");
    } else {
        // The leading blank ends the page that was being typed; the moves that solve Conflito
        // follow, as in the other branch.
        pane.type(" 313131424242 ");
    }
    // The solved problem 3 has left the menu. Its 10 rows are looked for in rows 15 to 24, counted
    // within the first 25 rows, so this holds in the 30-row pane too.
    ASSERT_TRUE(eventually([&] { return pane.shows_at_bottom(menu_rows("1245")); }));
    pane.send("0");
    EXPECT_EQ(pane.exit_status(), 0);
    expect_terminal_given_back(pane, {kSilentAudioNote});
}

INSTANTIATE_TEST_SUITE_P(Table, ResizeMidGame,
                         testing::Values(ResizeCase{"ShrunkAtAKeyRead", true, 60, 20},
                                         ResizeCase{"ShrunkDuringATypedPage", false, 79, 25},
                                         ResizeCase{"GrownAtAKeyRead", true, 100, 30}),
                         [](const testing::TestParamInfo<ResizeCase>& resize) {
                             return std::string(resize.param.name);
                         });

struct AudioCase {
    const char* name;
    const char* environment;
    // Compared as a beginning, since what follows may be the audio library's own words.
    const char* note_start;
};

void PrintTo(const AudioCase& audio, std::ostream* out) { *out << audio.name; }

class NoAudioDevice : public PaneTest, public testing::WithParamInterface<AudioCase> {};

// The title's tones and the menu's clicks go nowhere; one line after the end says why.
TEST_P(NoAudioDevice, PlaysSilentlyAndSaysWhyInOneLineAfterTheEnd) {
    const CrendoxPane pane({.environment = GetParam().environment});
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.reach_menu());
    pane.send("0");
    EXPECT_EQ(pane.exit_status(), 0);
    // Checked apart from the text, because expect_terminal_given_back wants the printed lines in
    // full and here the start alone is known.
    expect_modes_given_back(pane);
    // The capture joins wrapped rows, so a note wider than the pane still counts as one line.
    std::vector<std::string> printed = pane.styled_rows();
    std::erase(printed, "");
    // Has to stop the test on failure, as front() below needs a line to look at.
    ASSERT_EQ(printed.size(), 1U);
    EXPECT_TRUE(printed.front().starts_with(GetParam().note_start)) << printed.front();
}

// The first case names a driver that does not exist, the second a real driver with a device that
// does not; the dummy driver has to give the silent audio note.
INSTANTIATE_TEST_SUITE_P(
    Table, NoAudioDevice,
    testing::Values(AudioCase{"NoSuchDriver", "SDL_AUDIODRIVER=nonexistent", "crendox: no sound: "},
                    AudioCase{"NoSuchDevice", "SDL_AUDIODRIVER=alsa AUDIODEV=crendox-no-such-device",
                              "crendox: no sound: no audio device opened"},
                    AudioCase{"DummyDriver", "SDL_AUDIODRIVER=dummy", kSilentAudioNote}),
    [](const testing::TestParamInfo<AudioCase>& audio) { return std::string(audio.param.name); });

}  // namespace
}  // namespace crendox::pane
