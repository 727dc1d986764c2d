// The speaker in real time, between the game's thread and a sound card's: for the audio output,
// the page's worklet, and the tests and bench that stand in for a card.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "audio/speaker_synth.h"
#include "audio/spsc_queue.h"
#include "platform/speaker_event.h"

namespace crendox {

class DeviceTimeline;

// What became of one speaker event on its way through the stream.
struct HeardChange {
    std::int64_t time_ms = 0;  // the event's program time
    int hz = 0;
    std::int64_t heard_at = 0;     // the output sample at which it is heard
    std::int64_t rendered_ns = 0;  // program time at which its callback rendered it
    std::int64_t origin_ns = 0;    // program time of output sample 0 by the map in force
};

// A record of the changes a stream carried out, for measurements and tests: written by the
// audio thread without locks, read once the stream has gone quiet.
class StreamProbe {
public:
    static constexpr std::size_t kCapacity = 1 << 15;

    void record(const HeardChange& change) {
        const std::size_t count = count_.load(std::memory_order_relaxed);
        if (count < kCapacity) {
            changes_[count] = change;
            count_.store(count + 1, std::memory_order_release);
        }
    }
    [[nodiscard]] std::span<const HeardChange> changes() const {
        return std::span(changes_).first(count_.load(std::memory_order_acquire));
    }

private:
    std::array<HeardChange, kCapacity> changes_{};
    std::atomic<std::size_t> count_{0};
};

// The speaker between the game thread and the audio callback: the game pushes events stamped
// with program time, the callback renders each one a fixed latency later on the device's
// sample clock. The callback neither allocates nor locks. One stream outlives the devices that
// play it: a device closed in a silence is followed by another, on the synthesiser's sample count.
class SpeakerStream {
public:
    static constexpr std::size_t kQueueCapacity = 4096;

    SpeakerStream(int sample_rate, std::int64_t latency_samples);
    ~SpeakerStream();
    SpeakerStream(const SpeakerStream&) = delete;
    SpeakerStream& operator=(const SpeakerStream&) = delete;
    SpeakerStream(SpeakerStream&&) = delete;
    SpeakerStream& operator=(SpeakerStream&&) = delete;

    // Game thread: false when the queue is full and the event is lost.
    bool push(const SpeakerEvent& event);
    // Any thread: the loudness from 0 to 1, taken up by the next callback.
    void set_volume(float volume) { volume_.store(volume, std::memory_order_relaxed); }
    // Audio thread: the next samples of the device, asked for at `now_ns` of program time.
    void fill(std::span<float> out, std::int64_t now_ns);

    // Nothing queued and nothing sounding, as of the last callback.
    [[nodiscard]] bool quiet() const;
    // Program time of the last callback that found something sounding or queued.
    [[nodiscard]] std::int64_t last_busy_ns() const { return last_busy_ns_.load(std::memory_order_acquire); }

    // The device's keeper, before it closes the device: stops the callbacks taking events, and
    // true when the stream is quiet, so that what is pushed from now on waits for the next device;
    // false, and nothing held, when something sounds or waits. It waits out a callback under way.
    bool hold_if_quiet();
    // The keeper, with no device playing: the next callback comes from a device opened afresh, so the
    // map of program time is taken anew from it, and events are taken again.
    void begin_device();
    // The keeper, with no device playing and none to come: drops the waiting events.
    void discard_waiting();
    [[nodiscard]] int sample_rate() const { return synth_.sample_rate(); }
    [[nodiscard]] std::int64_t latency_samples() const { return latency_samples_; }
    // Set before the first callback.
    void attach_probe(StreamProbe* probe) { probe_ = probe; }

private:
    // How far an event may find what was rendered past its place and still be heard at once: the
    // map's glide, or a device asking a little early, can bring an event on time just behind.
    static constexpr std::int64_t kJustBehindNs = 2'000'000;

    [[nodiscard]] std::int64_t start_of(const SpeakerEvent& event, std::int64_t now_ns);

    SpscQueue<SpeakerEvent, kQueueCapacity> queue_;
    std::int64_t latency_samples_;
    // A private part, held apart so that the stream's users see none of it.
    std::unique_ptr<DeviceTimeline> timeline_;
    SpeakerSynth synth_;
    // How far behind their places late events are being sounded, so that they keep their spacing.
    std::int64_t slip_ = 0;
    // Where a fresh device's first buffer ends.
    std::int64_t first_buffer_end_ = 0;
    std::atomic<bool> quiet_{true};
    std::atomic<std::int64_t> last_busy_ns_{0};
    // The keeper holds the events back while it closes; `filling_` tells it a callback is under way.
    std::atomic<bool> held_{false};
    std::atomic<bool> filling_{false};
    std::atomic<bool> new_device_{false};
    std::atomic<float> volume_{1.0F};
    StreamProbe* probe_ = nullptr;
};

}  // namespace crendox
