/*
 * Plays the console's sounds on a scripted platform and reads back its clock and speaker log. Time
 * passes only on the scripted clock, so lengths are checked to the exact millisecond, with the
 * sound on and off.
 */
#include "console/sound.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "testing/scripted_platform.h"

namespace crendox {
namespace {

class Sound : public ::testing::Test {
protected:
    void SetUp() override { platform.attach(); }
    ScriptedPlatform platform;
};

// The arguments of tone() and what should come of them: 758.5 Hz sounds as 759, while 1.9 ms waits
// 1. A negative duration waits not at all.
struct ToneCase {
    double frequency;
    double duration;
    int sounded_hz;
    int waited_ms;
};

TEST_F(Sound, ToneRoundsTheFrequencyAndTruncatesTheDuration) {
    for (const auto& [frequency, duration, sounded_hz, waited_ms] :
         {ToneCase{5000, 1.9, 5000, 1}, ToneCase{758.5, 1, 759, 1}, ToneCase{399.49, 0.99, 399, 0},
          ToneCase{1000, -4, 1000, 0}}) {
        // The clock runs on from case to case, so each wait is measured from its own start.
        const auto start = platform.now_ms();
        tone(frequency, duration);
        EXPECT_EQ(platform.sounding_hz(), sounded_hz);
        EXPECT_EQ(platform.now_ms() - start, waited_ms);
    }
}

TEST_F(Sound, ToneOf18HzOrLessKeepsThePreviousPitchForItsTime) {
    tone(980, 5);
    tone(10, 50);
    EXPECT_EQ(platform.sounding_hz(), 980);
    EXPECT_EQ(platform.now_ms(), 55);
    // The low request adds no event to the log, yet its 50 ms pass.
    EXPECT_EQ(platform.speaker_log().size(), 1U);
}

TEST_F(Sound, ToneWithSoundOffOnlyWaits) {
    sound_on = false;
    tone(440, 30);
    EXPECT_TRUE(platform.speaker_log().empty());
    EXPECT_EQ(platform.now_ms(), 30);
}

TEST_F(Sound, VictoryTuneLasts4346MsAndEndsStopped) {
    victory_tune();
    EXPECT_EQ(platform.now_ms(), 4346);
    EXPECT_FALSE(platform.sounding());
    const auto& log = platform.speaker_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), (SpeakerEvent{0, 1000}));
    // The first sweep starts where the run ends, at 4,001 ms, and falls to 759 Hz.
    EXPECT_NE(std::find(log.begin(), log.end(), SpeakerEvent{4001, 5000}), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), SpeakerEvent{4069, 759}), log.end());
    EXPECT_EQ(log.back(), (SpeakerEvent{4346, 0}));
}

TEST_F(Sound, VictoryTuneWithSoundOffIsSilentAndAsLong) {
    sound_on = false;
    victory_tune();
    EXPECT_EQ(platform.now_ms(), 4346);
    // Stops may still be logged; what must not appear is an event that starts a tone.
    EXPECT_TRUE(std::none_of(platform.speaker_log().begin(), platform.speaker_log().end(),
                             [](const SpeakerEvent& event) { return event.hz != 0; }));
}

}  // namespace
}  // namespace crendox
