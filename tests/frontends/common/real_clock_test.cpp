/*
 * Checks that program time moves by the lengths of the waits and not by how long they really took,
 * and when it is allowed to jump to real time instead. Most clocks here have their waits cut
 * short, and real sleeping is done apart from them to let real time run ahead. The last test
 * stamps speaker changes using a scripted clock.
 */
#include "frontends/common/real_clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "frontends/common/timed_speaker.h"
#include "testing/scripted_platform.h"

namespace crendox {
namespace {

void sleep_real_ms(long ms) {
    // The nanoseconds must stay below one second, so the length is split: 1250 ms is 1 s and
    // 250,000,000 ns.
    const timespec length{ms / 1000, (ms % 1000) * 1'000'000L};
    nanosleep(&length, nullptr);
}

// These clocks never sleep: every wait is cut short, so only the timeline is seen.
RealClock clock_without_sleeps() {
    RealClock clock;
    clock.set_interruption_check([] { return true; });
    return clock;
}

TEST(RealClock, WaitsAdvanceProgramTimeByExactlyTheirLength) {
    RealClock clock = clock_without_sleeps();
    clock.wait_ms(1);
    clock.wait_ms(4346);
    clock.wait_ms(0);
    clock.wait_ms(-5);
    // 1 and 4346 add up to 4347; the zero and the negative wait add nothing.
    EXPECT_EQ(clock.now_ms(), 4347);
}

TEST(RealClock, ReanchorCatchesUpWithRealTimeButNeverGoesBack) {
    RealClock ahead = clock_without_sleeps();
    ahead.wait_ms(600'000);
    ahead.reanchor();
    EXPECT_EQ(ahead.now_ms(), 600'000);

    RealClock behind;
    sleep_real_ms(5);
    behind.reanchor();
    EXPECT_GE(behind.now_ms(), 5);
    // Reanchoring may reach real time but not pass it; elapsed time has only grown since then.
    EXPECT_LE(behind.now_ms(), behind.elapsed_ns() / 1'000'000);
}

TEST(RealClock, AfterALongStallTheTimelineRestartsFromNow) {
    RealClock clock = clock_without_sleeps();
    // 50 ms beyond the longest catch-up, so the next wait gives up the old timeline; without that
    // the clock would read 1.
    sleep_real_ms(ProgramTimeline::kLongestCatchUpMs + 50);
    clock.wait_ms(1);
    EXPECT_GT(clock.now_ms(), ProgramTimeline::kLongestCatchUpMs);
}

TEST(RealClock, TheInterruptionCheckEndsALongWait) {
    RealClock clock;
    int checks = 0;
    // True at the first call, so a wait of ten minutes returns at once, yet program time still
    // moves by its full length.
    clock.set_interruption_check([&checks] { return ++checks >= 1; });
    clock.wait_ms(600'000);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(clock.now_ms(), 600'000);
}

class RecordingSink final : public SpeakerSink {
public:
    void play(const SpeakerEvent& event) override { events.push_back(event); }
    std::vector<SpeakerEvent> events;
};

TEST(TimedSpeaker, StampsEachChangeWithProgramTime) {
    ScriptedPlatform clock;
    RecordingSink sink;
    TimedSpeaker speaker(clock, sink);
    speaker.start(400);
    clock.wait_ms(10);
    speaker.stop();
    speaker.start(18);
    clock.wait_ms(90);
    speaker.start(100);
    // Silence is recorded as 0 Hz. The start at 18 Hz leaves no event of its own after the stop,
    // and the last stamp is 10 + 90 = 100.
    EXPECT_EQ(sink.events, (std::vector<SpeakerEvent>{{0, 400}, {10, 0}, {100, 100}}));
}

}  // namespace
}  // namespace crendox
