#include "testing/solutions.h"

#include <array>
#include <stdexcept>
#include <string>

#include "testing/solutions_crossing.h"
#include "testing/solutions_towers.h"

namespace crendox {

namespace {

using namespace std::string_view_literals;

// The mouse alone in the boat leaves the cat with the dog; the mouse with the dog is too heavy.
constexpr std::array kTravessiaDetours{" 1  "sv, " 13  "sv};
// Abandoned at once, or after a key the question ignores; or sixteen pours to and fro.
constexpr std::array kDivisaoDetours{" \x1b"sv, " 70"sv, " 12211221122112211221122112211221 "sv};
// A dog behind a dog; a cat behind a dog.
constexpr std::array kConflitoDetours{" 11 "sv, " 12 "sv};
// Six discs abandoned; one disc moved home, too few to pass, with its two keys.
constexpr std::array kHanoiDetours{"6\x1b"sv, "0\x1b"sv, "112  "sv};
// Abandoned at once, or after a step of the cursor, a grab and a slide.
constexpr std::array kTransporteDetours{" \x1b"sv, " PPD D0"sv};

// Conflito's instruction page key, the winning queue 3 1 3 1 3 1 4 2 4 2 4 2, the key after the tune.
constexpr std::string_view kConflitoSolution = " 313131424242 ";

}  // namespace

std::string_view solution_keys(int problem) {
    static constexpr std::array<std::string_view, 5> kSolutions{
        kTravessiaSolution, kDivisaoSolution, kConflitoSolution, kHanoiSolution, kTransporteSolution};
    if (problem < 1 || problem > static_cast<int>(kSolutions.size())) {
        throw std::out_of_range("there is no problem " + std::to_string(problem));
    }
    return kSolutions[static_cast<std::size_t>(problem - 1)];
}

std::span<const std::string_view> detour_keys(int problem) {
    switch (problem) {
        case 1: return kTravessiaDetours;
        case 2: return kDivisaoDetours;
        case 3: return kConflitoDetours;
        case 4: return kHanoiDetours;
        case 5: return kTransporteDetours;
        default: throw std::out_of_range("there is no problem " + std::to_string(problem));
    }
}

}  // namespace crendox
