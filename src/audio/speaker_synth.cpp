#include "audio/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "audio/private/band_limited_steps.h"
#include "audio/private/square_wave.h"

namespace crendox {

namespace {
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
}

SpeakerSynth::SpeakerSynth(int sample_rate)
    : sample_rate_(sample_rate),
      ramp_(std::max(1, sample_rate / 1000)),
      delay_(ramp_ + BandLimitedSteps::kHalfWidth),
      dc_pole_(std::exp(-2.0 * std::numbers::pi * kDcBlockerHz / sample_rate)),
      wave_(std::make_unique<SquareWave>(sample_rate)),
      steps_(std::make_unique<BandLimitedSteps>()) {
    static_assert(kGainDelaySize > BandLimitedSteps::kHalfWidth);
}

SpeakerSynth::~SpeakerSynth() = default;

bool SpeakerSynth::quiet() const {
    return !wave_->running() && pending_count_ == 0 && position_ >= silent_from_;
}

// A change is carried out one fade-length later than it is given, so that a stop is known
// early enough for its fade to end exactly on it.
void SpeakerSynth::change(int hz) {
    const std::int64_t at = position_ + ramp_;
    if (pending_count_ > 0) {
        Change& last = pending_[(pending_first_ + pending_count_ - 1) % kMostPending];
        if (last.at == at || pending_count_ == kMostPending) {
            last.hz = hz;
            return;
        }
    }
    pending_[(pending_first_ + pending_count_) % kMostPending] = {at, hz};
    ++pending_count_;
}

void SpeakerSynth::render(std::span<float> out) {
    for (float& sample : out) {
        sample = next_sample();
    }
}

float SpeakerSynth::next_sample() {
    const float wave = steps_->take();
    apply_due_changes();
    wave_->advance([this](double offset, double step) { steps_->add(offset, step); });

    // The gain is delayed as the band-limited steps are, so that both line up.
    float& delayed = gain_delay_[position_ % kGainDelaySize];
    const float gain_then =
        gain_delay_[(position_ + kGainDelaySize - BandLimitedSteps::kHalfWidth) % kGainDelaySize];
    delayed = gain();
    ++position_;

    dc_out_ = wave - dc_in_ + static_cast<float>(dc_pole_) * dc_out_;
    dc_in_ = wave;
    const float glide = 1.0F / static_cast<float>(ramp_);
    volume_ += std::clamp(volume_wanted_ - volume_, -glide, glide);
    return dc_out_ * gain_then * kLevel * volume_;
}

void SpeakerSynth::apply_due_changes() {
    while (pending_count_ > 0 && pending_[pending_first_].at <= position_) {
        const int hz = pending_[pending_first_].hz;
        pending_first_ = (pending_first_ + 1) % kMostPending;
        --pending_count_;
        apply(hz);
    }
}

void SpeakerSynth::apply(int hz) {
    if (hz <= 0) {
        if (wave_->running()) {
            steps_->add(0.0, -wave_->level());
            wave_->stop();
            silent_from_ = position_ + BandLimitedSteps::kHalfWidth;
        }
    } else if (wave_->running()) {
        wave_->retune(hz);
    } else {
        wave_->start(hz);
        steps_->add(0.0, wave_->level());
        tone_began_ = position_;
    }
}

// The fades: up over the first ramp samples of a tone, down over the last ramp samples
// before its stop, shaped as a smoothstep; evaluated at the middle of each sample so that the
// two are mirror images.
float SpeakerSynth::gain() const {
    if (!wave_->running()) {
        return 0.0F;
    }
    const double up = (static_cast<double>(position_ - tone_began_) + 0.5) / ramp_;
    const std::int64_t stop = next_stop();
    const double down = stop == kNever ? 1.0 : (static_cast<double>(stop - position_) - 0.5) / ramp_;
    const double g = std::clamp(std::min(up, down), 0.0, 1.0);
    return static_cast<float>(g * g * (3.0 - 2.0 * g));
}

std::int64_t SpeakerSynth::next_stop() const {
    for (std::size_t i = 0; i < pending_count_; ++i) {
        const Change& pending = pending_[(pending_first_ + i) % kMostPending];
        if (pending.hz <= 0) {
            return pending.at;
        }
    }
    return kNever;
}

}  // namespace crendox
