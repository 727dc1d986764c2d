// Level changes as band-limited steps, for the synthesiser's square wave.
#pragma once

#include <array>
#include <cstddef>

namespace crendox {

// A signal made of level changes, each placed at its fractional time as a band-limited step
// (an integrated windowed sinc), so edges far above the audible range do not fold back into
// it. The output is the signal delayed by kHalfWidth samples.
class BandLimitedSteps {
public:
    static constexpr int kHalfWidth = 16;
    static constexpr int kPhases = 128;
    // The cutoff of the step's low-pass, as a fraction of the sample rate.
    static constexpr double kCutoff = 0.43;

    BandLimitedSteps();

    // The value of the current sample; then moves on one sample.
    float take();
    // A change of `step` at `offset` in [0, 1) after the start of the sample just taken.
    void add(double offset, double step);

private:
    static constexpr std::size_t kRingSize = 64;
    static_assert(kRingSize > 2 * static_cast<std::size_t>(kHalfWidth));

    std::array<float, kRingSize> ring_{};
    std::size_t next_ = 0;
    double settled_ = 0.0;
};

}  // namespace crendox
