// A log of speaker events rendered offline as samples, for the recorder, the tests and the bench.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/speaker_event.h"

namespace crendox {

// A log of speaker events (in time order) as samples from program time 0 to `end_ms`, every
// change heard at its own sample, at `volume` (0 to 1) of the full level.
[[nodiscard]] std::vector<float> render_speaker_log(std::span<const SpeakerEvent> log, int sample_rate,
                                                    std::int64_t end_ms, float volume = 1.0F);

}  // namespace crendox
