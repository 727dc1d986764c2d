// A sound card with the speaker stream it plays, as BackgroundAudio opens and keeps it: SDL's
// AudioOutput, or a test's stand-in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/sound_card.h"
#include "audio/speaker_stream.h"

namespace crendox {

class StreamingCard : public SoundCard {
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

// The card that opened, or none and a one-line note saying why.
struct CardOpening {
    std::unique_ptr<StreamingCard> card;
    std::string note;
};
using CardOpener = std::function<CardOpening()>;

}  // namespace crendox
