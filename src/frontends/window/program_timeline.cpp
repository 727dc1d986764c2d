/*
 * Turns program time, in whole milliseconds from an origin, into absolute moments to sleep until.
 */
#include "frontends/window/program_timeline.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace crendox {

ProgramTimeline::Moment ProgramTimeline::advance(int ms) {
    // A negative wait counts as zero, so program time never runs backwards.
    program_ms_ += std::max(ms, 0);
    return origin_ + std::chrono::milliseconds(program_ms_);
}

void ProgramTimeline::reanchor(Moment key_arrival) {
    const auto arrived_ms = std::chrono::floor<std::chrono::milliseconds>(key_arrival - origin_).count();
    // A key typed ahead changes nothing: at 500 ms, an arrival at 320 leaves 500.
    program_ms_ = std::max(program_ms_, static_cast<std::int64_t>(arrived_ms));
}

// The steady clock counts CLOCK_MONOTONIC, so its moments are absolute times of that clock.
void sleep_until(ProgramTimeline::Moment deadline) {
    const auto since_boot = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
    timespec wake{};
    wake.tv_sec = static_cast<time_t>(since_boot.count() / 1'000'000'000);
    wake.tv_nsec = static_cast<long>(since_boot.count() % 1'000'000'000);
    // The deadline is absolute, so an interrupted sleep resumes with the same value and adds no
    // delay.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
}

}  // namespace crendox
