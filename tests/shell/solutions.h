#pragma once

#include <string>

#include "testing/solutions_crossing.h"
#include "testing/solutions_towers.h"

namespace crendox {

// The keys that solve a problem once it has been chosen at the menu, down to the key that ends
// its congratulation.
inline std::string solving_keys(int problem) {
    switch (problem) {
        case 1: return std::string(kTravessiaSolution);
        case 2: return std::string(kDivisaoSolution);
        case 3: return " 313131424242 ";
        case 4: return std::string(kHanoiSolution);
        case 5: return std::string(kTransporteSolution);
        default: return "";
    }
}

// The menu digit of a problem followed by the keys that solve it.
inline std::string choose_and_solve(int problem) { return std::to_string(problem) + solving_keys(problem); }

}  // namespace crendox
