#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "console/console.h"
#include "console/sound.h"
#include "frontends/common/timed_speaker.h"
#include "shell/program.h"
#include "testing/kept_device.h"
#include "testing/scripted_platform.h"
#include "waveform.h"

namespace crendox {
namespace {

using kept::KeptDevice;
using kept::kLatency;
using kept::kNsPerMs;
using kept::kOpenDelayNs;
using kept::kRate;
using kept::VirtualTimeCard;

constexpr std::int64_t kMostExtraNs = 5 * kNsPerMs;

// The opening page types for 3.4 s before it asks about the sound.
constexpr std::int64_t kOpeningTypingMs = 3400;

std::int64_t sounding_samples(const std::vector<float>& samples) {
    return std::count_if(samples.begin(), samples.end(), [](float sample) { return sample != 0.0F; });
}

// The sound from change `first` to the stop `last` is the same samples on both devices.
void expect_same_sound(const KeptDevice& expected, const KeptDevice& seen, std::size_t first,
                       std::size_t last) {
    const auto span_of = [&](const KeptDevice& device) {
        const std::vector<float> all = device.samples();
        return std::vector<float>(all.begin() + device.changes()[first].heard_at,
                                  all.begin() + device.changes()[last].heard_at);
    };
    const std::vector<float> wanted = span_of(expected);
    EXPECT_FALSE(wanted.empty());
    EXPECT_TRUE(wanted == span_of(seen)) << "the sound of changes " << first << " to " << last;
}

void play_log(KeptDevice& device, const std::vector<SpeakerEvent>& log, std::int64_t end_ms) {
    for (const SpeakerEvent& event : log) {
        device.play(event);
    }
    device.run_until(end_ms * kNsPerMs);
}

// Clicks a player types, with the pauses between them in ms.
std::vector<SpeakerEvent> clicks_after(const std::vector<int>& pauses_ms) {
    return waveform::play_on_script([&] {
               for (const int pause : pauses_ms) {
                   platform().clock.wait_ms(pause);
                   key_click();
               }
           })
        .log;
}

TEST(DeviceKeeper, ClosesAfterTheSilenceAndOpensAgainForTheNextEvent) {
    KeptDevice kept;
    // A click, one 400 ms later that keeps the device, and one after a silence long enough to close it.
    play_log(kept, clicks_after({100, 400, 3000}), 7000);
    const VirtualTimeCard& device = kept.device();
    EXPECT_EQ(device.opens, 2);
    ASSERT_EQ(device.closes, 2);
    EXPECT_EQ(device.closings_finished, 2);
    // Each close within 2 s of the end of the last click, and after every sample of it was taken.
    const std::vector<std::int64_t> ends{520 * kNsPerMs, 3530 * kNsPerMs};
    for (std::size_t i = 0; i < ends.size(); ++i) {
        EXPECT_GT(device.closed_at_ns[i], ends[i] + ns_in_samples(kLatency, kRate));
        EXPECT_LE(device.closed_at_ns[i], ends[i] + 2000 * kNsPerMs) << "close " << i;
    }
    EXPECT_EQ(kept.keeper().lost_events(), 0);
}

TEST(DeviceKeeper, AStopOfASilentSpeakerWakesNoDevice) {
    KeptDevice kept;
    play_log(kept, {{100, 400}, {110, 0}, {3000, 0}, {5000, 0}}, 6000);
    EXPECT_EQ(kept.device().opens, 1);
    EXPECT_EQ(kept.device().closes, 1);
}

void expect_played_alike(const KeptDevice& always_open, const KeptDevice& kept,
                         const std::vector<SpeakerEvent>& log) {
    EXPECT_EQ(kept.device().opens, 4);
    EXPECT_EQ(kept.device().closes, 4);

    const std::vector<std::int64_t> open_heard = always_open.heard_ns();
    const std::vector<std::int64_t> kept_heard = kept.heard_ns();
    ASSERT_EQ(kept_heard.size(), log.size());
    ASSERT_EQ(open_heard.size(), log.size());
    std::size_t sound_begins = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::int64_t shift = kept_heard[i] - open_heard[i];
        if (i == sound_begins) {
            const std::vector<std::int64_t>& closes = kept.device().closed_at_ns;
            const bool reopened =
                i > 0 && std::any_of(closes.begin(), closes.end(), [&](std::int64_t close) {
                    return close > log[i - 1].time_ms * kNsPerMs && close <= log[i].time_ms * kNsPerMs;
                });
            EXPECT_GE(shift, 0) << "change " << i;
            EXPECT_LE(shift, reopened ? kMostExtraNs : 0) << "change " << i;
        } else {
            EXPECT_EQ(shift, kept_heard[i - 1] - open_heard[i - 1])
                << "change " << i << " moved within its sound";
        }
        if (log[i].hz == 0) {
            expect_same_sound(always_open, kept, sound_begins, i);
            sound_begins = i + 1;
        }
    }
    // Nothing sounds outside the sounds: no pop at any close or opening.
    EXPECT_EQ(sounding_samples(kept.samples()), sounding_samples(always_open.samples()));
}

// Beeps, long silences and the victory tune: each sound after a reopening is heard at most 5 ms
// later than on a device kept open, the others exactly when they are, and every sound is the same
// samples; on a server as quick as the one measured, and on a slower one.
TEST(DeviceKeeper, PlaysWhatAnAlwaysOpenDevicePlaysApartFromTheShiftAtAReopening) {
    const waveform::Played played = waveform::play_on_script([] {
        platform().clock.wait_ms(50);
        word_beep();
        platform().clock.wait_ms(2500);
        key_click();
        platform().clock.wait_ms(300);
        prompt_beep();
        platform().clock.wait_ms(4000);
        victory_tune();
        platform().clock.wait_ms(1700);
        key_click();
        platform().clock.wait_ms(200);
        key_click();
    });
    const std::int64_t end_ms = played.end_ms + 3000;
    KeptDevice always_open(false);
    play_log(always_open, played.log, end_ms);
    for (const std::int64_t open_delay_ns : {kOpenDelayNs, 5 * kNsPerMs}) {
        SCOPED_TRACE(testing::Message() << "opening in " << open_delay_ns << " ns");
        KeptDevice kept(true, open_delay_ns);
        play_log(kept, played.log, end_ms);
        expect_played_alike(always_open, kept, played.log);
    }
}

TEST(DeviceKeeper, AfterANoToTheSoundTheDeviceClosesForGoodAndNothingReachesIt) {
    ScriptedPlatform scripted("NN 0");
    KeptDevice kept;
    TimedSpeaker speaker(scripted, kept);
    Platform platform{scripted, scripted, speaker, scripted};
    {
        const PlatformAttachment attachment(platform);
        EXPECT_EQ(run_crendox(), 0);
    }
    kept.run_until((scripted.now_ms() + 5000) * kNsPerMs);
    EXPECT_EQ(kept.device().opens, 1);
    EXPECT_EQ(kept.device().closes, 1);
    EXPECT_TRUE(kept.done());
    // The last thing heard is the click of the answer, which ends 10 ms after the page is typed.
    ASSERT_FALSE(kept.changes().empty());
    EXPECT_EQ(kept.changes().back().time_ms, kOpeningTypingMs + 10);
    EXPECT_LE(kept.device().closed_at_ns.front(), (kOpeningTypingMs + 100) * kNsPerMs);
}

}  // namespace
}  // namespace crendox
