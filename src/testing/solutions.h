#pragma once

#include <string_view>

namespace crendox {

// The keys that take problem 1-5, just chosen at the menu, back to the menu: its instruction
// page, one winning attempt and the key after the tune. Empty for a problem whose whole run
// needs no key.
[[nodiscard]] std::string_view solution_keys(int problem);

}  // namespace crendox
