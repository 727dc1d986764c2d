// Samples as a WAV file, for crendox-record.
#pragma once

#include <ostream>
#include <span>

namespace crendox {

// Mono samples in [-1, 1] as a 16-bit PCM WAV file.
void write_wav(std::ostream& out, std::span<const float> samples, int sample_rate);

}  // namespace crendox
