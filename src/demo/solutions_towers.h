#pragma once

#include <string_view>

// Key scripts that solve the two towers problems, from the moment the menu has called them
// until they return to it; whole-run tests chain them after the menu choice.
namespace crendox {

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

}  // namespace crendox
