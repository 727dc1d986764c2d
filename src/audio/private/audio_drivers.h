// Which of SDL's audio drivers the audio output starts, apart from SDL so that a test can stand in
// for the player's desktop.
#pragma once

#include <functional>

namespace crendox {

// SDL's audio as the output starts it.
struct AudioDrivers {
    // Starts the audio on the named driver, or on SDL's own choice when it is null: true once started.
    std::function<bool(const char* driver)> start;
    // The output devices the started driver offers.
    std::function<int()> outputs;
    // A trial device of the started driver takes its samples as fast as it plays them.
    std::function<bool()> keeps_pace;
    std::function<void()> stop;
};

// Where PipeWire plays the desktop's sound, its own driver: SDL would reach it through the
// PulseAudio server it also runs, which holds three of the stream's buffers more than it asks.
// Not where the driver falls behind (it hands the graph one buffer a cycle, too little when the
// graph's cycle is longer, as PipeWire makes it in a virtual machine). Elsewhere (PulseAudio's
// desktop, a PipeWire without sound, no server), or with a driver the player named, SDL's own
// choice. True once started.
bool start_audio(const AudioDrivers& drivers, bool player_named_driver);

}  // namespace crendox
