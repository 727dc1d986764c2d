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

// A count of `from_rate` a second as the nearest count of `to_rate` a second: whole seconds apart
// from the rest, so that the products stay far inside 64 bits.
std::int64_t rescale(std::int64_t count, std::int64_t from_rate, std::int64_t to_rate) {
    std::int64_t seconds = count / from_rate;
    std::int64_t rest = count % from_rate;
    if (rest < 0) {
        rest += from_rate;
        --seconds;
    }
    return seconds * to_rate + divide_rounding(rest * to_rate, from_rate);
}

}  // namespace

std::int64_t sample_at(std::int64_t time_ms, int sample_rate) {
    return (std::max<std::int64_t>(time_ms, 0) * sample_rate + 500) / 1000;
}

std::int64_t samples_in_ns(std::int64_t ns, int sample_rate) {
    return rescale(ns, kNsPerSecond, sample_rate);
}

std::int64_t ns_in_samples(std::int64_t samples, int sample_rate) {
    return rescale(samples, sample_rate, kNsPerSecond);
}

}  // namespace crendox
