// A stand-in sound card on the real clock, with the speaker stream it plays: for the bench's
// key-to-sound figures in the terminal.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "audio/speaker_stream.h"
#include "platform/speaker_sink.h"

namespace crendox::bench {

// It takes the stream's buffers of the size and rate the audio output asks for, on exact deadlines
// from its own thread as a sound card asks for them, with the audio output's fixed latency; it
// notes when each buffer left the synthesiser.
class RealTimeCard final : public SpeakerSink {
public:
    static constexpr int kRate = AudioOutput::kWantedRate;
    static constexpr int kFrames = AudioOutput::kWantedFrames;

    explicit RealTimeCard(std::chrono::steady_clock::time_point program_start);
    ~RealTimeCard() override;
    RealTimeCard(const RealTimeCard&) = delete;
    RealTimeCard& operator=(const RealTimeCard&) = delete;
    RealTimeCard(RealTimeCard&&) = delete;
    RealTimeCard& operator=(RealTimeCard&&) = delete;

    void play(const SpeakerEvent& event) override { stream_.push(event); }

    // Lets everything played be rendered, then stops the device thread.
    void finish();
    [[nodiscard]] std::span<const HeardChange> changes() const { return probe_->changes(); }
    // The monotonic time at which the buffer holding output sample `sample` left the synthesiser.
    [[nodiscard]] std::int64_t left_at_ns(std::int64_t sample) const;
    // The monotonic time at which output sample `sample` is due at the device, by the stream's map.
    [[nodiscard]] std::int64_t due_at_ns(const HeardChange& change) const;
    [[nodiscard]] double latency_ms() const;

private:
    void run();

    std::int64_t program_start_ns_;
    std::unique_ptr<StreamProbe> probe_;
    SpeakerStream stream_;
    std::vector<std::int64_t> left_ns_;  // by buffer number
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace crendox::bench
