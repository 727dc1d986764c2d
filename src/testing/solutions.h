#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "demo/solutions.h"

namespace crendox {

// Ways through one attempt of problem 1-5 that is lost or abandoned: each starts where the
// problem starts (its instruction page) and ends where the next attempt starts.
[[nodiscard]] const std::vector<std::string>& detour_keys(int problem);

// `keys` typed `times` times over.
[[nodiscard]] std::string repeated(std::string_view keys, int times);

}  // namespace crendox
