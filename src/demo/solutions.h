#pragma once

#include <string_view>

namespace crendox {

inline constexpr int kProblemCount = 5;

// The keys that take problem 1-5, just chosen at the menu, back to the menu along a shortest
// known way: its instruction page, one winning attempt and the key after the tune.
[[nodiscard]] std::string_view solution_keys(int problem);

}  // namespace crendox
