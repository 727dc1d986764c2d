#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "audio/background_audio.h"
#include "console/console.h"
#include "demo/demo.h"
#include "frontends/common/timed_speaker.h"
#include "frontends/terminal/signals.h"
#include "frontends/terminal/terminal.h"
#include "shell/program.h"

namespace crendox {

namespace {

// Exit statuses besides the program's own 0: a signal gives 128 + its number, as a shell reports
// it (130 for Ctrl+C, 143 for SIGTERM, 129 for SIGHUP); a failure of the game code gives 70, a
// terminal that cannot be used 1.
constexpr int kNoTerminal = 1;
constexpr int kGameFailure = 70;
constexpr int kSignalBase = 128;
constexpr int kBadOption = 2;

constexpr std::string_view kUsage =
    "usage: crendox [--demo [--loop]]\n"
    "  --demo  the program plays itself, to the closing page; a key hands it over to you\n"
    "  --loop  with --demo, plays it again after each closing page until a key is pressed\n";

struct Options {
    bool demo = false;
    bool loop = false;
};

// The audio output is closed before the terminal, so the last click is heard before the
// screen is given back; why there is no sound is told only after that.
int play_in_terminal(const Options& options, std::string& audio_note) {
    Terminal terminal;
    BackgroundAudio audio(terminal.program_start(), audio_note);
    TimedSpeaker speaker(terminal, audio);
    Platform platform{terminal, terminal, speaker, terminal};
    const PlatformAttachment attachment(platform);
    const int exit_code = options.demo ? run_demo(platform, terminal, options.loop) : run_crendox();
    terminal.show_last_frame();
    return exit_code;
}

void tell_audio_note(const std::string& note) {
    if (!note.empty()) {
        std::fprintf(stderr, "crendox: %s\n", note.c_str());  // NOLINT(cppcoreguidelines-pro-type-vararg)
    }
}

// Why a standard stream cannot carry the game, or nullptr when it is a terminal.
const char* unfit(int descriptor, const char* closed, const char* not_terminal) {
    if (isatty(descriptor) != 0) {
        return nullptr;
    }
    return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF ? closed : not_terminal;
}

int fail(const char* message, int status) {
    std::fprintf(stderr, "crendox: %s\n", message);  // NOLINT(cppcoreguidelines-pro-type-vararg)
    return status;
}

// Reads the options into `options`; returns the status to leave with at once, or nothing to play.
std::optional<int> read_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--loop") {
            options.loop = true;
        } else {
            std::fputs(kUsage.data(), arg == "--help" ? stdout : stderr);
            return arg == "--help" ? 0 : kBadOption;
        }
    }
    if (options.loop && !options.demo) {
        return fail("--loop goes with --demo", kBadOption);
    }
    return std::nullopt;
}

}  // namespace

}  // namespace crendox

int main(int argc, char** argv) {
    using namespace crendox;
    Options options;
    if (const std::optional<int> status = read_options(argc, argv, options)) {
        return *status;
    }
    for (const char* why :
         {unfit(STDIN_FILENO, "standard input is closed", "standard input is not a terminal"),
          unfit(STDOUT_FILENO, "standard output is closed", "standard output is not a terminal")}) {
        if (why != nullptr) {
            return fail(why, kNoTerminal);
        }
    }
    std::string audio_note;
    try {
        signals::install();
        const int exit_code = play_in_terminal(options, audio_note);
        tell_audio_note(audio_note);
        return exit_code;
    } catch (const BreakRequested&) {
        tell_audio_note(audio_note);
        return kSignalBase + signals::stop_signal();
    } catch (const TerminalUnavailable& error) {
        return fail(error.what(), kNoTerminal);
    } catch (const std::exception& error) {
        return fail(error.what(), kGameFailure);
    } catch (...) {
        return fail("stopped by an unknown failure", kGameFailure);
    }
}
