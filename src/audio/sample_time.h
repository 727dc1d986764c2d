// Program time to samples and back, to the nearest, exact over any run length: for the speaker
// stream's map, the offline rendering, and the tests and the bench that check where a sample falls.
#pragma once

#include <cstdint>

namespace crendox {

// The sample at which a moment of program time falls: the nearest one, so whole milliseconds
// never drift against the sample clock.
[[nodiscard]] std::int64_t sample_at(std::int64_t time_ms, int sample_rate);
// Nanoseconds to samples and back, to the nearest.
[[nodiscard]] std::int64_t samples_in_ns(std::int64_t ns, int sample_rate);
[[nodiscard]] std::int64_t ns_in_samples(std::int64_t samples, int sample_rate);

}  // namespace crendox
