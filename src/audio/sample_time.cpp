#include "audio/sample_time.h"

#include <algorithm>

namespace crendox {

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// a / b rounded to the nearest, for b > 0 and a of either sign.
std::int64_t divide_rounding(std::int64_t a, std::int64_t b) {
    const std::int64_t shifted = a + b / 2;
    std::int64_t quotient = shifted / b;
    if (shifted % b != 0 && shifted < 0) {
        --quotient;
    }
    return quotient;
}

}  // namespace

std::int64_t sample_at(std::int64_t time_ms, int sample_rate) {
    return (std::max<std::int64_t>(time_ms, 0) * sample_rate + 500) / 1000;
}

std::int64_t samples_in_ns(std::int64_t ns, int sample_rate) {
    // Whole seconds apart from the rest, so that the products stay far inside 64 bits.
    std::int64_t seconds = ns / kNsPerSecond;
    std::int64_t rest = ns % kNsPerSecond;
    if (rest < 0) {
        rest += kNsPerSecond;
        --seconds;
    }
    return seconds * sample_rate + divide_rounding(rest * sample_rate, kNsPerSecond);
}

std::int64_t ns_in_samples(std::int64_t samples, int sample_rate) {
    std::int64_t seconds = samples / sample_rate;
    std::int64_t rest = samples % sample_rate;
    if (rest < 0) {
        rest += sample_rate;
        --seconds;
    }
    return seconds * kNsPerSecond + divide_rounding(rest * kNsPerSecond, sample_rate);
}

}  // namespace crendox
