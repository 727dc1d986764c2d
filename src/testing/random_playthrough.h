// Whole runs planned with random but valid choices, for the soak and the watch's tests.
#pragma once

#include <random>
#include <string>

namespace crendox {

// A whole run planned with random but valid choices: the keys to type, and the progress
// record the run must end with.
struct PlannedPlaythrough {
    std::string keys;
    std::string progress;
    std::string choices;  // the menu digits in the order chosen
};

enum class PlaythroughEnd {
    any,          // the finale after all five, or '0' at some menu on the way
    finale_only,  // every problem chosen, up to the finale
};

// Random answers to the opening questions, keys the dialogs ignore, the problems in a random
// order with re-runs and visits to the locked entry, each problem played through its solution:
// all in the keys of the active language, which the run must be played in.
[[nodiscard]] PlannedPlaythrough plan_random_playthrough(std::mt19937& random,
                                                         PlaythroughEnd end = PlaythroughEnd::any);

}  // namespace crendox
