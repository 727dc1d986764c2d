#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace crendox {

// The keys that take problem 1-5, just chosen at the menu, back to the menu: its instruction
// page, one winning attempt and the key after the tune. Empty for a problem whose whole run
// needs no key.
[[nodiscard]] std::string_view solution_keys(int problem);

// Ways through one attempt of problem 1-5 that is lost or abandoned: each starts where the
// problem starts (its instruction page) and ends where the next attempt starts.
[[nodiscard]] const std::vector<std::string>& detour_keys(int problem);

// `keys` typed `times` times over.
[[nodiscard]] std::string repeated(std::string_view keys, int times);

}  // namespace crendox
