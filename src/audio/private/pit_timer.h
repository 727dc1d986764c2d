// The PC's interval timer as it drives the speaker, for the synthesiser's square wave.
#pragma once

#include <algorithm>
#include <cmath>

namespace crendox {

// The PC's interval timer in square-wave mode as it drives the speaker: a 1,193,182 Hz clock
// divided by a 16-bit count, the output high for half the count and low for the rest (an odd
// count stays high one tick longer).
class PitTimer {
public:
    static constexpr double kInputHz = 1193182.0;
    static constexpr int kSmallestCount = 2;
    static constexpr int kLargestCount = 65535;

    // The count a program loads for a tone of `hz` (above 0): the rounded quotient, held in 16 bits.
    [[nodiscard]] static int count_for(int hz) {
        const long count = std::lround(kInputHz / hz);
        return static_cast<int>(std::clamp<long>(count, kSmallestCount, kLargestCount));
    }

    explicit PitTimer(int hz) : count_(count_for(hz)) {}

    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] double frequency() const { return kInputHz / count_; }
    [[nodiscard]] int high_ticks() const { return (count_ + 1) / 2; }
    [[nodiscard]] int low_ticks() const { return count_ / 2; }

    // How long the output stays high, or low, in samples at `sample_rate`.
    [[nodiscard]] double half_cycle_samples(bool high, int sample_rate) const {
        return static_cast<double>(high ? high_ticks() : low_ticks()) * sample_rate / kInputHz;
    }

private:
    int count_;
};

}  // namespace crendox
