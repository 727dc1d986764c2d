#include "audio/private/band_limited_steps.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace crendox {

namespace {

constexpr int kTaps = 2 * BandLimitedSteps::kHalfWidth;

// row[p][j]: the band-limited step minus the ideal one, for a step at offset p / kPhases,
// at the j-th sample after it; rows run to kPhases so that offsets can be interpolated.
struct StepTable {
    std::array<std::array<float, kTaps>, BandLimitedSteps::kPhases + 1> row{};
};

double windowed_sinc(double t) {
    constexpr double kPi = std::numbers::pi;
    constexpr double kZ = BandLimitedSteps::kHalfWidth;
    const double x = 2.0 * BandLimitedSteps::kCutoff * t;
    const double sinc = (x == 0.0) ? 1.0 : std::sin(kPi * x) / (kPi * x);
    const double blackman = 0.42 + 0.5 * std::cos(kPi * t / kZ) + 0.08 * std::cos(2.0 * kPi * t / kZ);
    return sinc * blackman;
}

StepTable make_step_table() {
    constexpr int kPhases = BandLimitedSteps::kPhases;
    constexpr int kFine = 16;
    constexpr int kGrid = kTaps * kPhases;
    constexpr double kZ = BandLimitedSteps::kHalfWidth;
    // The running integral of the kernel on a grid of 1 / kPhases samples, from -kZ to kZ.
    std::vector<double> integral(kGrid + 1, 0.0);
    const double h = 1.0 / (kPhases * kFine);
    for (int g = 0; g < kGrid; ++g) {
        double sum = 0.0;
        for (int f = 0; f < kFine; ++f) {
            const double t = -kZ + (g * kFine + f + 0.5) * h;
            sum += windowed_sinc(t) * h;
        }
        integral[g + 1] = integral[g] + sum;
    }
    StepTable table;
    for (int p = 0; p <= kPhases; ++p) {
        for (int j = 1; j <= kTaps; ++j) {
            // The sample j after a step at offset p / kPhases sits at j - p / kPhases from it,
            // which the kZ samples of delay place at grid point (j - kZ - p / kPhases + kZ) * kPhases.
            const int g = j * kPhases - p;
            table.row[p][j - 1] = static_cast<float>(integral[g] / integral[kGrid] - 1.0);
        }
    }
    return table;
}

const StepTable& step_table() {
    static const StepTable table = make_step_table();
    return table;
}

}  // namespace

BandLimitedSteps::BandLimitedSteps() { (void)step_table(); }

float BandLimitedSteps::take() {
    float& slot = ring_[next_];
    const auto value = static_cast<float>(settled_ + slot);
    slot = 0.0F;
    next_ = (next_ + 1) % kRingSize;
    return value;
}

void BandLimitedSteps::add(double offset, double step) {
    const double phase = offset * kPhases;
    const int p = std::min(static_cast<int>(phase), kPhases - 1);
    const auto weight = static_cast<float>(phase - p);
    const auto& lower = step_table().row[p];
    const auto& upper = step_table().row[p + 1];
    const auto size = static_cast<float>(step);
    for (std::size_t j = 0; j < kTaps; ++j) {
        const float residual = lower[j] + weight * (upper[j] - lower[j]);
        ring_[(next_ + j) % kRingSize] += size * residual;
    }
    settled_ += step;
}

}  // namespace crendox
