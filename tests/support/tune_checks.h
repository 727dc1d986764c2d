// Where the victory tune stands in a run's speaker log, for the tests of the problems it ends.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "console/sound.h"
#include "platform/speaker_event.h"
#include "testing/scripted_platform.h"

namespace crendox::support {

// The index in `log` at which the whole victory tune begins, with `after` more events behind it
// (such as the prompt beep of the last key and its end); nothing, and a failure, where it does not.
inline std::optional<std::size_t> victory_tune_start(const std::vector<SpeakerEvent>& log,
                                                     std::size_t after) {
    ScriptedPlatform alone;
    alone.attach();
    victory_tune();
    const std::vector<SpeakerEvent>& tune = alone.speaker_log();
    if (log.size() < tune.size() + after) {
        ADD_FAILURE() << "the log holds " << log.size() << " events, too few for the tune's " << tune.size();
        return std::nullopt;
    }
    const std::size_t start = log.size() - after - tune.size();
    for (std::size_t i = 0; i < tune.size(); ++i) {
        const SpeakerEvent expected{log[start].time_ms + tune[i].time_ms, tune[i].hz};
        if (log[start + i] != expected) {
            ADD_FAILURE() << "the tune's event " << i << " is " << log[start + i].hz << " Hz at "
                          << log[start + i].time_ms << " ms, not " << expected.hz << " Hz at "
                          << expected.time_ms;
            return std::nullopt;
        }
    }
    return start;
}

}  // namespace crendox::support
