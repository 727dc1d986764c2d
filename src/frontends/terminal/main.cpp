#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "audio/audio_output.h"
#include "console/console.h"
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

struct Attachment {
    explicit Attachment(Platform& platform) { attach_platform(platform); }
    ~Attachment() { detach_platform(); }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    Attachment(Attachment&&) = delete;
    Attachment& operator=(Attachment&&) = delete;
};

// The audio output is closed before the terminal, so the last click is heard before the
// screen is given back; why there is no sound is told only after that.
int play_in_terminal(std::string& audio_note) {
    Terminal terminal;
    AudioOpening audio = open_audio_output(terminal.program_start());
    audio_note = audio.note;
    TimedSpeaker speaker(terminal, *audio.sink);
    Platform platform{terminal, terminal, speaker, terminal};
    const Attachment attachment(platform);
    const int exit_code = run_crendox();
    terminal.show_last_frame();
    return exit_code;
}

void tell_audio_note(const std::string& note) {
    if (!note.empty()) {
        std::fprintf(stderr, "crendox: %s\n", note.c_str());  // NOLINT(cppcoreguidelines-pro-type-vararg)
    }
}

int fail(const char* message, int status) {
    std::fprintf(stderr, "crendox: %s\n", message);  // NOLINT(cppcoreguidelines-pro-type-vararg)
    return status;
}

}  // namespace

}  // namespace crendox

int main() {
    using namespace crendox;
    if (isatty(STDIN_FILENO) == 0) {
        return fail("standard input is not a terminal", kNoTerminal);
    }
    if (isatty(STDOUT_FILENO) == 0) {
        return fail("standard output is not a terminal", kNoTerminal);
    }
    std::string audio_note;
    try {
        signals::install();
        const int exit_code = play_in_terminal(audio_note);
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
