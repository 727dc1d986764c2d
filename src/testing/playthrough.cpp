/*
 * Turns running out of keys into an outcome; any other exception reaches the caller.
 */
#include "testing/playthrough.h"

#include "shell/program.h"

namespace crendox {

RunOutcome run_scripted(ScriptedPlatform& platform) {
    platform.attach();
    try {
        return {true, run_crendox()};
    } catch (const ScriptExhausted&) {
        return {false, -1};
    }
}

}  // namespace crendox
