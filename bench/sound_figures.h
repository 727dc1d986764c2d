// The synthesiser's speed and the device keeper's opens and closes over whole runs, for the bench.
#pragma once

#include <vector>

#include "platform/speaker_event.h"

namespace crendox::bench {

// The victory tune's speaker log as the program plays it with the sound on, and its length.
struct Tune {
    std::vector<SpeakerEvent> log;
    std::int64_t end_ms = 0;
};
[[nodiscard]] Tune victory_tune_log();

// How many times faster than real time the synthesiser renders the victory tune at `sample_rate`:
// the best of a few rounds, so that a busy moment of the machine does not count against it.
[[nodiscard]] double synthesiser_speed(int sample_rate);

// How far the victory tune's waits drift behind real time as plain relative sleeps, as a delay
// loop would take them: what the real clock's absolute deadlines are there to prevent.
[[nodiscard]] double plain_sleeps_drift_ms();

// How far the real clock's own timeline is behind real time after `waits` waits of 1 ms, with
// nothing drawn or sounded between them.
[[nodiscard]] double real_clock_drift_ms(int waits);

// How often the audio device opens and closes over one whole playthrough (every problem solved,
// to the finale) on the program's own time, on a stand-in device, with a player who takes
// `pace_ms` over every key.
struct DeviceUse {
    int opens = 0;
    int closes = 0;
    std::int64_t program_ms = 0;
};
[[nodiscard]] DeviceUse device_use_over_a_playthrough(int pace_ms);

}  // namespace crendox::bench
