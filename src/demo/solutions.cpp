#include "demo/solutions.h"

#include <array>
#include <stdexcept>
#include <string>

namespace crendox {

std::string_view solution_keys(int problem) {
    static constexpr std::array<std::string_view, kProblemCount> kSolutions{
        kTravessiaSolution, kDivisaoSolution, kConflitoSolution, kHanoiSolution, kTransporteSolution};
    if (problem < 1 || problem > kProblemCount) {
        throw std::out_of_range("there is no problem " + std::to_string(problem));
    }
    return kSolutions[static_cast<std::size_t>(problem - 1)];
}

}  // namespace crendox
