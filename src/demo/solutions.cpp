/*
 * Picks a problem's key script by its menu number and turns board letters into the arrow codes a
 * keyboard sends.
 */
#include "demo/solutions.h"

#include <array>
#include <stdexcept>
#include <string>

namespace crendox {

// Letters and results overlap: 'C' gives 'P', while 'P' itself gives 'M', so a key must be
// converted only once.
std::optional<std::uint8_t> arrow_scan_code(char board_letter) {
    switch (board_letter) {
        case 'D': return 'H';
        case 'C': return 'P';
        case 'O': return 'K';
        case 'P': return 'M';
        default: return std::nullopt;
    }
}

// "DP " becomes five characters: 0, 'H', 0, 'M' and the space. The zeros are part of the string,
// so its length must be used, not a terminator.
std::string with_arrows(std::string_view board_keys) {
    std::string keys;
    for (const char key : board_keys) {
        const std::optional<std::uint8_t> scan = arrow_scan_code(key);
        if (scan) {
            keys += '\0';
            keys += static_cast<char>(*scan);
        } else {
            keys += key;
        }
    }
    return keys;
}

// The scripts stand in menu order, so problem 1 is at index 0; 0 or 6 throws.
std::string_view solution_keys(int problem) {
    static constexpr std::array<std::string_view, kProblemCount> kSolutions{
        kTravessiaSolution, kDivisaoSolution, kConflitoSolution, kHanoiSolution, kTransporteSolution};
    if (problem < 1 || problem > kProblemCount) {
        throw std::out_of_range("there is no problem " + std::to_string(problem));
    }
    return kSolutions[static_cast<std::size_t>(problem - 1)];
}

}  // namespace crendox
