// The faults the corruption test plants in random playthroughs to prove that the invariant
// watch reports each of them by the rule it belongs to.
#pragma once

#include <random>
#include <span>
#include <string_view>

#include "testing/scripted_platform.h"

namespace crendox {

// What a corruption is handed at the block where it strikes.
struct Tampering {
    ScriptedPlatform& platform;
    std::mt19937& random;
    // A tone the speaker keeps sounding from now on whatever the program asks: such a fault
    // shows only at the next key read.
    int stuck_hz = 0;
};

// One kind of corruption of what the watch looks at, and the rule that must report it.
struct Corruption {
    std::string_view name;
    std::string_view rule;
    // The screens it can strike at, at the first block after a key.
    bool (*scene)(const ScriptedPlatform& platform);
    // Corrupts the screen, the record or the speaker; false when this moment offers nothing to
    // corrupt in this way.
    bool (*strike)(Tampering& tampering);
};

[[nodiscard]] std::span<const Corruption> corruptions();

}  // namespace crendox
