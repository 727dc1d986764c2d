// Whole runs of the program on the scripted platform, for the tests, the soak, the fuzzer and the
// recorder.
#pragma once

#include <string_view>

#include "testing/scripted_platform.h"

namespace crendox {

// Keys that take a run from the start to the first menu: yes to sound, yes to colour, and a
// key for the end of the title sequence.
inline constexpr std::string_view kToFirstMenu = "SS ";

struct RunOutcome {
    bool ended = false;  // the program returned; otherwise the script ran out of keys
    int exit_code = -1;
};

// Runs the whole program on `platform` (attached first) until it ends or its keys run out.
RunOutcome run_scripted(ScriptedPlatform& platform);

}  // namespace crendox
