#pragma once

#include <string>

#include "testing/solutions_crossing.h"

namespace crendox {

// The keys that solve a problem once it has been chosen at the menu, down to the key that ends
// its congratulation. A problem that is still a stub returns at once and needs none.
inline std::string solving_keys(int problem) {
    switch (problem) {
        case 1: return std::string(kTravessiaSolution);
        case 2: return std::string(kDivisaoSolution);
        case 3: return " 313131424242 ";
        default: return "";
    }
}

// The menu digit of a problem followed by the keys that solve it.
inline std::string choose_and_solve(int problem) { return std::to_string(problem) + solving_keys(problem); }

}  // namespace crendox
