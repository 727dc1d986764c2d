// A speaker change stamped with program time, as the speaker sinks, the stream and the tests' logs
// carry it.
#pragma once

#include <cstdint>

namespace crendox {

// A change of the speaker at a moment of program time: a tone of `hz`, or silence when hz is 0.
struct SpeakerEvent {
    std::int64_t time_ms = 0;
    int hz = 0;
    bool operator==(const SpeakerEvent&) const = default;
};

}  // namespace crendox
