#include <cstdlib>
#include <iostream>
#include <string_view>

#include "audio/audio_output.h"
#include "console/console.h"
#include "frontends/common/timed_speaker.h"
#include "frontends/window/vga_window.h"
#include "frontends/window/window_platform.h"
#include "shell/program.h"

namespace crendox {
namespace {

constexpr int kBreakExitCode = 130;
constexpr std::string_view kUsage =
    "usage: crendox-window [--integer-scale]\n"
    "  --integer-scale  show the screen at whole multiples of its pixels instead of at 4:3\n"
    "Alt+Enter toggles full screen, Scroll Lock toggles integer scaling, closing the window quits.\n";
constexpr std::string_view kTryTheTerminal = "; play in a terminal with crendox instead\n";

// SDL would otherwise try every driver it knows, some of which take over the console.
bool display_named() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("SDL_VIDEODRIVER") != nullptr;
}

// The audio output opens after the video library and closes before it, so the last click is heard.
int play(Scaling scaling) {
    const SdlLibrary sdl;
    VgaWindow window(scaling);
    WindowPlatform screen_keys_clock(window);
    const AudioOpening audio = open_audio_output(screen_keys_clock.program_start());
    TimedSpeaker speaker(screen_keys_clock, *audio.sink);
    Platform platform{screen_keys_clock, screen_keys_clock, speaker, screen_keys_clock};
    attach_platform(platform);
    int exit_code = kBreakExitCode;
    try {
        exit_code = run_crendox();
    } catch (const BreakRequested&) {
        exit_code = kBreakExitCode;
    }
    detach_platform();
    return exit_code;
}

}  // namespace
}  // namespace crendox

int main(int argc, char** argv) {
    using crendox::Scaling;
    Scaling scaling = Scaling::aspect;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--integer-scale") {
            scaling = Scaling::integer;
        } else {
            (arg == "--help" ? std::cout : std::cerr) << crendox::kUsage;
            return arg == "--help" ? 0 : 2;
        }
    }
    if (!crendox::display_named()) {
        std::cerr << "crendox-window: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)"
                  << crendox::kTryTheTerminal;
        return 1;
    }
    try {
        return crendox::play(scaling);
    } catch (const crendox::WindowUnavailable& failure) {
        std::cerr << "crendox-window: " << failure.what() << crendox::kTryTheTerminal;
        return 1;
    }
}
