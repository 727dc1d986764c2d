// The speaker's stream on SDL's audio devices, for BackgroundAudio: the one place that talks to
// SDL's audio.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/speaker_stream.h"
#include "audio/streaming_card.h"

namespace crendox {

struct SdlAudioLibrary;

// Opens the player's audio, printing nothing: the program's own stream where PipeWire plays the
// desktop's sound, otherwise the default device through SDL's audio subsystem alone (never
// video). The output when one opens, otherwise none and a one-line note saying why, for the
// front end to print once the screen is given back. The note is also set for SDL's dummy driver,
// which plays but is never heard. The libraries are loaded only now, and let go again when no
// device opens. Program time t is heard at program_start + t + the stream's latency.
[[nodiscard]] CardOpening open_audio_output(std::chrono::steady_clock::time_point program_start);

// The speaker's stream on SDL's audio devices: the first one opened by open_audio_output, each
// later one like it, at the same rate and buffer size.
class AudioOutput final : public StreamingCard {
public:
    static constexpr int kWantedRate = 48000;
    // 5.3 ms a buffer: with the margin, a key's click leaves the synthesiser at most 9.3 ms after
    // the key is read (512 frames, 10.7 ms, left it no room within 15 ms for the read itself).
    static constexpr int kWantedFrames = 256;
    // Beyond one device buffer, the time allowed for an event to reach the queue.
    static constexpr std::chrono::milliseconds kMargin{4};

    // Lets what was played be heard, then closes the open device and lets SDL go.
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    AudioOutput(AudioOutput&&) = delete;
    AudioOutput& operator=(AudioOutput&&) = delete;

    bool open() override;
    [[nodiscard]] Closing close() override;
    // A few buffers at most, until what was played has left the synthesiser and the driver.
    void play_out() const override;
    // SDL stays loaded and started: the window's video is still let go after it.
    void stay_loaded() override { stays_loaded_ = true; }
    void set_volume(float volume) override { stream_->set_volume(volume); }

    [[nodiscard]] SpeakerStream& stream() override { return *stream_; }
    [[nodiscard]] int sample_rate() const { return stream_->sample_rate(); }
    [[nodiscard]] int buffer_frames() const { return buffer_frames_; }
    [[nodiscard]] std::int64_t program_ns() const override;

private:
    friend CardOpening open_audio_output(std::chrono::steady_clock::time_point program_start);
    // SDL's audio on the driver the player named, or on SDL's own choice.
    [[nodiscard]] static CardOpening open_on_sdl(std::chrono::steady_clock::time_point program_start);
    AudioOutput(std::chrono::steady_clock::time_point program_start, std::unique_ptr<SdlAudioLibrary> sdl);
    // A paused device fed by this output, or 0; `rate` and `frames` become the device's own.
    [[nodiscard]] std::uint32_t open_device(int& rate, int& frames, int allowed_changes);
    static void feed(void* self, std::uint8_t* bytes, int length);

    std::unique_ptr<SdlAudioLibrary> sdl_;
    std::chrono::steady_clock::time_point program_start_;
    std::unique_ptr<SpeakerStream> stream_;
    std::uint32_t device_ = 0;  // the one playing, 0 when closed
    int buffer_frames_ = kWantedFrames;
    bool stays_loaded_ = false;
};

}  // namespace crendox
