#include "audio/audio_output.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <thread>

namespace crendox {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Sends stderr to /dev/null while the audio libraries start, as some of them print
// diagnostics of their own that would land over the screen.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null =
            open("/dev/null", O_WRONLY | O_CLOEXEC);  // NOLINT(cppcoreguidelines-pro-type-vararg)
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    QuietStderr(QuietStderr&&) = delete;
    QuietStderr& operator=(QuietStderr&&) = delete;

private:
    int saved_;
};

AudioOpening silent(std::string_view why) {
    return {std::make_unique<SilentSink>(), "no sound: " + std::string(why) + ": " + SDL_GetError(), nullptr};
}

std::string driver_note() {
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string_view name = driver == nullptr ? "" : driver;
    if (name == "dummy") {
        return "no sound: SDL's dummy audio driver is in use";
    }
    if (name == "disk") {
        return "sound goes to a file: SDL's disk audio driver is in use";
    }
    return {};
}

void quit_audio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

}  // namespace

AudioOpening open_audio_output(std::chrono::steady_clock::time_point program_start) {
    const QuietStderr quiet;
    // The front ends catch the break key and SIGTERM themselves.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "crendox");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return silent("the audio system did not start");
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput(program_start));
    SDL_AudioSpec wanted{};
    wanted.freq = AudioOutput::kWantedRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = AudioOutput::kWantedFrames;
    wanted.callback = &AudioOutput::feed;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        AudioOpening none = silent("no audio device opened");
        quit_audio();
        return none;
    }
    output->device_ = device;
    output->buffer_frames_ = obtained.samples;
    const std::int64_t margin = samples_in_ns(nanoseconds(AudioOutput::kMargin).count(), obtained.freq);
    output->stream_ = std::make_unique<SpeakerStream>(obtained.freq, obtained.samples + margin);
    SDL_PauseAudioDevice(device, 0);
    AudioOutput* const device_output = output.get();
    return {std::move(output), driver_note(), device_output};
}

AudioOutput::~AudioOutput() {
    if (device_ == 0) {
        return;
    }
    if (sounding_) {
        play({std::max(program_ns() / 1'000'000, last_event_ms_), 0});
    }
    if (played_) {
        const nanoseconds buffer(ns_in_samples(buffer_frames_, sample_rate()));
        wait_until_quiet(latency() + 8 * buffer + milliseconds(100));
        // The driver's own buffers still hold the end of the sound.
        std::this_thread::sleep_for(2 * buffer + milliseconds(20));
    }
    SDL_CloseAudioDevice(device_);
    quit_audio();
}

void AudioOutput::play(const SpeakerEvent& event) {
    last_event_ms_ = std::max(last_event_ms_, event.time_ms);
    sounding_ = event.hz != 0;
    played_ = true;
    if (!stream_->push(event)) {
        ++lost_events_;
    }
}

std::chrono::nanoseconds AudioOutput::latency() const {
    return nanoseconds(ns_in_samples(stream_->latency_samples(), sample_rate()));
}

void AudioOutput::feed(void* self, std::uint8_t* bytes, int length) {
    auto& output = *static_cast<AudioOutput*>(self);
    // The device was opened for 32-bit float samples.
    std::span<float> samples(
        reinterpret_cast<float*>(bytes),  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
        static_cast<std::size_t>(length) / sizeof(float));
    output.stream_->fill(samples, output.program_ns());
}

std::int64_t AudioOutput::program_ns() const {
    return std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now() - program_start_).count();
}

void AudioOutput::wait_until_quiet(std::chrono::nanoseconds longest) const {
    const auto give_up = std::chrono::steady_clock::now() + longest;
    while (!stream_->quiet() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(milliseconds(1));
    }
}

}  // namespace crendox
