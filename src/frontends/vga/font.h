// The VGA text mode's 8x16 font, embedded at build time, for the renderer and the icon.
#pragma once

#include <array>
#include <cstdint>

namespace crendox {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// One glyph of the 8x16 font: a byte per row from the top, the leftmost dot in the highest bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;
using Font = std::array<Glyph, 256>;

// The code page 437 font of the VGA text mode, embedded at build time from the console font.
[[nodiscard]] const Font& vga_font();

}  // namespace crendox
