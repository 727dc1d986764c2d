/*
 * Runs the program in a terminal and turns its outcome into an exit status. The command line is
 * read first, then the language is chosen and both standard streams are checked, and only then are
 * the signals installed and the terminal opened. The audio note belongs to main and is filled
 * through a reference, so it outlives the terminal and can be printed after a normal end or a
 * break.
 */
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
#include "console/language.h"
#include "demo/demo.h"
#include "frontends/common/command_line.h"
#include "frontends/common/timed_speaker.h"
#include "frontends/terminal/signals.h"
#include "frontends/terminal/terminal.h"
#include "shell/program.h"

namespace crendox {

namespace {

constexpr std::string_view kTerminalKeys = "Ctrl+C ends the program at once.\n";

// The audio output is closed before the terminal, so the last click is heard before the
// screen is given back; why there is no sound is told only after that.
int play_in_terminal(std::string& audio_note, float volume, const DemoSwitches& demo) {
    // Locals are destroyed in reverse order, so this order of declarations sets the shutdown: the
    // attachment goes first, then the speaker, the audio it refers to, and the terminal last.
    Terminal terminal;
    BackgroundAudio audio(terminal.program_start(), audio_note, volume);
    audio.wait_for_opening();
    terminal.start_now();
    TimedSpeaker speaker(terminal, audio);
    // One terminal object fills three of the four roles; it is also the clock by which the speaker
    // stamps its changes.
    Platform platform{terminal, terminal, speaker, terminal};
    const PlatformAttachment attachment(platform);
    const int exit_code = demo.playing() ? run_demo(platform, terminal, demo.loop) : run_crendox();
    // Reached only when the program returns normally; an exception leaves without it.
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
    // EBADF means the descriptor is not open at all; an open one that failed isatty is a file, a
    // pipe or the like.
    return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF ? closed : not_terminal;
}

}  // namespace

}  // namespace crendox

int main(int argc, char** argv) {
    using namespace crendox;
    std::optional<int> volume;
    DemoSwitches demo;
    std::optional<std::string_view> language;
    const CommandLine command_line{"crendox",
                                   {volume_option(volume), demo_option(demo), loop_option(demo),
                                    language_option(language, language_codes())},
                                   kTerminalKeys};
    // A status here ends the run before the language is chosen or the terminal opened. Dropping
    // the first argument, the program's name, needs argc to be at least 1.
    if (const auto status =
            read_command_line(command_line, std::span(argv, argc).subspan(1), std::cout, std::cerr)) {
        return *status;
    }
    choose_language(language.value_or(kOriginalLanguage));
    // Both streams are examined before the loop starts; when both are unfit, only standard input
    // is reported.
    for (const char* why :
         {unfit(STDIN_FILENO, "standard input is closed", "standard input is not a terminal"),
          unfit(STDOUT_FILENO, "standard output is closed", "standard output is not a terminal")}) {
        if (why != nullptr) {
            return fail(command_line.program, why, kNoScreen);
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
        // Unwinding has already destroyed the audio and the terminal, so the note is complete and
        // goes to the screen given back.
        tell_audio_note(audio_note);
        return kSignalBase + signals::stop_signal();
    } catch (const TerminalUnavailable& error) {
        return fail(command_line.program, error.what(), kNoScreen);
    } catch (const std::exception& error) {
        return fail(command_line.program, error.what());
    } catch (...) {
        return fail(command_line.program, "stopped by an unknown failure");
    }
}
