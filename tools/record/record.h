#pragma once

#include <cstdint>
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

// The whole program, fed `keys` (already parsed), until it ends or asks for a key past them.
[[nodiscard]] Recording record_program(std::string_view keys);
// The victory tune alone, with the sound on.
[[nodiscard]] Recording record_victory_tune();

}  // namespace crendox
