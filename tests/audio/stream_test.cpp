#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "audio/render_log.h"
#include "audio/sample_time.h"
#include "audio/speaker_stream.h"
#include "console/console.h"
#include "console/sound.h"
#include "waveform.h"

namespace crendox {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

// A device that asks for `frames` samples at a time, each callback `lateness` after the moment
// its first sample is due; its clock runs `speed` times as fast as the program's.
struct FakeDevice {
    int rate = 48000;
    int frames = 512;
    std::function<std::int64_t(int callback)> lateness_ns = [](int) { return 0; };
    double speed = 1.0;
};

struct StreamRun {
    std::vector<float> samples;
    std::vector<HeardChange> heard;
    std::int64_t latency = 0;  // samples
};

// The game pushes each event `push_delay_ns` after its program time; the device runs until
// well after the last one.
StreamRun run_stream(const std::vector<SpeakerEvent>& log, const FakeDevice& device,
                     std::int64_t push_delay_ns = 0, float volume = 1.0F) {
    const std::int64_t latency = device.frames + samples_in_ns(4 * kNsPerMs, device.rate);
    SpeakerStream stream(device.rate, latency);
    stream.set_volume(volume);
    const auto probe = std::make_unique<StreamProbe>();
    stream.attach_probe(probe.get());
    StreamRun run{{}, {}, latency};
    const std::int64_t end_ns = (log.back().time_ms + 300) * kNsPerMs;
    std::size_t next = 0;
    for (int callback = 0;; ++callback) {
        const auto first = static_cast<std::int64_t>(run.samples.size());
        const auto due =
            static_cast<std::int64_t>(static_cast<double>(ns_in_samples(first, device.rate)) / device.speed);
        const std::int64_t now = due + device.lateness_ns(callback);
        while (next < log.size() && log[next].time_ms * kNsPerMs + push_delay_ns <= now) {
            EXPECT_TRUE(stream.push(log[next++]));
        }
        run.samples.resize(run.samples.size() + static_cast<std::size_t>(device.frames));
        stream.fill(std::span(run.samples).subspan(static_cast<std::size_t>(first)), now);
        if (now > end_ns) {
            break;
        }
    }
    EXPECT_TRUE(stream.quiet());
    const auto heard = probe->changes();
    run.heard.assign(heard.begin(), heard.end());
    return run;
}

// Beeps, a pause, the victory tune and a last click, as the game plays them.
std::vector<SpeakerEvent> beeps_and_tune() {
    return waveform::play_on_script([] {
               platform().clock.wait_ms(5);
               key_click();
               platform().clock.wait_ms(33);
               prompt_beep();
               platform().clock.wait_ms(17);
               word_beep();
               platform().clock.wait_ms(3);
               victory_tune();
               platform().clock.wait_ms(50);
               key_click();
           })
        .log;
}

// Up to 3 ms late, but on time at every eighth callback.
std::int64_t uneven(int callback) { return callback % 8 == 0 ? 0 : (callback * 7919L % 3000) * 1000; }

TEST(SpeakerStream, EventsAreHeardInOrderAtTheirPlacesWhateverTheCallbackSize) {
    const auto log = beeps_and_tune();
    for (const int rate : {44100, 48000}) {
        const auto alone = render_speaker_log(log, rate, log.back().time_ms + 100);
        for (const int frames : {64, 256, 441, 512, 1024, 4096}) {
            const StreamRun run = run_stream(log, {rate, frames, uneven});
            ASSERT_EQ(run.heard.size(), log.size()) << frames << " frames at " << rate;
            for (std::size_t i = 0; i < log.size(); ++i) {
                EXPECT_EQ(run.heard[i].time_ms, log[i].time_ms);
                EXPECT_EQ(run.heard[i].heard_at, sample_at(log[i].time_ms, rate) + run.latency)
                    << "event " << i << ", " << frames << " frames at " << rate;
            }
            // The device hears exactly what the synthesiser makes of the log, a latency later.
            const auto heard =
                std::span(run.samples).subspan(static_cast<std::size_t>(run.latency), alone.size());
            EXPECT_TRUE(std::equal(alone.begin(), alone.end(), heard.begin()))
                << frames << " frames at " << rate;
        }
    }
}

TEST(SpeakerStream, LateEventsAreHeardAtOnceAndKeepTheirSpacing) {
    const auto log = beeps_and_tune();
    const FakeDevice device{48000, 256};
    const StreamRun run = run_stream(log, device, 40 * kNsPerMs);
    ASSERT_EQ(run.heard.size(), log.size());
    for (std::size_t i = 1; i < log.size(); ++i) {
        EXPECT_GE(run.heard[i].heard_at, sample_at(log[i].time_ms, device.rate) + run.latency);
        // Within a sound the spacing is kept; only across a silence may the lag change.
        if (log[i - 1].hz != 0) {
            EXPECT_EQ(run.heard[i].heard_at - run.heard[i - 1].heard_at,
                      sample_at(log[i].time_ms, device.rate) - sample_at(log[i - 1].time_ms, device.rate))
                << "event " << i;
        }
    }
}

// A device slower to open than the latency, as PipeWire's are (some 9 ms, and up to a cycle more
// for the first callback): what waited for it is heard as soon as it plays, in its first buffer.
TEST(SpeakerStream, WhatWaitedForADeviceSlowToOpenIsHeardInItsFirstBuffer) {
    constexpr int kRate = 48000;
    constexpr int kFrames = 256;
    const std::int64_t buffer_ns = ns_in_samples(kFrames, kRate);
    SpeakerStream stream(kRate, kFrames + samples_in_ns(4 * kNsPerMs, kRate));
    const auto probe = std::make_unique<StreamProbe>();
    stream.attach_probe(probe.get());
    std::vector<float> buffer(kFrames);
    constexpr int kBuffersBefore = 100;
    for (int callback = 0; callback < kBuffersBefore; ++callback) {
        stream.fill(buffer, callback * buffer_ns);
    }
    ASSERT_TRUE(stream.hold_if_quiet());
    stream.begin_device();
    constexpr std::int64_t kKeyMs = 2000;
    EXPECT_TRUE(stream.push({kKeyMs, 400}));
    stream.fill(buffer, (kKeyMs + 15) * kNsPerMs);
    ASSERT_EQ(probe->changes().size(), 1U);
    EXPECT_LT(probe->changes()[0].heard_at, std::int64_t{kBuffersBefore} * kFrames + kFrames);
}

TEST(SpeakerStream, PlaysAtTheVolumeItIsGiven) {
    const auto log = beeps_and_tune();
    const FakeDevice device{48000, 256};
    const StreamRun full = run_stream(log, device);
    for (const float volume : {0.0F, 0.5F}) {
        const StreamRun run = run_stream(log, device, 0, volume);
        ASSERT_EQ(run.samples.size(), full.samples.size());
        for (std::size_t i = 0; i < run.samples.size(); ++i) {
            ASSERT_FLOAT_EQ(run.samples[i], full.samples[i] * volume)
                << "volume " << volume << ", sample " << i;
        }
    }
}

// Without following the device, 300 ppm would put the clicks 36 ms off after two minutes.
TEST(SpeakerStream, FollowsADeviceClockThatDrifts) {
    const std::vector<SpeakerEvent> clicks = waveform::play_on_script([] {
                                                 for (int i = 0; i < 170; ++i) {
                                                     key_click();
                                                     platform().clock.wait_ms(690);
                                                 }
                                             }).log;
    for (const double speed : {1.0003, 0.9997}) {
        const FakeDevice device{48000, 256, uneven, speed};
        const StreamRun run = run_stream(clicks, device);
        ASSERT_EQ(run.heard.size(), clicks.size());
        const std::int64_t latency_ns = ns_in_samples(run.latency, device.rate);
        for (std::size_t i = 0; i < clicks.size(); ++i) {
            const auto sounds_ns =
                static_cast<double>(ns_in_samples(run.heard[i].heard_at, device.rate)) / speed;
            EXPECT_NEAR(sounds_ns - static_cast<double>(clicks[i].time_ms * kNsPerMs),
                        static_cast<double>(latency_ns), 1e6)
                << "click " << i / 2 << " at speed " << speed;
            if (clicks[i].hz == 0) {
                EXPECT_EQ(run.heard[i].heard_at - run.heard[i - 1].heard_at, sample_at(10, device.rate));
            }
        }
    }
}

struct TimeCase {
    std::int64_t ns;
    int rate;
    std::int64_t samples;
};

TEST(SampleTime, ConvertsTimeToTheNearestSampleOverLongRuns) {
    for (const auto& [ns, rate, samples] :
         {TimeCase{0, 48000, 0}, TimeCase{10 * kNsPerMs, 44100, 441}, TimeCase{kNsPerMs, 44100, 44},
          TimeCase{7 * kNsPerMs, 44100, 309}, TimeCase{-kNsPerMs, 44100, -44},
          TimeCase{36'000'000 * kNsPerMs, 192000, 6'912'000'000}}) {
        EXPECT_EQ(samples_in_ns(ns, rate), samples) << ns << " ns at " << rate;
    }
    EXPECT_EQ(ns_in_samples(441, 44100), 10 * kNsPerMs);
}

}  // namespace
}  // namespace crendox
