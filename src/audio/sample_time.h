// Nanoseconds to samples and back, to the nearest, exact over any run length: for the speaker
// stream's map and for the tests and the bench that check where a sample falls.
#pragma once

#include <cstdint>

namespace crendox {

[[nodiscard]] std::int64_t samples_in_ns(std::int64_t ns, int sample_rate);
[[nodiscard]] std::int64_t ns_in_samples(std::int64_t samples, int sample_rate);

}  // namespace crendox
