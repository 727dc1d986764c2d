// The shortest known solution of each problem as key scripts: the demo types them, and the tests
// play them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crendox {

inline constexpr int kProblemCount = 5;

// Each script runs from where the menu has called the problem to the key after its victory
// tune: everything that follows the menu digit.
inline constexpr std::string_view kTravessiaSolution = " 2 2 1 12 23 3 22  ";
inline constexpr std::string_view kDivisaoSolution = " 12233123122331 ";
// The winning queue 3 1 3 1 3 1 4 2 4 2 4 2.
inline constexpr std::string_view kConflitoSolution = " 313131424242 ";
// Six discs (the least that passes) from pole 1 to pole 2 in the 63 moves of the classic
// recursion, and the key after the victory tune. The legend page itself takes no key.
inline constexpr std::string_view kHanoiSolution =
    "6"
    "131232132123131232312132131232132123132132312123131232132123131232312132131232312123132132312132131232"
    "132123131232312132131232"
    " ";

// The key of the instruction page, the 83 slides of a shortest solution with the cursor
// letters (D up, C down, O left, P right) and SPACE to grab and release, and the key after
// the victory tune.
inline constexpr std::string_view kTransporteSolution =
    " DPP D CC D D D CC D CO P DOO CC DDP O PP OD CC D CCPP OO DPP C DDP C DO C DDO P OO "
    "P P P OO P CO D CCC D CP OO DPPP C DDD C DO P CO D CCP O DP C DD C C C DD C DO P CO "
    "D CCP O DP C DO D CO PP COO D CP O PP O O O PP O DP C DO P COO D CP O PP O DDPP CC D"
    "DO P OO P COO D CC D D D CC D CO P DO C DDP O CP D CC D CCP OO DPP C DD C DDO PP OOO"
    " PP COO D CP D CCC D CP OO DPP C DDDP CO PP O CP DD CCO P ";

// The scan code of the arrow a board letter stands for (D up, C down, O left, P right): a
// translation's board takes only the arrows, which the keyboard sends as a code 0 and this.
[[nodiscard]] std::optional<std::uint8_t> arrow_scan_code(char board_letter);

// Board keys with each of its letters typed as its arrow.
[[nodiscard]] std::string with_arrows(std::string_view board_keys);

// The keys that take problem 1-5, just chosen at the menu, back to the menu along a shortest
// known way: its instruction page, one winning attempt and the key after the tune.
[[nodiscard]] std::string_view solution_keys(int problem);

}  // namespace crendox
