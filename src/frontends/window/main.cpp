#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "audio/background_audio.h"
#include "console/console.h"
#include "console/language.h"
#include "demo/demo.h"
#include "frontends/common/command_line.h"
#include "frontends/common/timed_speaker.h"
#include "frontends/window/settings.h"
#include "frontends/window/vga_window.h"
#include "frontends/window/window_platform.h"
#include "shell/program.h"

namespace crendox {
namespace {

constexpr std::string_view kWindowKeys =
    "The window's own keys, which the program never sees:\n"
    "  Alt+Enter           full screen or back\n"
    "  Scroll Lock         whole-pixel scaling or 4:3\n"
    "  Shift+Scroll Lock   the CRT look or the plain screen\n"
    "  Pause               mute or sound again (the keyboard's own mute key too)\n"
    "  volume keys         the keyboard's own, where the desktop lets them through: 10 louder or quieter\n"
    "  Alt+L               the next language: the program starts again at its opening page\n"
    "What these keys set is remembered in $XDG_CONFIG_HOME/crendox/window.ini (~/.config/crendox/);\n"
    "an option given here counts for this run. Closing the window quits, like Ctrl+C.\n";
constexpr std::string_view kTryTheTerminal = "; play in a terminal with crendox instead\n";

std::string variable(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read before any thread starts
    return value != nullptr ? value : "";
}

// True where the Wayland library can reach a compositor: a socket handed down, one named by its
// path, or one in XDG_RUNTIME_DIR. Elsewhere SDL's attempt would fail, and without that folder
// the library would print a complaint of its own besides.
bool wayland_compositor_listens() {
    const std::string name = variable("WAYLAND_DISPLAY");
    const std::string runtime_dir = variable("XDG_RUNTIME_DIR");
    if (!variable("WAYLAND_SOCKET").empty() || name.starts_with('/')) {
        return true;
    }
    std::error_code error;
    return !name.empty() && runtime_dir.starts_with('/') &&
           std::filesystem::exists(std::filesystem::path(runtime_dir) / name, error);
}

// SDL_VIDEODRIVER as given, or the drivers of the displays the environment names, in SDL's
// order. Left to itself SDL would fall back to drawing off screen, in a window nobody sees, or to
// taking over the console.
std::string video_drivers() {
    if (!variable("SDL_VIDEODRIVER").empty()) {
        return variable("SDL_VIDEODRIVER");
    }
    std::string drivers = variable("DISPLAY").empty() ? "" : "x11";
    if (wayland_compositor_listens()) {
        drivers += drivers.empty() ? "wayland" : ",wayland";
    }
    return drivers;
}

// The variables that named the display, for the message when it cannot be reached.
std::string display_named() {
    std::string named;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
        if (!variable(name).empty()) {
            named += (named.empty() ? "" : " ") + std::string(name) + "=" + variable(name);
        }
    }
    return named;
}

// The options of one run: each one given wins over the remembered setting.
struct WindowOptions {
    bool integer_scale = false;
    bool full_screen = false;
    bool crt = false;
    std::optional<int> volume;
};

WindowSettings with_options(WindowSettings settings, const WindowOptions& options) {
    settings.scaling = options.integer_scale ? Scaling::integer : settings.scaling;
    settings.full_screen = settings.full_screen || options.full_screen;
    settings.crt = settings.crt || options.crt;
    if (options.volume) {
        settings.volume = *options.volume;
        settings.muted = false;
    }
    return settings;
}

// The demo, or the program once a person plays, from its start in the language chosen, and again
// from its start each time the player chooses another language with the window's key.
int run_in_chosen_language(Platform& platform, WindowPlatform& window_platform, DemoSwitches demo) {
    for (;;) {
        try {
            if (demo.playing() && !demo_taken_over(platform, window_platform, demo.loop)) {
                return 0;
            }
            demo = {};  // a person plays from here on, in every language they choose next
            return run_crendox();
        } catch (const LanguageChanged& changed) {
            choose_language(changed.language);
            clear_for_a_fresh_start(platform);
        }
    }
}

// The audio output opens after the video library and closes before it, so the last click is heard;
// why there is no sound is told once the window has closed.
int play(RememberedSettings& remembered, const WindowSettings& settings, const DemoSwitches& demo,
         std::string& audio_note) {
    const SdlLibrary sdl;
    VgaWindow window({settings.scaling, settings.full_screen, settings.crt});
    WindowPlatform window_platform(window, remembered);
    BackgroundAudio audio(window_platform.program_start(), audio_note,
                          settings.muted ? 0.0F : speaker_volume(settings.volume));
    window_platform.hear_through(audio, settings.volume, settings.muted);
    audio.wait_for_opening();
    window_platform.start_now();
    TimedSpeaker speaker(window_platform, audio);
    Platform platform{window_platform, window_platform, speaker, window_platform};
    const PlatformAttachment attachment(platform);
    try {
        return run_in_chosen_language(platform, window_platform, demo);
    } catch (const BreakRequested&) {
        return kBreakStatus;
    }
}

}  // namespace
}  // namespace crendox

int main(int argc, char** argv) {
    crendox::WindowOptions options;
    crendox::DemoSwitches demo;
    std::optional<std::string_view> language;
    const crendox::CommandLine command_line{
        "crendox-window",
        {{"--integer-scale", "show the screen at whole multiples of its pixels instead of at 4:3",
          &options.integer_scale},
         {"--full-screen", "start in full screen", &options.full_screen},
         {"--crt", "draw the screen as a CRT showed it: scan lines and a slight glow", &options.crt},
         crendox::volume_option(options.volume),
         crendox::demo_option(demo),
         crendox::loop_option(demo),
         crendox::language_option(language, crendox::language_codes())},
        crendox::kWindowKeys};
    if (const auto status = crendox::read_command_line(command_line, std::span(argv, argc).subspan(1),
                                                       std::cout, std::cerr)) {
        return *status;
    }
    const std::string drivers = crendox::video_drivers();
    if (drivers.empty()) {
        const std::string named = crendox::display_named();
        std::cerr << "crendox-window: no display to open a window on ("
                  << (named.empty() ? "DISPLAY and WAYLAND_DISPLAY are unset"
                                    : "no Wayland compositor at " + named)
                  << ")" << crendox::kTryTheTerminal;
        return crendox::kNoScreen;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    crendox::RememberedSettings remembered(
        crendox::settings_file(crendox::variable("XDG_CONFIG_HOME"), crendox::variable("HOME")));
    if (!remembered.complaint().empty()) {
        std::cerr << "crendox-window: " << remembered.complaint() << '\n';
    }
    // As the other options, --language counts for this run and leaves the remembered one be.
    crendox::choose_language(language.value_or(remembered.settings().language));
    std::string audio_note;
    try {
        const int status = crendox::play(remembered, crendox::with_options(remembered.settings(), options),
                                         demo, audio_note);
        if (!audio_note.empty()) {
            std::cerr << "crendox-window: " << audio_note << '\n';
        }
        return status;
    } catch (const crendox::WindowUnavailable& failure) {
        std::cerr << "crendox-window: " << failure.what() << " (" << crendox::display_named() << ")"
                  << crendox::kTryTheTerminal;
        return crendox::kNoScreen;
    } catch (const std::exception& failure) {
        return crendox::fail(command_line.program, failure.what());
    } catch (...) {
        return crendox::fail(command_line.program, "stopped by an unknown failure");
    }
}
