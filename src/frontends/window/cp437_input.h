#pragma once

#include <cstdint>
#include <optional>

namespace crendox {

// The code page 437 byte that shows a typed Unicode character, from the console's own map
// (embedded at build time); none for characters the code page cannot show.
[[nodiscard]] std::optional<std::uint8_t> cp437_from_unicode(char32_t code);

}  // namespace crendox
