#pragma once

#include <string_view>

namespace crendox {

// The keys that solve the river crossing and the whisky pouring, from the key of the instruction
// page to the key after the victory tune: everything that follows the menu digit.
inline constexpr std::string_view kTravessiaSolution = " 2 2 1 12 23 3 22  ";
inline constexpr std::string_view kDivisaoSolution = " 12233123122331 ";

}  // namespace crendox
