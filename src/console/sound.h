// Computed sounds: a tone at a real frequency for a real time, and the tune of every success.
#pragma once

namespace crendox {

// Starts the speaker (when the sound is on) and waits; the tone keeps sounding afterwards.
void tone(double frequency, double duration);
// The rising-and-falling run and the five sweeps; leaves the speaker stopped.
void victory_tune();

}  // namespace crendox
