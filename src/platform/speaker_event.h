#pragma once

#include <cstdint>

namespace crendox {

// A change of the speaker at a moment of program time: a tone of `hz`, or silence when hz is 0.
struct SpeakerEvent {
    std::int64_t time_ms = 0;
    int hz = 0;
    bool operator==(const SpeakerEvent&) const = default;
};

}  // namespace crendox

namespace crendox {

// Where a front end sends the speaker's events: the audio output, or nowhere when there is none.
class SpeakerSink {
public:
    virtual ~SpeakerSink() = default;
    virtual void play(const SpeakerEvent& event) = 0;
    // Nothing more will be played in this run.
    virtual void switch_off() {}

protected:
    SpeakerSink() = default;
};

// Where the speaker's events go when there is no audio output: the timing stays, the sound does not.
class SilentSink final : public SpeakerSink {
public:
    void play(const SpeakerEvent& /*event*/) override {}
};

}  // namespace crendox
