/*
 * Writes a 44-byte header and then the samples, two bytes each. The output is never rewound, so
 * the sizes in the header are worked out from the sample count first.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace crendox {

namespace {

void put(std::ostream& out, std::string_view tag) {
    out.write(tag.data(), static_cast<std::streamsize>(tag.size()));
}

// WAV numbers are little-endian whatever the machine.
void put(std::ostream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

}  // namespace

void write_wav(std::ostream& out, std::span<const float> samples, int sample_rate) {
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
    const auto rate = static_cast<std::uint32_t>(sample_rate);
    put(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the data. For 100
    // samples that is 36 + 200 = 236.
    put(out, 36 + data_bytes, 4);
    put(out, "WAVEfmt ");
    put(out, 16, 4);  // the size of the format chunk
    put(out, 1, 2);   // PCM
    put(out, 1, 2);   // mono
    put(out, rate, 4);
    put(out, rate * kBytesPerSample, 4);
    put(out, kBytesPerSample, 2);
    put(out, 16, 2);  // bits per sample
    put(out, "data");
    put(out, data_bytes, 4);
    for (const float sample : samples) {
        // Clamped first so that louder samples flatten at the limit instead of wrapping round; 1.0
        // becomes 32767 and -1.0 becomes -32767.
        const long level = std::lround(std::clamp(sample, -1.0F, 1.0F) * 32767.0F);
        put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(level)) & 0xFFFFU, 2);
    }
}

}  // namespace crendox
