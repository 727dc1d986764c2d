#include "testing/key_scripts.h"

#include <array>

#include "console/language.h"
#include "demo/solutions.h"

namespace crendox {

namespace {

constexpr int kTransporteProblem = 5;

// The 63 moves of the Hanoi solution, without its disc count and its last key.
std::string hanoi_moves() { return std::string(kHanoiSolution.substr(1, kHanoiSolution.size() - 2)); }

std::array<std::vector<std::string>, kProblemCount> make_detours() {
    return {{
        // The mouse alone in the boat leaves the cat with the dog; the mouse with the dog is too heavy.
        {" 1  ", " 13  "},
        // Abandoned at once, or after a key the question ignores; or the sixteenth pour, to and fro.
        {" \x1b", " 70", " " + repeated("1221", 8) + " "},
        // A dog behind a dog; a cat behind a dog.
        {" 11 ", " 12 "},
        // Six or ten discs abandoned; one disc home, too few to pass, and its two keys; the tower
        // of six complete after two wasted moves, and its two keys; the 129th move of six discs
        // back and forth, and its key.
        {"6\x1b", "0\x1b", "112  ", "61221" + hanoi_moves() + "  ", "6" + repeated("1221", 64) + "12 "},
        // Abandoned at once, or after a step of the cursor, a grab and a slide; the 200th slide
        // of one piece up and down, and its key.
        {" \x1b", " PPD D0", " PPD " + repeated("DC", 100) + " "},
    }};
}

}  // namespace

std::string choose_and_solve(int problem) {
    return std::to_string(problem) + std::string(solution_keys(problem));
}

const std::vector<std::string>& detour_keys(int problem) {
    static const std::array<std::vector<std::string>, kProblemCount> kDetours = make_detours();
    return kDetours.at(static_cast<std::size_t>(problem - 1));
}

std::string in_active_language(int problem, std::string_view keys) {
    if (problem == kTransporteProblem && active_language() != kOriginalLanguage) {
        return with_arrows(keys);
    }
    return std::string(keys);
}

std::string repeated(std::string_view keys, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += keys;
    }
    return all;
}

}  // namespace crendox
