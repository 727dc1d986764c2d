// Program time on the machine's monotonic clock, for the terminal and the window.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "frontends/common/program_timeline.h"
#include "platform/platform.h"

namespace crendox {

// Each wait_ms(n) sleeps until the program timeline's absolute deadline.
class RealClock final : public Clock {
public:
    using Moment = std::chrono::steady_clock::time_point;

    RealClock();

    void wait_ms(int ms) override;
    [[nodiscard]] std::int64_t now_ms() const override { return timeline_.now_ms(); }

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
    ProgramTimeline timeline_;
    std::function<bool()> cut_short_;
};

}  // namespace crendox
