// The speaker of a real front end, which stamps each change with program time for its speaker sink.
#pragma once

#include "platform/platform.h"
#include "platform/speaker_sink.h"

namespace crendox {

// The speaker of a real front end: each change becomes an event stamped with program time
// and goes to the sink, which synthesises it or drops it.
class TimedSpeaker final : public Speaker {
public:
    TimedSpeaker(const Clock& clock, SpeakerSink& sink) : clock_(clock), sink_(sink) {}

    void switch_off() override { sink_.switch_off(); }

protected:
    void sound(int hz) override { sink_.play({clock_.now_ms(), hz}); }
    void silence() override { sink_.play({clock_.now_ms(), 0}); }

private:
    const Clock& clock_;
    SpeakerSink& sink_;
};

}  // namespace crendox
