/*
 * Runs a program or the tune on a ScriptedPlatform that lives for one call, then gathers its log,
 * time and screen into a Recording. The observer has to be attached before the run starts, or it
 * misses the first blocks.
 */
#include "record.h"

#include "console/sound.h"
#include "testing/playthrough.h"

namespace crendox {

namespace {

// A scripted run never waits for real, but a program that never asks for a key would never end.
constexpr std::int64_t kLongestRunMs = 4LL * 60 * 60 * 1000;

Recording recording_of(const ScriptedPlatform& platform, std::string ending) {
    return {platform.speaker_log(), platform.now_ms(), platform.buffer(), std::move(ending)};
}

void watch(ScriptedPlatform& platform, const BlockObserver& observer) {
    if (observer) {
        // Both references stay good for the run: the platform is a local of the calling function
        // and the observer belongs to that function's caller.
        platform.on_block([&platform, &observer] { observer(platform.buffer(), platform.now_ms()); });
    }
}

}  // namespace

Recording record_program(std::string_view keys, const BlockObserver& observer) {
    ScriptedPlatform platform(keys);
    platform.set_time_limit_ms(kLongestRunMs);
    watch(platform, observer);
    try {
        const RunOutcome outcome = run_scripted(platform);
        return recording_of(
            platform, outcome.ended ? "the program ended with exit code " + std::to_string(outcome.exit_code)
                                    : "the program waits for a key past the script");
    } catch (const TimeLimitReached&) {
        // Reaching the limit still yields a recording, with what the platform holds at that point.
        return recording_of(platform, "the run was cut at four hours of program time");
    }
}

Recording record_victory_tune(const BlockObserver& observer) {
    ScriptedPlatform platform;
    platform.attach();
    watch(platform, observer);
    victory_tune();
    return recording_of(platform, "the victory tune is over");
}

}  // namespace crendox
