/*
 * Runs the shared option reader on made-up arguments and checks its status, its two output streams
 * and the variables its options point at. An empty status means that the program should go on, 0
 * that the help was shown, and 2 that an argument was refused. The helper builds one small command
 * line with a switch and a ranged number, and most tests go through it; the last one checks a
 * single help line directly.
 */
#include "frontends/common/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace crendox {
namespace {

// The volume stays empty until the option is given, which keeps "not given" apart from a volume of
// 0.
struct Read {
    std::optional<int> status;
    std::string out;
    std::string err;
    bool crt = false;
    std::optional<int> volume;
};

// Takes the arguments by value because the reader wants writable char pointers: they point into
// these strings, which must stay alive and unmoved until the call returns. The program's name is
// not among the arguments.
Read read(std::vector<std::string> args) {
    Read result;
    // The options write straight into result through these pointers. The number option has no
    // switch to set, hence its nullptr, and carries its own bounds, 0 and 100, both allowed.
    const CommandLine line{"crendox-window",
                           {{"--crt", "scan lines", &result.crt},
                            {"--volume", "the speaker's loudness", nullptr, &result.volume, 0, 100}},
                           "Pause mutes.\n"};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    std::ostringstream out;
    std::ostringstream err;
    result.status = read_command_line(line, argv, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

TEST(CommandLine, TakesSwitchesAndNumbersInEitherSpelling) {
    struct Case {
        std::vector<std::string> args;
        bool crt;
        std::optional<int> volume;
    };
    // Both bounds of the range are taken, and when an option is repeated the last value stands: 20
    // and then 55 gives 55.
    for (const Case& c : std::vector<Case>{
             {{}, false, std::nullopt},
             {{"--crt"}, true, std::nullopt},
             {{"--volume", "0"}, false, 0},
             {{"--volume=100", "--crt"}, true, 100},
             {{"--volume", "20", "--volume=55"}, false, 55},
         }) {
        const Read result = read(c.args);
        EXPECT_EQ(result.status, std::nullopt) << result.err;
        EXPECT_EQ(result.crt, c.crt);
        EXPECT_EQ(result.volume, c.volume);
        EXPECT_EQ(result.err, "");
    }
}

TEST(CommandLine, RefusesWhatItDoesNotKnowInOneLineWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string see = " (see crendox-window --help)\n";
    // The word after --volume is taken as its value even when it looks like an option, so
    // "--volume --crt" is refused for its number and does not turn the switch on. A number must be
    // whole to its last character, which rules out "5x", and one too large for an int is refused
    // like any other out of range. A switch takes no value, so "--crt=yes" counts as unknown.
    for (const Case& c : std::vector<Case>{
             {{"--volume"}, "crendox-window: --volume takes a whole number from 0 to 100" + see},
             {{"--volume", "101"},
              "crendox-window: --volume takes a whole number from 0 to 100, not \"101\"" + see},
             {{"--volume=-1"},
              "crendox-window: --volume takes a whole number from 0 to 100, not \"-1\"" + see},
             {{"--volume", "5x"},
              "crendox-window: --volume takes a whole number from 0 to 100, not \"5x\"" + see},
             {{"--volume="}, "crendox-window: --volume takes a whole number from 0 to 100, not \"\"" + see},
             {{"--volume", "--crt"},
              "crendox-window: --volume takes a whole number from 0 to 100, not \"--crt\"" + see},
             {{"--volume", "99999999999"},
              "crendox-window: --volume takes a whole number from 0 to 100, not \"99999999999\"" + see},
             {{"--crt=yes"}, "crendox-window: unknown option \"--crt=yes\"" + see},
             {{"--loud"}, "crendox-window: unknown option \"--loud\"" + see},
             {{"game.sav"}, "crendox-window: unknown option \"game.sav\"" + see},
         }) {
        const Read result = read(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST(CommandLine, HelpListsEveryOptionThenTheEpilogue) {
    // Help ends the reading where it stands: --loud comes after it and would otherwise give status
    // 2.
    const Read result = read({"--crt", "--help", "--loud"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "usage: crendox-window [--crt] [--volume N]\n"
              "  --crt               scan lines\n"
              "  --volume N          the speaker's loudness\n"
              "Pause mutes.\n");
    EXPECT_EQ(result.err, "");
}

// Every program lists --language by its codes, the original first, so a new catalogue shows up
// in each one's help.
TEST(CommandLine, TheLanguageOptionNamesEveryCodeItTakes) {
    struct Case {
        std::vector<std::string_view> codes;
        std::string line;
    };
    const std::string_view what = "the language of every text: pt (the original Portuguese, the default)";
    // The descriptions start in the same column for one code or three, since the padding shrinks
    // as the list of codes grows: seven blanks after "pt", one after "pt|en|fr". The last code is
    // joined with "or", those before it with commas.
    for (const Case& c : std::vector<Case>{
             {{"pt"}, "  --language pt       " + std::string(what) + "\n"},
             {{"pt", "en"}, "  --language pt|en    " + std::string(what) + " or en\n"},
             {{"pt", "en", "fr"}, "  --language pt|en|fr " + std::string(what) + ", en or fr\n"},
         }) {
        // Only gives the option something to point at; no arguments are read here.
        std::optional<std::string_view> language;
        EXPECT_EQ(help_line(language_option(language, c.codes)), c.line);
    }
}

}  // namespace
}  // namespace crendox
