// How far the real clock's timeline drifts from real time: a title-like run of 1 ms waits,
// the same with some drawing between the waits, and the victory tune's waits; each against
// plain relative sleeps of the same lengths, which add up every wake-up's lateness.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <vector>

#include "console/console.h"
#include "console/sound.h"
#include "frontends/common/real_clock.h"
#include "frontends/common/timed_speaker.h"

namespace crendox {
namespace {

constexpr int kRuns = 5;
constexpr double kNsPerMs = 1e6;

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Stands in for the time a front end spends presenting a frame.
void draw_for_us(int microseconds) {
    const std::int64_t until = monotonic_ns() + microseconds * 1000LL;
    while (monotonic_ns() < until) {
    }
}

// A clock that sleeps n ms from whenever it is called, as a plain delay does.
class RelativeClock final : public Clock {
public:
    void wait_ms(int ms) override {
        const timespec length{ms / 1000, (ms % 1000) * 1'000'000L};
        nanosleep(&length, nullptr);
        program_ms_ += ms;
    }
    [[nodiscard]] std::int64_t now_ms() const override { return program_ms_; }

private:
    std::int64_t program_ms_ = 0;
};

class BlankScreen final : public Screen {};

class NoKeys final : public Keyboard {
public:
    std::uint8_t read_byte() override { throw std::logic_error("no keys while measuring"); }
};

struct Drift {
    double worst_ms = 0;
    double total_ms = 0;
};

// Runs `waits` on `clock` kRuns times; the drift is the real time taken minus the program time.
Drift measure(Clock& clock, const std::function<void(Clock&)>& waits) {
    Drift drift;
    for (int run = 0; run < kRuns; ++run) {
        const std::int64_t program_start = clock.now_ms();
        const std::int64_t real_start = monotonic_ns();
        waits(clock);
        const double real_ms = static_cast<double>(monotonic_ns() - real_start) / kNsPerMs;
        const double late_ms = real_ms - static_cast<double>(clock.now_ms() - program_start);
        drift.worst_ms = std::max(drift.worst_ms, late_ms);
        drift.total_ms += late_ms;
    }
    drift.total_ms /= kRuns;
    return drift;
}

void report(const char* what, const std::function<void(Clock&)>& waits) {
    RealClock timeline;
    const Drift absolute = measure(timeline, waits);
    RelativeClock relative;
    const Drift plain = measure(relative, waits);
    std::printf("%-44s real clock %+8.3f ms (worst %+8.3f)   plain sleeps %+9.3f ms (worst %+9.3f)\n", what,
                absolute.total_ms, absolute.worst_ms, plain.total_ms, plain.worst_ms);
}

void thousand_waits(Clock& clock, int drawing_us) {
    for (int i = 0; i < 1000; ++i) {
        draw_for_us(drawing_us);
        clock.wait_ms(1);
    }
}

void victory_tune_on(Clock& clock) {
    BlankScreen screen;
    NoKeys keys;
    SilentSink silence;
    TimedSpeaker speaker(clock, silence);
    Platform platform{screen, keys, speaker, clock};
    attach_platform(platform);
    sound_on = true;
    const std::int64_t start = clock.now_ms();
    victory_tune();
    detach_platform();
    if (clock.now_ms() - start != 4346) {
        throw std::logic_error("the victory tune no longer lasts 4,346 ms of waits");
    }
}

}  // namespace
}  // namespace crendox

int main() {
    using namespace crendox;
    std::printf("Drift of program time behind real time at the end of each run, mean of %d runs:\n", kRuns);
    report("1,000 waits of 1 ms", [](Clock& clock) { thousand_waits(clock, 0); });
    report("1,000 waits of 1 ms, 300 us drawing each", [](Clock& clock) { thousand_waits(clock, 300); });
    report("victory tune (4,346 ms of waits)", victory_tune_on);
    return 0;
}
