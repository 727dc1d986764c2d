// The PC speaker as samples, for the speaker stream, the recorder's rendering and the bench.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace crendox {

class BandLimitedSteps;
class SquareWave;

// The PC speaker as samples: the timer's square wave, band-limited, with a DC blocker and a
// short fade at every start and stop so that no tone pops.
//
// A change takes effect where the synthesiser stands when it is given, and is heard exactly
// delay() samples later: a tone started at sample p and stopped at sample q sounds on exactly
// the samples p + delay() to q + delay() - 1, its fades inside that span.
class SpeakerSynth {
public:
    // The peak of a steady tone, well below clipping.
    static constexpr float kLevel = 0.25F;
    static constexpr double kDcBlockerHz = 10.0;

    explicit SpeakerSynth(int sample_rate);
    ~SpeakerSynth();
    SpeakerSynth(const SpeakerSynth&) = delete;
    SpeakerSynth& operator=(const SpeakerSynth&) = delete;
    SpeakerSynth(SpeakerSynth&&) = delete;
    SpeakerSynth& operator=(SpeakerSynth&&) = delete;

    [[nodiscard]] int sample_rate() const { return sample_rate_; }
    [[nodiscard]] int ramp_samples() const { return ramp_; }
    [[nodiscard]] int delay() const { return delay_; }
    // Samples rendered so far.
    [[nodiscard]] std::int64_t position() const { return position_; }
    // Nothing sounds now and nothing will until the next change.
    [[nodiscard]] bool quiet() const;

    // A tone of `hz` (anything above 0; the timer holds it in its 16-bit range), or 0 to stop.
    void change(int hz);
    // The loudness, from 0 (silent) to 1 (the full level); a change glides over one fade's length,
    // so that muting in the middle of a tone does not click.
    void set_volume(float volume) { volume_wanted_ = std::clamp(volume, 0.0F, 1.0F); }
    void render(std::span<float> out);

private:
    struct Change {
        std::int64_t at;
        int hz;
    };
    static constexpr std::size_t kMostPending = 64;
    static constexpr std::size_t kGainDelaySize = 32;

    float next_sample();
    void apply_due_changes();
    void apply(int hz);
    [[nodiscard]] float gain() const;
    [[nodiscard]] std::int64_t next_stop() const;

    int sample_rate_;
    int ramp_;
    int delay_;
    double dc_pole_;
    // The private parts of the sound, held apart so that users of the synthesiser see none of them.
    std::unique_ptr<SquareWave> wave_;
    std::unique_ptr<BandLimitedSteps> steps_;
    std::array<Change, kMostPending> pending_{};
    std::size_t pending_first_ = 0;
    std::size_t pending_count_ = 0;
    std::array<float, kGainDelaySize> gain_delay_{};
    std::int64_t position_ = 0;
    std::int64_t tone_began_ = 0;
    std::int64_t silent_from_ = 0;
    float dc_in_ = 0.0F;
    float dc_out_ = 0.0F;
    float volume_ = 1.0F;
    float volume_wanted_ = 1.0F;
};

}  // namespace crendox
