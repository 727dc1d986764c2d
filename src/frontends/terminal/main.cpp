#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "audio/background_audio.h"
#include "console/console.h"
#include "demo/demo.h"
#include "frontends/common/command_line.h"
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
constexpr std::string_view kTerminalKeys = "Ctrl+C ends the program at once.\n";

// The audio output is closed before the terminal, so the last click is heard before the
// screen is given back; why there is no sound is told only after that.
int play_in_terminal(std::string& audio_note, float volume, const DemoSwitches& demo) {
    Terminal terminal;
    BackgroundAudio audio(terminal.program_start(), audio_note, volume);
    TimedSpeaker speaker(terminal, audio);
    Platform platform{terminal, terminal, speaker, terminal};
    const PlatformAttachment attachment(platform);
    const int exit_code = demo.playing() ? run_demo(platform, terminal, demo.loop) : run_crendox();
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

}  // namespace

}  // namespace crendox

int main(int argc, char** argv) {
    using namespace crendox;
    std::optional<int> volume;
    DemoSwitches demo;
    std::optional<std::string_view> language;
    const CommandLine command_line{
        "crendox",
        {volume_option(volume), demo_option(demo), loop_option(demo), language_option(language)},
        kTerminalKeys};
    if (const auto status =
            read_command_line(command_line, std::span(argv, argc).subspan(1), std::cout, std::cerr)) {
        return *status;
    }
    use_language(language);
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
        const int exit_code =
            play_in_terminal(audio_note, speaker_volume(volume.value_or(kFullVolume)), demo);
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
