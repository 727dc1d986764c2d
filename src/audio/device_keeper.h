// When the sound card opens and closes, for BackgroundAudio and the tests' kept device.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "audio/sound_card.h"
#include "audio/speaker_stream.h"
#include "platform/speaker_event.h"

namespace crendox {

// Keeps the audio device open only while the speaker has something to play, so that a quiet
// program costs nothing: closed once the speaker has been silent for kSilenceNs, opened again
// by the next event, and closed for good once the player switches the sound off. The game's
// thread only queues events and is told when the keeper must be woken; the keeper's thread
// opens and closes, and hands on the slow part of each close to be run where nobody waits for it.
class DeviceKeeper {
public:
    // Long enough that a run of key clicks keeps the device, short enough that every wait for a
    // key soon costs nothing.
    static constexpr std::int64_t kSilenceNs = 1'500'000'000;

    // The device is open and playing `stream`.
    DeviceKeeper(SoundCard& device, SpeakerStream& stream) : device_(device), stream_(stream) {}

    // Game thread: true when the device is closed and the keeper must be woken to open it.
    [[nodiscard]] bool play(const SpeakerEvent& event);
    // Game thread: the sound is off for the rest of the run; the keeper must be woken to close.
    void switch_off() { switched_off_.store(true); }
    // Game thread: a stop at `now_ms` if a tone is sounding, so that the last one fades out.
    [[nodiscard]] bool stop_sounding(std::int64_t now_ms);

    // What the keeper's thread is to do after tending the device.
    struct Care {
        std::optional<std::int64_t> look_again_ns;  // program time; none: when woken
        SoundCard::Closing closing;                 // the rest of a close, when one began
        bool done = false;                          // switched off and closed: nothing more to do
    };
    // Keeper thread, at program time `now_ns`: when woken, and at the latest when last asked.
    [[nodiscard]] Care tend(std::int64_t now_ns);
    // Keeper thread, as the program ends.
    [[nodiscard]] bool device_open() const { return open_.load(); }
    // Keeper thread, as the program ends: the device stops asking at once; the rest of its close,
    // when it was open, is handed back to be run where the program does not wait for it.
    [[nodiscard]] SoundCard::Closing close_now();

    [[nodiscard]] std::int64_t lost_events() const { return lost_events_; }

private:
    // How soon to look again while a sound plays out after the player switched the sound off.
    static constexpr std::int64_t kPlayingOutNs = 20'000'000;

    [[nodiscard]] Care tend_open(std::int64_t now_ns);
    void reopen(std::int64_t now_ns);

    SoundCard& device_;
    SpeakerStream& stream_;
    // Sequentially consistent with the stream's queue: an event pushed as the device closes either
    // is seen by the keeper before it closes, or sees the device closed and wakes the keeper.
    std::atomic<bool> open_{true};
    std::atomic<bool> switched_off_{false};
    // The game thread's.
    bool sounding_ = false;
    std::int64_t last_event_ms_ = 0;
    std::int64_t lost_events_ = 0;
    std::int64_t opened_at_ns_ = 0;  // the keeper thread's
};

}  // namespace crendox
