#include "demo/solutions.h"

#include <array>
#include <stdexcept>
#include <string>

#include "demo/solutions_crossing.h"
#include "demo/solutions_towers.h"

namespace crendox {

namespace {

// Conflito's instruction page key, the winning queue 3 1 3 1 3 1 4 2 4 2 4 2, the key after the tune.
constexpr std::string_view kConflitoSolution = " 313131424242 ";

}  // namespace

std::string_view solution_keys(int problem) {
    static constexpr std::array<std::string_view, kProblemCount> kSolutions{
        kTravessiaSolution, kDivisaoSolution, kConflitoSolution, kHanoiSolution, kTransporteSolution};
    if (problem < 1 || problem > kProblemCount) {
        throw std::out_of_range("there is no problem " + std::to_string(problem));
    }
    return kSolutions[static_cast<std::size_t>(problem - 1)];
}

}  // namespace crendox
