// Readers of rendered samples (where the sound starts and ends, its pitch), for the audio tests.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <numbers>
#include <span>
#include <vector>

#include "platform/speaker_event.h"
#include "testing/scripted_platform.h"

namespace crendox::waveform {

// The samples from the first sounding one to just after the last.
struct Sounding {
    std::size_t first = 0;
    std::size_t end = 0;
};

inline Sounding sounding(std::span<const float> samples) {
    Sounding found;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0.0F) {
            if (found.end == 0) {
                found.first = i;
            }
            found.end = i + 1;
        }
    }
    return found;
}

// The frequency from the rising zero crossings between two samples, each placed between its
// two samples by linear interpolation.
inline double crossing_hz(std::span<const float> samples, int sample_rate, std::size_t from, std::size_t to) {
    double first = -1.0;
    double last = -1.0;
    int periods = -1;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0.0F && samples[i] >= 0.0F) {
            const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++periods;
        }
    }
    return periods < 1 ? 0.0 : periods * sample_rate / (last - first);
}

// The magnitude of one frequency in a stretch of samples under a Hann window.
inline double magnitude_at(std::span<const float> samples, int sample_rate, double hz) {
    std::complex<double> sum = 0.0;
    const auto n = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i);
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / n);
        sum += samples[i] * hann * std::polar(1.0, -2.0 * std::numbers::pi * hz * t / sample_rate);
    }
    return std::abs(sum);
}

inline double largest_step(std::span<const float> samples, std::size_t from, std::size_t to) {
    double largest = 0.0;
    for (std::size_t i = from + 1; i < to; ++i) {
        largest = std::max(largest, static_cast<double>(std::fabs(samples[i] - samples[i - 1])));
    }
    return largest;
}

// What the speaker did while `play` ran on a scripted platform, and when it ended.
struct Played {
    std::vector<SpeakerEvent> log;
    std::int64_t end_ms = 0;
};

inline Played play_on_script(const std::function<void()>& play) {
    ScriptedPlatform platform;
    platform.attach();
    play();
    return {platform.speaker_log(), platform.now_ms()};
}

}  // namespace crendox::waveform
