// The tables generated at build time from the console's code page 437 map.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace crendox::cp437_tables {

struct ByteOf {
    char32_t code_point;
    std::uint8_t byte;
};

extern const std::array<char32_t, 256> kGlyphs;
// Sorted by code point.
extern const std::span<const ByteOf> kBytes;

}  // namespace crendox::cp437_tables
