// Where a front end's timed speaker sends its events: the audio output, the page's worklet, or a
// test's recorder.
#pragma once

#include "platform/speaker_event.h"

namespace crendox {

class SpeakerSink {
public:
    virtual ~SpeakerSink() = default;
    virtual void play(const SpeakerEvent& event) = 0;
    // Nothing more will be played in this run.
    virtual void switch_off() {}

protected:
    SpeakerSink() = default;
};

}  // namespace crendox
