// Program time against a real clock, by the rules every real front end keeps: for RealClock, and
// for the page, whose clock is the browser's.
#pragma once

#include <cstdint>

namespace crendox {

// A wait moves program time on by exactly its length, to an absolute deadline, so time spent
// drawing never adds up; a key moves it up to the key's arrival, never back.
class ProgramTimeline {
public:
    // Past this lag (a suspended process, a hidden tab, a long pause) the timeline restarts from
    // now instead of rushing through the missed waits.
    static constexpr std::int64_t kLongestCatchUpMs = 250;

    [[nodiscard]] std::int64_t now_ms() const { return program_ms_; }

    // A wait of `ms` begun `elapsed_ms` of real time after the start: the moment it ends, in
    // milliseconds after the start.
    std::int64_t advance(int ms, std::int64_t elapsed_ms) {
        if (elapsed_ms - program_ms_ > kLongestCatchUpMs) {
            catch_up_to(elapsed_ms);
        }
        program_ms_ += ms > 0 ? ms : 0;
        return program_ms_;
    }
    // Program time up to `elapsed_ms` of real time after the start; never backwards.
    void catch_up_to(std::int64_t elapsed_ms) {
        if (elapsed_ms > program_ms_) {
            program_ms_ = elapsed_ms;
        }
    }

private:
    std::int64_t program_ms_ = 0;
};

}  // namespace crendox
