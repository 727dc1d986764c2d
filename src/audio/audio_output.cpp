#include "audio/audio_output.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <span>
#include <string_view>
#include <thread>

#include "audio/private/output_support.h"
#include "audio/private/pipewire_output.h"
#include "audio/sample_time.h"

namespace crendox {

// The part of SDL the audio output uses, looked up in the library once it is loaded.
struct SdlAudioLibrary {
    static constexpr const char* kName = "libSDL2-2.0.so.0";

    void* library = nullptr;
    decltype(&SDL_SetHint) set_hint = nullptr;
    decltype(&SDL_GetError) get_error = nullptr;
    decltype(&SDL_InitSubSystem) init_subsystem = nullptr;
    decltype(&SDL_QuitSubSystem) quit_subsystem = nullptr;
    decltype(&SDL_WasInit) was_init = nullptr;
    decltype(&SDL_Quit) quit = nullptr;
    decltype(&SDL_GetCurrentAudioDriver) current_audio_driver = nullptr;
    decltype(&SDL_OpenAudioDevice) open_audio_device = nullptr;
    decltype(&SDL_PauseAudioDevice) pause_audio_device = nullptr;
    decltype(&SDL_CloseAudioDevice) close_audio_device = nullptr;

    SdlAudioLibrary() = default;
    ~SdlAudioLibrary() {
        if (library != nullptr) {
            free_alsa_configuration();
            dlclose(library);
        }
    }

    // ALSA keeps the configuration it parsed for as long as it is loaded; unloaded with SDL, it
    // would leave that memory behind unreachable.
    static void free_alsa_configuration() {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (alsa == nullptr) {
            return;
        }
        int (*free_global)() = nullptr;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym hands functions as void*
        free_global = reinterpret_cast<int (*)()>(dlsym(alsa, "snd_config_update_free_global"));
        if (free_global != nullptr) {
            free_global();
        }
        dlclose(alsa);
    }
    SdlAudioLibrary(const SdlAudioLibrary&) = delete;
    SdlAudioLibrary& operator=(const SdlAudioLibrary&) = delete;
    SdlAudioLibrary(SdlAudioLibrary&&) = delete;
    SdlAudioLibrary& operator=(SdlAudioLibrary&&) = delete;

    template <typename Function>
    bool find(Function& function, const char* name) {
        return find_function(library, function, name);
    }

    // Loads SDL with the libraries it needs; nothing, with `why` set, when it is not there.
    static std::unique_ptr<SdlAudioLibrary> load(std::string& why) {
        auto sdl = std::make_unique<SdlAudioLibrary>();
        sdl->library = dlopen(kName, RTLD_LAZY | RTLD_LOCAL);
        if (sdl->library == nullptr) {
            why = std::string("no sound: SDL could not be loaded: ") + dlerror();
            return nullptr;
        }
        const bool found = sdl->find(sdl->set_hint, "SDL_SetHint") &&
                           sdl->find(sdl->get_error, "SDL_GetError") &&
                           sdl->find(sdl->init_subsystem, "SDL_InitSubSystem") &&
                           sdl->find(sdl->quit_subsystem, "SDL_QuitSubSystem") &&
                           sdl->find(sdl->was_init, "SDL_WasInit") && sdl->find(sdl->quit, "SDL_Quit") &&
                           sdl->find(sdl->current_audio_driver, "SDL_GetCurrentAudioDriver") &&
                           sdl->find(sdl->open_audio_device, "SDL_OpenAudioDevice") &&
                           sdl->find(sdl->pause_audio_device, "SDL_PauseAudioDevice") &&
                           sdl->find(sdl->close_audio_device, "SDL_CloseAudioDevice");
        if (!found) {
            why = std::string("no sound: SDL lacks its audio functions: ") + dlerror();
            return nullptr;
        }
        return sdl;
    }
};

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// SDL frees what it keeps for a thread (its error text, say) only when that thread asks, and
// the thread that opens the audio may end long before the program does. It holds the library
// of its own, as a failed opening unloads SDL before this runs.
class ThreadDataCleanup {
public:
    ThreadDataCleanup() : library_(dlopen(SdlAudioLibrary::kName, RTLD_LAZY | RTLD_NOLOAD)) {}
    ~ThreadDataCleanup() {
        if (library_ == nullptr) {
            return;
        }
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym hands functions as void*
        const auto cleanup = reinterpret_cast<decltype(&SDL_TLSCleanup)>(dlsym(library_, "SDL_TLSCleanup"));
        if (cleanup != nullptr) {
            cleanup();
        }
        dlclose(library_);
    }
    ThreadDataCleanup(const ThreadDataCleanup&) = delete;
    ThreadDataCleanup& operator=(const ThreadDataCleanup&) = delete;
    ThreadDataCleanup(ThreadDataCleanup&&) = delete;
    ThreadDataCleanup& operator=(ThreadDataCleanup&&) = delete;

private:
    void* library_;
};

CardOpening silent(std::string note) { return {nullptr, std::move(note)}; }

CardOpening silent(const SdlAudioLibrary& sdl, std::string_view why) {
    return silent("no sound: " + std::string(why) + ": " + sdl.get_error());
}

std::string driver_note(const SdlAudioLibrary& sdl) {
    const char* driver = sdl.current_audio_driver();
    const std::string_view name = driver == nullptr ? "" : driver;
    if (name == "dummy") {
        return "no sound: SDL's dummy audio driver is in use";
    }
    if (name == "disk") {
        return "sound goes to a file: SDL's disk audio driver is in use";
    }
    return {};
}

// What the speaker's stream asks of a device: one channel of 32-bit float samples.
SDL_AudioSpec speaker_request(int rate, int frames, SDL_AudioCallback callback, void* userdata) {
    SDL_AudioSpec request{};
    request.freq = rate;
    request.format = AUDIO_F32SYS;
    request.channels = 1;
    request.samples = static_cast<std::uint16_t>(frames);
    request.callback = callback;
    request.userdata = userdata;
    return request;
}

void quit_audio(const SdlAudioLibrary& sdl) {
    sdl.quit_subsystem(SDL_INIT_AUDIO);
    if (sdl.was_init(SDL_INIT_EVERYTHING) == 0) {
        sdl.quit();
    }
}

}  // namespace

// A device that has stopped asking (a sound server yet to take a fresh stream's next buffers) gets
// no longer than a sound that plays on would need, and no wait for samples it never took.
void play_out(const SpeakerStream& stream, int buffer_frames) {
    const nanoseconds buffer(ns_in_samples(buffer_frames, stream.sample_rate()));
    const nanoseconds latency(ns_in_samples(stream.latency_samples(), stream.sample_rate()));
    const auto give_up = std::chrono::steady_clock::now() + latency + 4 * buffer + milliseconds(20);
    while (!stream.quiet()) {
        if (std::chrono::steady_clock::now() >= give_up) {
            return;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    // The driver's own buffers still hold the end of the sound.
    std::this_thread::sleep_for(2 * buffer + milliseconds(20));
}

std::unique_ptr<SpeakerStream> speaker_stream_for(int rate, int frames) {
    return std::make_unique<SpeakerStream>(
        rate, frames + samples_in_ns(nanoseconds(AudioOutput::kMargin).count(), rate));
}

std::int64_t ns_since(std::chrono::steady_clock::time_point program_start) {
    return std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now() - program_start).count();
}

CardOpening open_audio_output(std::chrono::steady_clock::time_point program_start) {
    const char* named = std::getenv("SDL_AUDIODRIVER");
    if (std::unique_ptr<StreamingCard> pipewire =
            open_pipewire_output(program_start, named != nullptr && *named != '\0')) {
        return {std::move(pipewire), {}};
    }
    return AudioOutput::open_on_sdl(program_start);
}

CardOpening AudioOutput::open_on_sdl(std::chrono::steady_clock::time_point program_start) {
    const QuietStderr quiet;
    std::string why;
    std::unique_ptr<SdlAudioLibrary> sdl = SdlAudioLibrary::load(why);
    if (sdl == nullptr) {
        return silent(why);
    }
    const ThreadDataCleanup thread_data_cleanup;
    // The front ends catch the break key and SIGTERM themselves.
    sdl->set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->set_hint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "crendox");
    if (sdl->init_subsystem(SDL_INIT_AUDIO) != 0) {
        CardOpening none = silent(*sdl, "the audio system did not start");
        quit_audio(*sdl);
        return none;
    }
    const SdlAudioLibrary& library = *sdl;
    std::unique_ptr<AudioOutput> output(new AudioOutput(program_start, std::move(sdl)));
    int rate = AudioOutput::kWantedRate;
    int frames = AudioOutput::kWantedFrames;
    const SDL_AudioDeviceID device =
        output->open_device(rate, frames, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        return silent(library, "no audio device opened");  // the output lets SDL go
    }
    output->device_ = device;
    output->buffer_frames_ = frames;
    output->stream_ = speaker_stream_for(rate, frames);
    library.pause_audio_device(device, 0);
    std::string note = driver_note(library);
    return {std::move(output), std::move(note)};
}

AudioOutput::AudioOutput(std::chrono::steady_clock::time_point program_start,
                         std::unique_ptr<SdlAudioLibrary> sdl)
    : sdl_(std::move(sdl)), program_start_(program_start) {}

AudioOutput::~AudioOutput() {
    if (stays_loaded_) {
        sdl_->library = nullptr;
        return;
    }
    if (device_ != 0) {
        play_out();
        sdl_->close_audio_device(device_);
    }
    quit_audio(*sdl_);
}

void AudioOutput::play_out() const { crendox::play_out(*stream_, buffer_frames_); }

// Later devices are held to the first one's rate and buffer, which the stream is made for.
bool AudioOutput::open() {
    const QuietStderr quiet;
    const ThreadDataCleanup thread_data_cleanup;
    int rate = sample_rate();
    int frames = buffer_frames_;
    device_ = open_device(rate, frames, 0);
    if (device_ != 0) {
        sdl_->pause_audio_device(device_, 0);
    }
    return device_ != 0;
}

std::uint32_t AudioOutput::open_device(int& rate, int& frames, int allowed_changes) {
    SDL_AudioSpec wanted = speaker_request(rate, frames, &AudioOutput::feed, this);
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = sdl_->open_audio_device(nullptr, 0, &wanted, &obtained, allowed_changes);
    rate = obtained.freq;
    frames = obtained.samples;
    return device;
}

SoundCard::Closing AudioOutput::close() {
    const SDL_AudioDeviceID device = device_;
    device_ = 0;
    // SDL calls no callback of a paused device once this returns.
    sdl_->pause_audio_device(device, 1);
    return [library = sdl_.get(), device] {
        const ThreadDataCleanup thread_data_cleanup;
        library->close_audio_device(device);
    };
}

void AudioOutput::feed(void* self, std::uint8_t* bytes, int length) {
    auto& output = *static_cast<AudioOutput*>(self);
    // The device was opened for 32-bit float samples.
    std::span<float> samples(
        reinterpret_cast<float*>(bytes),  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
        static_cast<std::size_t>(length) / sizeof(float));
    output.stream_->fill(samples, output.program_ns());
}

std::int64_t AudioOutput::program_ns() const { return ns_since(program_start_); }

}  // namespace crendox
