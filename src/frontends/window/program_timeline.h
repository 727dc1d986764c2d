#pragma once

#include <chrono>
#include <cstdint>

namespace crendox {

// The program's own time. Each wait moves it on by exactly its length and ends at an absolute
// deadline counted from one origin, so time spent drawing is absorbed and nothing drifts over
// a long animation; a key read moves it up to the moment the key arrived.
class ProgramTimeline {
public:
    using Moment = std::chrono::steady_clock::time_point;

    ProgramTimeline() : origin_(std::chrono::steady_clock::now()) {}

    // Moves program time on by `ms` and returns the moment the wait ends.
    Moment advance(int ms);
    void reanchor(Moment key_arrival);
    [[nodiscard]] std::int64_t now_ms() const { return program_ms_; }

private:
    Moment origin_;
    std::int64_t program_ms_ = 0;
};

// Sleeps until `deadline` on the monotonic clock, however often the sleep is interrupted.
void sleep_until(ProgramTimeline::Moment deadline);

}  // namespace crendox
