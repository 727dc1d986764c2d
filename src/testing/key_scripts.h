// Key scripts besides the shortest solutions, for the tests, the soak, the fuzzer and the bench:
// a solution chosen at the menu, the ways an attempt is lost or abandoned, keys typed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "demo/solutions.h"

namespace crendox {

// The menu digit of a problem followed by the keys that solve it, down to the key that ends
// its congratulation.
[[nodiscard]] std::string choose_and_solve(int problem);

// Ways through one attempt of problem 1-5 that is lost or abandoned: each starts where the
// problem starts (its instruction page) and ends where the next attempt starts.
[[nodiscard]] const std::vector<std::string>& detour_keys(int problem);

// Keys of problem 1-5 as the active language takes them: a translation's board takes the
// arrows instead of the original's letters.
[[nodiscard]] std::string in_active_language(int problem, std::string_view keys);

// `keys` typed `times` times over.
[[nodiscard]] std::string repeated(std::string_view keys, int times);

}  // namespace crendox
