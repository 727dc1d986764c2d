/*
 * Ties the program timeline to CLOCK_MONOTONIC. The real time since construction goes into the
 * timeline, and the program time it returns is added to the start as an absolute deadline to sleep
 * to.
 */
#include "frontends/common/real_clock.h"

#include <cerrno>
#include <ctime>

namespace crendox {

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

timespec to_timespec(std::int64_t ns) {
    // For ns of 0 or more the remainder stays below one second, as tv_nsec requires: 1'500'000'000
    // gives 1 s and 500'000'000 ns.
    return timespec{static_cast<std::time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

}  // namespace

RealClock::RealClock() : start_ns_(monotonic_ns()) {}

std::int64_t RealClock::elapsed_ns() const { return monotonic_ns() - start_ns_; }

void RealClock::reanchor() { reanchor_to(Moment(std::chrono::nanoseconds(monotonic_ns()))); }

void RealClock::reanchor_to(Moment arrival) {
    // Rounds down, so a key 2.9 ms after the start counts as 2; an arrival before the start comes
    // out negative and changes nothing.
    timeline_.catch_up_to(std::chrono::floor<std::chrono::milliseconds>(arrival - start()).count());
}

void RealClock::wait_ms(int ms) { sleep_until(advance(ms)); }

RealClock::Moment RealClock::advance(int ms) {
    return start() + std::chrono::milliseconds(timeline_.advance(ms, elapsed_ns() / kNsPerMs));
}

// The steady clock counts CLOCK_MONOTONIC, so its moments are absolute times of that clock.
void RealClock::sleep_until(Moment deadline) const {
    const timespec wake = to_timespec(std::chrono::nanoseconds(deadline.time_since_epoch()).count());
    while (!cut_short()) {
        // The error comes back as the result, not in errno. After a signal the same absolute
        // deadline serves again, with no remainder to work out.
        if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) != EINTR) {
            return;
        }
    }
}

}  // namespace crendox
