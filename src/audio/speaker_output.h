#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/sound_card.h"
#include "audio/speaker_stream.h"

namespace crendox {

// An audio device with the speaker's stream it plays, as the background audio keeps it.
class SpeakerOutput : public SoundCard {
public:
    [[nodiscard]] virtual SpeakerStream& stream() = 0;
    // Program time now, on the clock the events are stamped with.
    [[nodiscard]] virtual std::int64_t program_ns() const = 0;
    // The loudness from 0 (silent) to 1 (the full level).
    virtual void set_volume(float volume) = 0;
    // Waits, briefly, until what was played has been heard.
    virtual void play_out() const = 0;
    // As the program leaves while a close may still run: the audio system stays as it is for the
    // process's end, as other users of it must not see it torn down under them.
    virtual void stay_loaded() = 0;
};

// The output that opened, or none and a one-line note saying why.
struct SpeakerOpening {
    std::unique_ptr<SpeakerOutput> output;
    std::string note;
};
using SpeakerOpener = std::function<SpeakerOpening()>;

}  // namespace crendox
