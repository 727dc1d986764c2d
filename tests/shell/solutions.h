#pragma once

#include <string>

#include "testing/solutions.h"

namespace crendox {

// The menu digit of a problem followed by the keys that solve it, down to the key that ends
// its congratulation.
inline std::string choose_and_solve(int problem) {
    return std::to_string(problem) + std::string(solution_keys(problem));
}

}  // namespace crendox
