#pragma once

#include <cstdint>
#include <optional>

namespace crendox {

// The Unicode glyph a PC text screen shows for a code page 437 byte; 0 shows as a blank.
[[nodiscard]] char32_t cp437_glyph(std::uint8_t byte);

// The code page 437 byte for a typed character: its own glyph, or the console table's stand-in
// (an 'a' for an 'a' with tilde); none when the code page has nothing close.
[[nodiscard]] std::optional<std::uint8_t> cp437_byte(char32_t code_point);

}  // namespace crendox
