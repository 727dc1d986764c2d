/*
 * Runs speaker logs through the synthesiser and measures the samples that come out. Some logs are
 * written by hand as pairs of a time in ms and a pitch, where pitch 0 is a stop; others are
 * recorded by play_on_script while real console sounds play on a scripted clock.
 * render_speaker_log turns a log into samples, and the waveform readers find where the sound lies,
 * its pitch and its steps. Two tests drive SpeakerSynth directly, since they change it between
 * renders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/private/pit_timer.h"
#include "audio/render_log.h"
#include "audio/sample_time.h"
#include "audio/speaker_synth.h"
#include "console/console.h"
#include "console/sound.h"
#include "waveform.h"

namespace crendox {
namespace {

using waveform::play_on_script;
using waveform::Played;

// One ms is 48 samples at 48 kHz but 44.1 at 44.1 kHz, so the second rate tests whole samples and
// the first the rounding between them.
constexpr int kRates[] = {44100, 48000};

// One console beep with the pitch it asks for and the time it should sound. The pitch heard is
// that of PitTimer(hz), which may differ a little from hz.
struct BeepCase {
    const char* name;
    void (*beep)();
    int hz;
    int ms;
};

// Each beep starts at an odd moment, 7 ms in, which falls between samples at 44.1 kHz.
TEST(SpeakerSynth, BeepsSoundForTheirTimeToTheSample) {
    for (const auto& [name, beep, hz, ms] :
         {BeepCase{"key click", key_click, 400, 10}, BeepCase{"prompt beep", prompt_beep, 400, 100},
          BeepCase{"word beep", word_beep, 100, 100}}) {
        // The 20 ms of silence after the beep put its end inside the rendered samples, so that its
        // length can be measured.
        const Played played = play_on_script([beep = beep] {
            platform().clock.wait_ms(7);
            beep();
            platform().clock.wait_ms(20);
        });
        for (const int rate : kRates) {
            const auto samples = render_speaker_log(played.log, rate, played.end_ms);
            const auto heard = waveform::sounding(samples);
            // At 44.1 kHz 7 ms is 308.7 samples, at 48 kHz exactly 336; hence the tolerance of one
            // sample here and for the length.
            EXPECT_NEAR(heard.first, sample_at(7, rate), 1) << name << " at " << rate;
            EXPECT_NEAR(heard.end - heard.first, ms * rate / 1000.0, 1) << name << " at " << rate;
            // A 10 ms click at 400 Hz has only about four periods, yet crossing_hz places each
            // crossing between two samples, which makes 0.5% attainable.
            EXPECT_NEAR(waveform::crossing_hz(samples, rate, heard.first, heard.end),
                        PitTimer(hz).frequency(), PitTimer(hz).frequency() * 0.005)
                << name << " at " << rate;
        }
    }
}

TEST(SpeakerSynth, SoundsTheTimersFrequency) {
    for (const int hz : {100, 400, 759, 1000, 5000}) {
        for (const int rate : kRates) {
            const std::vector<SpeakerEvent> log{{0, hz}, {1000, 0}};
            const auto samples = render_speaker_log(log, rate, 1000);
            const double timer_hz = PitTimer(hz).frequency();
            // Measured from 100 ms to 900 ms of the one-second tone, clear of the fades at both
            // ends.
            EXPECT_NEAR(waveform::crossing_hz(samples, rate, rate / 10, rate * 9 / 10), timer_hz,
                        timer_hz * 0.005)
                << hz << " Hz at " << rate;
        }
    }
}

// The speaker drops such requests; the synthesiser just goes on with the tone it has.
TEST(SpeakerSynth, ARequestOf18HzOrLessLeavesThePreviousTone) {
    // The two low requests still take their time: 30 + 50 + 20 puts the stop at 100 ms.
    const Played played = play_on_script([] {
        tone(980, 30);
        tone(10, 50);
        tone(18, 20);
        platform().speaker.stop();
    });
    for (const int rate : kRates) {
        const auto samples = render_speaker_log(played.log, rate, played.end_ms);
        const auto heard = waveform::sounding(samples);
        EXPECT_EQ(heard.first, 0U);
        EXPECT_NEAR(heard.end, sample_at(100, rate), 1);
        const double timer_hz = PitTimer(980).frequency();
        // From 30 ms to 100 ms only the low requests are in force, so a pitch of 980 Hz here shows
        // that neither replaced the tone.
        EXPECT_NEAR(waveform::crossing_hz(samples, rate, sample_at(30, rate), sample_at(100, rate)), timer_hz,
                    timer_hz * 0.005);
    }
}

// The fade lies inside the tone: from the stop on there is nothing at all.
TEST(SpeakerSynth, AStopIsSilentFromItsSampleOn) {
    for (const int hz : {100, 400, 759, 1000, 5000}) {
        for (const int rate : kRates) {
            const std::vector<SpeakerEvent> log{{3, hz}, {57, 0}};
            const auto samples = render_speaker_log(log, rate, 200);
            // Index of the first sample that belongs to the stop: 57 ms is sample 2736 at 48 kHz.
            const auto stop = static_cast<std::size_t>(sample_at(57, rate));
            EXPECT_TRUE(std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(stop), samples.end(),
                                    [](float sample) { return sample == 0.0F; }))
                << hz << " Hz at " << rate;
            // The sample just before still sounds, so the fade uses its whole length and doesn't
            // end early.
            EXPECT_NE(samples[stop - 1], 0.0F);
            const auto fade = static_cast<std::size_t>(SpeakerSynth(rate).ramp_samples());
            // The stretch of one fade's length that ends where the fade begins. The tone must
            // still be at its level there; the maximum is a signed one, so the stretch has to
            // touch a positive half of the wave.
            const auto before_fade = std::span(samples).subspan(stop - 2 * fade, fade);
            EXPECT_GT(*std::max_element(before_fade.begin(), before_fade.end()), 0.1F)
                << hz << " Hz at " << rate;
        }
    }
}

// A tone switched on or off at once would jump by the whole level, about 0.25.
TEST(SpeakerSynth, TonesStartAndStopWithoutAJump) {
    for (const int hz : {100, 400, 759, 1000, 5000}) {
        for (const int rate : kRates) {
            const std::vector<SpeakerEvent> log{{10, hz}, {110, 0}};
            const auto samples = render_speaker_log(log, rate, 150);
            const auto heard = waveform::sounding(samples);
            // The first and last sounding samples are not zero, by the definition of sounding, but
            // must be close to it.
            EXPECT_LT(std::fabs(samples[heard.first]), 1e-3) << hz << " Hz at " << rate;
            EXPECT_LT(std::fabs(samples[heard.end - 1]), 1e-3) << hz << " Hz at " << rate;
            // Up to 500 Hz no edge of the wave itself falls inside a fade.
            if (hz <= 500) {
                // Of the pitches listed only 100 and 400 Hz come here; higher ones may have an
                // edge of the wave within the fade, which is a large step in its own right.
                const auto fade = static_cast<std::size_t>(SpeakerSynth(rate).ramp_samples());
                // Starting one sample early counts the step out of silence as well. It needs a
                // silent sample before the tone, which the start at 10 ms provides.
                EXPECT_LT(waveform::largest_step(samples, heard.first - 1, heard.first + fade), 0.02);
                // The range runs one past the last sounding sample, so the step down into silence
                // is counted too.
                EXPECT_LT(waveform::largest_step(samples, heard.end - fade, heard.end + 1), 0.02);
            }
        }
    }
}

TEST(SpeakerSynth, TheVictoryTuneRendersToItsExactLength) {
    const Played played = play_on_script(victory_tune);
    // The expected sizes below are worked out from this length, so the test ends here when it
    // differs.
    ASSERT_EQ(played.end_ms, 4346);
    for (const int rate : kRates) {
        const auto samples = render_speaker_log(played.log, rate, played.end_ms);
        // 4.346 s is 191658.6 samples at 44.1 kHz, rounded to 191659, and exactly 208608 at 48
        // kHz.
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::lround(4.346 * rate)));
        const auto heard = waveform::sounding(samples);
        EXPECT_EQ(heard.first, 0U);
        // The final stop falls on the end of the log, so no silent sample follows the tune.
        EXPECT_EQ(heard.end, samples.size());
        // Compared by absolute value, so that a deep trough counts as much as a high crest.
        const auto peak = std::max_element(samples.begin(), samples.end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_LT(std::fabs(*peak), 0.5F);
    }
}

// Harmonics above half the sample rate would fold back among the audible ones; for these
// tones the third, fifth, seventh, ninth and eleventh all lie above it for at least one rate.
TEST(SpeakerSynth, HighTonesDoNotFoldBack) {
    for (const int hz : {5000, 10000}) {
        for (const int rate : kRates) {
            const std::vector<SpeakerEvent> log{{0, hz}, {500, 0}};
            const auto samples = render_speaker_log(log, rate, 500);
            // A quarter of a second from 100 ms on, well inside the 500 ms tone, so that neither
            // fade blurs the spectrum.
            const std::span<const float> steady = std::span(samples).subspan(rate / 10, rate / 4);
            const double f0 = PitTimer(hz).frequency();
            const double fundamental = waveform::magnitude_at(steady, rate, f0);
            for (const int harmonic : {3, 5, 7, 9, 11}) {
                const double above = harmonic * f0;
                // A harmonic below half the rate belongs in the wave and is not checked.
                if (above < rate / 2.0) {
                    continue;
                }
                // Sampling shifts a frequency by whole multiples of the rate. The fifth harmonic
                // of 5000 Hz, about 25000 Hz, would appear at |25000 - 44100| = 19100 Hz at 44.1
                // kHz.
                const double folded = std::fabs(above - std::round(above / rate) * rate);
                EXPECT_LT(waveform::magnitude_at(steady, rate, folded), fundamental * 1e-3)
                    << hz << " Hz at " << rate << ": harmonic " << harmonic << " folded to " << folded
                    << " Hz";
            }
        }
    }
}

// With no render between them, the three changes meet at one sample and only the last, 1000 Hz,
// may be heard. A second stop must likewise leave the first one's fade to finish, after which the
// synthesiser is quiet.
TEST(SpeakerSynth, ChangesAtTheSameSampleCountAsTheLastOne) {
    SpeakerSynth synth(48000);
    synth.change(400);
    synth.change(0);
    synth.change(1000);
    std::vector<float> samples(4800);
    synth.render(samples);
    EXPECT_NEAR(waveform::crossing_hz(samples, 48000, 200, 4800), PitTimer(1000).frequency(), 5.0);
    synth.change(0);
    synth.change(0);
    synth.render(samples);
    EXPECT_TRUE(synth.quiet());
}

// The victory tune at volumes 0, 50 and 100: the same samples scaled to that share of the level.
TEST(SpeakerSynth, TheVolumeScalesEverySample) {
    const Played played = play_on_script(victory_tune);
    // Rendered without a volume argument, so the case of volume 1 also checks that the default is
    // the full level.
    const auto full = render_speaker_log(played.log, 48000, played.end_ms);
    for (const float volume : {0.0F, 0.5F, 1.0F}) {
        const auto samples = render_speaker_log(played.log, 48000, played.end_ms, volume);
        ASSERT_EQ(samples.size(), full.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Stops at the first difference; the tune has 208608 samples, and a failure for each
            // would bury the message.
            ASSERT_FLOAT_EQ(samples[i], full[i] * volume) << "volume " << volume << ", sample " << i;
        }
    }
}

// Muted in the middle of a steady tone, the speaker fades out over one fade's length instead of
// stopping dead, which would click.
TEST(SpeakerSynth, AChangeOfVolumeGlidesWithoutAJump) {
    // 4800 samples are 100 ms at 48 kHz, long after the tone's own fade-in.
    constexpr std::size_t kMutedAt = 4800;
    SpeakerSynth loud(48000);
    SpeakerSynth muted(48000);
    std::vector<float> heard(9600);
    std::vector<float> muted_heard(9600);
    for (SpeakerSynth* synth : {&loud, &muted}) {
        synth->change(400);
    }
    loud.render(heard);
    // Up to here both synthesisers have done the same, so the loud one shows what the muted one
    // would have played on.
    muted.render(std::span(muted_heard).first(kMutedAt));
    muted.set_volume(0.0F);
    muted.render(std::span(muted_heard).subspan(kMutedAt));
    const auto fade = static_cast<std::size_t>(loud.ramp_samples());
    // The volume in force at a sample is the muted sample divided by the loud one. It starts at 1
    // and may only fall.
    float share = 1.0F;
    for (std::size_t i = kMutedAt; i < kMutedAt + fade; ++i) {
        // Near zero the quotient says little, so such samples are passed over. A linear glide
        // falls by 1/fade per sample; allowing twice that leaves room for one sample passed over.
        if (std::fabs(heard[i]) > 0.01F) {
            const float now = muted_heard[i] / heard[i];
            EXPECT_LE(now, share) << i;
            EXPECT_GE(now, share - 2.0F / static_cast<float>(fade)) << i;
            share = now;
        }
    }
    // The last sound is the final sample of the fade: no earlier, and nothing after it.
    EXPECT_EQ(waveform::sounding(std::span(muted_heard).subspan(kMutedAt)).end, fade);
}

}  // namespace
}  // namespace crendox
