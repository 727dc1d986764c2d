// The command line both programs read, with its --help and the statuses they end with.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace crendox {

// One option of a front end's command line: a switch that sets `flag`; with `number`, an
// option that takes a whole number from `lowest` to `highest` (as `--volume 50` or
// `--volume=50`), left empty when not given so that it can win over remembered settings; or,
// with `choice`, one that takes one of the words `choices`.
struct CommandOption {
    std::string_view name;
    std::string help;
    bool* flag = nullptr;
    std::optional<int>* number = nullptr;
    int lowest = 0;
    int highest = 0;
    std::optional<std::string_view>* choice = nullptr;
    std::span<const std::string_view> choices{};
};

// The program's name, its options in the order --help lists them, and the lines --help ends
// with (the front end's own keys, say).
struct CommandLine {
    std::string_view program;
    std::vector<CommandOption> options;
    std::string_view epilogue;
};

// How both programs end besides 0 (done) and 2 (a bad option): 1 with no terminal or display to
// play on, 70 at a failure of the game code, and 128 + a signal's number at a break, as a shell
// reports a signal (130 for Ctrl+C or closing the window).
inline constexpr int kNoScreen = 1;
inline constexpr int kGameFailure = 70;
inline constexpr int kSignalBase = 128;
inline constexpr int kBreakStatus = kSignalBase + 2;

// Says "program: message" on standard error and gives `status` back, for main to end with.
[[nodiscard]] int fail(std::string_view program, std::string_view message, int status = kGameFailure);

inline constexpr int kFullVolume = 100;

// The --volume option of both programs: 0 silent, 50 half the amplitude, 100 (the default) full.
[[nodiscard]] CommandOption volume_option(std::optional<int>& volume);
// A volume of 0 to 100 as the share of the speaker's full level.
[[nodiscard]] inline float speaker_volume(int volume) { return static_cast<float>(volume) / kFullVolume; }

// The whole number the text spells, all of it, in int's range; nothing otherwise.
[[nodiscard]] std::optional<int> whole_number(std::string_view text);
// Whether the program plays itself (--demo), and over and over (--loop, which needs no --demo).
struct DemoSwitches {
    bool demo = false;
    bool loop = false;
    [[nodiscard]] bool playing() const { return demo || loop; }
};
// The --demo and --loop switches of both programs.
[[nodiscard]] CommandOption demo_option(DemoSwitches& switches);
[[nodiscard]] CommandOption loop_option(DemoSwitches& switches);

// The --language option of every program, taking one of `codes`: the languages the build has
// catalogues for.
[[nodiscard]] CommandOption language_option(std::optional<std::string_view>& language,
                                            std::span<const std::string_view> codes);
// What is wrong with the word given to an option, or with none given: as
// `--language takes pt or en, not "xx"`.
[[nodiscard]] std::string bad_choice(std::string_view option, std::span<const std::string_view> choices,
                                     std::optional<std::string_view> value);

// One option's line of --help: its name and value, then what it does from the help column on.
[[nodiscard]] std::string help_line(const CommandOption& option);
[[nodiscard]] std::string usage_of(const CommandLine& line);

// Reads the arguments after the program's name into the options. Returns the status to end with
// at once: 0 once --help has printed the usage on `out`, 2 once one line on `err` has named an
// unknown option or a bad value; nothing when the program is to run.
[[nodiscard]] std::optional<int> read_command_line(const CommandLine& line, std::span<char* const> args,
                                                   std::ostream& out, std::ostream& err);

}  // namespace crendox
