// A key script played on the scripted platform and what it leaves, for crendox-record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_buffer.h"
#include "platform/speaker_event.h"

namespace crendox {

// What a scripted run leaves: the speaker's log, the program time it reached, the screen as
// it was then, and how the run ended, in words.
struct Recording {
    std::vector<SpeakerEvent> log;
    std::int64_t end_ms = 0;
    ScreenBuffer screen;
    std::string ending;
};

// Shown the screen and the program time whenever the program is about to block.
using BlockObserver = std::function<void(const ScreenBuffer&, std::int64_t now_ms)>;

// The whole program, fed `keys` (already parsed), until it ends or asks for a key past them.
[[nodiscard]] Recording record_program(std::string_view keys, const BlockObserver& observer = {});
// The victory tune alone, with the sound on.
[[nodiscard]] Recording record_victory_tune(const BlockObserver& observer = {});

}  // namespace crendox
