#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace crendox {

// Program time on the real clock: milliseconds since the start, advanced by exactly n on each
// wait_ms(n), which sleeps until that absolute deadline so time spent drawing never adds up.
class RealClock final : public Clock {
public:
    // Past this lag (a suspended process, a long pause) the timeline restarts from now instead
    // of rushing through the missed waits.
    static constexpr std::int64_t kLongestCatchUpMs = 250;

    using Moment = std::chrono::steady_clock::time_point;

    RealClock();

    void wait_ms(int ms) override;
    [[nodiscard]] std::int64_t now_ms() const override { return program_ms_; }

    // Moves program time on by `ms` and returns the moment that wait ends, for a front end
    // that has events to serve while it waits; then sleep_until(that moment).
    [[nodiscard]] Moment advance(int ms);
    void sleep_until(Moment deadline) const;

    // Moves program time up to the real time elapsed since the start; never backwards.
    void reanchor();
    // The same, up to the moment a key arrived.
    void reanchor_to(Moment arrival);
    // Real time since the start, in nanoseconds of the monotonic clock.
    [[nodiscard]] std::int64_t elapsed_ns() const;
    // The moment program time 0 stands for, on the clock the audio output keeps time with.
    [[nodiscard]] Moment start() const { return Moment(std::chrono::nanoseconds(start_ns_)); }

    // Asked before each sleep and after each signal that cuts one short: true ends the wait at once.
    void set_interruption_check(std::function<bool()> cut_short) { cut_short_ = std::move(cut_short); }

private:
    [[nodiscard]] bool cut_short() const { return cut_short_ && cut_short_(); }

    std::int64_t start_ns_ = 0;
    std::int64_t program_ms_ = 0;
    std::function<bool()> cut_short_;
};

}  // namespace crendox
