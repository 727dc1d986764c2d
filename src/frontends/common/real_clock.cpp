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
    return timespec{static_cast<std::time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

}  // namespace

RealClock::RealClock() : start_ns_(monotonic_ns()) {}

std::int64_t RealClock::elapsed_ns() const { return monotonic_ns() - start_ns_; }

void RealClock::reanchor() {
    const std::int64_t real_ms = elapsed_ns() / kNsPerMs;
    if (real_ms > program_ms_) {
        program_ms_ = real_ms;
    }
}

void RealClock::wait_ms(int ms) {
    if (elapsed_ns() / kNsPerMs - program_ms_ > kLongestCatchUpMs) {
        reanchor();
    }
    program_ms_ += ms > 0 ? ms : 0;
    const timespec deadline = to_timespec(start_ns_ + program_ms_ * kNsPerMs);
    while (!cut_short()) {
        if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != EINTR) {
            return;
        }
    }
}

}  // namespace crendox
