// Code page 437 to Unicode and back, for the front ends that show text or read typed letters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crendox {

// The Unicode glyph a PC text screen shows for a code page 437 byte; 0 shows as a blank.
[[nodiscard]] char32_t cp437_glyph(std::uint8_t byte);

// Code page 437 text as the UTF-8 of the glyphs a PC screen shows for it.
[[nodiscard]] std::string cp437_to_utf8(std::string_view bytes);

// The code page 437 byte for a typed character: its own glyph, or the console table's stand-in
// (an 'a' for an 'a' with tilde); none when the code page has nothing close.
[[nodiscard]] std::optional<std::uint8_t> cp437_byte(char32_t code_point);

}  // namespace crendox
