// The speaker's stream on PipeWire, the program's own, for the audio output: the one place that
// talks to PipeWire.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "audio/streaming_card.h"

namespace crendox {

// The player's PipeWire as the output tries it, apart from the library so that a test can stand
// in for the desktop.
struct PipeWireDesktop {
    // How many of the stream's first cycles tell how much the graph asks of it.
    static constexpr int kFirstCycles = 4;

    // The library loads and a server answers.
    std::function<bool()> connect;
    // The audio sinks the server offers.
    std::function<int()> sinks;
    // Starts the stream: the frames each of its first kFirstCycles cycles asked for, or fewer
    // when the graph did not run it in time.
    std::function<std::vector<int>()> start_stream;
};

// Where PipeWire plays the desktop's sound, the program's own stream on it, kept across silences;
// not where the graph's cycle asks for more than the stream's `buffer_frames` (PipeWire makes its
// cycle longer in a virtual machine, say), as the sound would come later than the program
// promises. Elsewhere, or with one of SDL's drivers named by the player, SDL's audio plays.
bool plays_through_pipewire(const PipeWireDesktop& desktop, bool player_named_driver, int buffer_frames);

// The stream on the player's PipeWire, or none, and nothing of PipeWire left loaded, where it
// does not play. Closed in a silence, it stays connected and only stops asking: opened again,
// it asks at the graph's next cycle. PipeWire is loaded only now, so that the program runs
// without it.
[[nodiscard]] std::unique_ptr<StreamingCard> open_pipewire_output(
    std::chrono::steady_clock::time_point program_start, bool player_named_driver);

}  // namespace crendox
