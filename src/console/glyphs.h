// The code page 437 glyphs the pages draw boxes and blocks with, by name: for the game, and for
// the watch that reads its screens.
#pragma once

#include <cstdint>

namespace crendox::glyph {

inline constexpr std::uint8_t kUpperLeft = 0xDA;
inline constexpr std::uint8_t kUpperRight = 0xBF;
inline constexpr std::uint8_t kLowerLeft = 0xC0;
inline constexpr std::uint8_t kLowerRight = 0xD9;
inline constexpr std::uint8_t kHorizontal = 0xC4;
inline constexpr std::uint8_t kVertical = 0xB3;
inline constexpr std::uint8_t kFullBlock = 0xDB;

}  // namespace crendox::glyph
