/*
 * Decides whether PipeWire can carry the speaker's sound at a small enough buffer, and if so plays
 * the sound through a stream there. The library is loaded at run time, then the opening connects,
 * asks the server for its sinks, starts the stream and measures its first cycles; a step that
 * fails ends the opening with a null card. From then on the real-time callback pulls samples from
 * the SpeakerStream, while the keeper's thread opens and closes by making the PipeWire stream
 * active or inactive. Those two threads meet only in atomics, and other calls on a running loop
 * hold its lock.
 */
#include "audio/private/pipewire_output.h"

#include <dlfcn.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <span>
#include <string>
#include <thread>

#include "audio/audio_output.h"
#include "audio/private/output_support.h"

namespace crendox {

// The tests run from cheapest to dearest and stop at the first that fails: a driver named by the
// player keeps even the library from being loaded, and without a sink no stream is made. The last
// step really plays, since only the cycles themselves show what the graph asks for.
bool plays_through_pipewire(const PipeWireDesktop& desktop, bool player_named_driver, int buffer_frames) {
    if (player_named_driver || !desktop.connect() || desktop.sinks() == 0) {
        return false;
    }
    const std::vector<int> cycles = desktop.start_stream();
    // Too few cycles means that the stream failed or ran out of time. With a limit of 256, cycles
    // of 256 and 128 frames pass, but a single one of 512 refuses PipeWire, as its sound would
    // come later than the speaker's stream allows for.
    return cycles.size() == PipeWireDesktop::kFirstCycles &&
           std::ranges::all_of(cycles, [buffer_frames](int frames) { return frames <= buffer_frames; });
}

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The part of libpipewire the output uses, looked up in the library once it is loaded.
struct PipeWireLibrary {
    static constexpr const char* kName = "libpipewire-0.3.so.0";

    void* library = nullptr;
    bool started = false;  // pw_init was called
    // These take their types from PipeWire's headers, so a call is checked by the compiler
    // although nothing links to the library. The inline functions and macros used further down
    // need no entry here, as they go through the objects' own method tables.
    decltype(&pw_init) init = nullptr;
    decltype(&pw_deinit) deinit = nullptr;
    decltype(&pw_properties_new) properties_new = nullptr;
    decltype(&pw_thread_loop_new) loop_new = nullptr;
    decltype(&pw_thread_loop_destroy) loop_destroy = nullptr;
    decltype(&pw_thread_loop_start) loop_start = nullptr;
    decltype(&pw_thread_loop_stop) loop_stop = nullptr;
    decltype(&pw_thread_loop_lock) lock = nullptr;
    decltype(&pw_thread_loop_unlock) unlock = nullptr;
    decltype(&pw_thread_loop_signal) signal = nullptr;
    decltype(&pw_thread_loop_get_time) time_in = nullptr;
    decltype(&pw_thread_loop_timed_wait_full) wait_until = nullptr;
    decltype(&pw_thread_loop_get_loop) loop_of = nullptr;
    decltype(&pw_context_new) context_new = nullptr;
    decltype(&pw_context_destroy) context_destroy = nullptr;
    decltype(&pw_context_connect) connect = nullptr;
    decltype(&pw_core_disconnect) disconnect = nullptr;
    decltype(&pw_proxy_destroy) proxy_destroy = nullptr;
    decltype(&pw_stream_new) stream_new = nullptr;
    decltype(&pw_stream_destroy) stream_destroy = nullptr;
    decltype(&pw_stream_add_listener) stream_add_listener = nullptr;
    decltype(&pw_stream_connect) stream_connect = nullptr;
    decltype(&pw_stream_set_active) set_active = nullptr;
    decltype(&pw_stream_dequeue_buffer) dequeue_buffer = nullptr;
    decltype(&pw_stream_queue_buffer) queue_buffer = nullptr;

    PipeWireLibrary() = default;
    // A null `library` skips both steps, which the output's destructor uses to leave PipeWire
    // loaded. The order matters, as `deinit` is itself code of the library that is unloaded next.
    ~PipeWireLibrary() {
        if (library != nullptr) {
            if (started) {
                deinit();
            }
            dlclose(library);
        }
    }
    PipeWireLibrary(const PipeWireLibrary&) = delete;
    PipeWireLibrary& operator=(const PipeWireLibrary&) = delete;
    PipeWireLibrary(PipeWireLibrary&&) = delete;
    PipeWireLibrary& operator=(PipeWireLibrary&&) = delete;

    template <typename Function>
    bool find(Function& function, const char* name) {
        return find_function(library, function, name);
    }

    // Loads and starts libpipewire: false when it is not there.
    bool load() {
        library = dlopen(kName, RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) {
            return false;
        }
        // The chain ends at the first name not found, leaving `started` false: the library is then
        // closed again without pw_deinit, since pw_init was never called.
        started =
            find(init, "pw_init") && find(deinit, "pw_deinit") && find(properties_new, "pw_properties_new") &&
            find(loop_new, "pw_thread_loop_new") && find(loop_destroy, "pw_thread_loop_destroy") &&
            find(loop_start, "pw_thread_loop_start") && find(loop_stop, "pw_thread_loop_stop") &&
            find(lock, "pw_thread_loop_lock") && find(unlock, "pw_thread_loop_unlock") &&
            find(signal, "pw_thread_loop_signal") && find(time_in, "pw_thread_loop_get_time") &&
            find(wait_until, "pw_thread_loop_timed_wait_full") && find(loop_of, "pw_thread_loop_get_loop") &&
            find(context_new, "pw_context_new") && find(context_destroy, "pw_context_destroy") &&
            find(connect, "pw_context_connect") && find(disconnect, "pw_core_disconnect") &&
            find(proxy_destroy, "pw_proxy_destroy") && find(stream_new, "pw_stream_new") &&
            find(stream_destroy, "pw_stream_destroy") &&
            find(stream_add_listener, "pw_stream_add_listener") &&
            find(stream_connect, "pw_stream_connect") && find(set_active, "pw_stream_set_active") &&
            find(dequeue_buffer, "pw_stream_dequeue_buffer") && find(queue_buffer, "pw_stream_queue_buffer");
        if (started) {
            init(nullptr, nullptr);
        }
        return started;
    }
};

// Holds the thread loop's lock, which every call to PipeWire outside its own threads takes.
class LoopLock {
public:
    LoopLock(const PipeWireLibrary& pw, pw_thread_loop* loop) : pw_(pw), loop_(loop) { pw_.lock(loop_); }
    ~LoopLock() { pw_.unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;
    LoopLock(LoopLock&&) = delete;
    LoopLock& operator=(LoopLock&&) = delete;

private:
    const PipeWireLibrary& pw_;
    pw_thread_loop* loop_;
};

// The speaker's stream on a PipeWire stream of the program's own. Its process callback runs on
// PipeWire's real-time thread; a close makes the stream inactive, so that a silent program is
// woken by nothing, and an opening makes it active again, asked at the graph's next cycle.
class PipeWireOutput final : public StreamingCard {
public:
    // The speaker's stream exists before any connection, made for the same rate that start_stream
    // asks of the server, so the callback can hand over samples as they are.
    explicit PipeWireOutput(std::chrono::steady_clock::time_point program_start)
        : program_start_(program_start),
          stream_(speaker_stream_for(AudioOutput::kWantedRate, AudioOutput::kWantedFrames)) {}
    ~PipeWireOutput() override;
    PipeWireOutput(const PipeWireOutput&) = delete;
    PipeWireOutput& operator=(const PipeWireOutput&) = delete;
    PipeWireOutput(PipeWireOutput&&) = delete;
    PipeWireOutput& operator=(PipeWireOutput&&) = delete;

    // The steps of the opening, as plays_through_pipewire takes them.
    [[nodiscard]] bool connect();
    [[nodiscard]] int sinks();
    [[nodiscard]] std::vector<int> start_stream();

    bool open() override;
    [[nodiscard]] Closing close() override;
    // The qualified name is needed: the member hides the free function of the same name.
    void play_out() const override { crendox::play_out(*stream_, AudioOutput::kWantedFrames); }
    void stay_loaded() override { stays_loaded_ = true; }
    void set_volume(float volume) override { stream_->set_volume(volume); }
    [[nodiscard]] SpeakerStream& stream() override { return *stream_; }
    [[nodiscard]] std::int64_t program_ns() const override { return ns_since(program_start_); }

private:
    // Long enough for a server on a busy machine, short enough that SDL's audio, where this
    // fails, still opens before the program's first sound is due.
    static constexpr milliseconds kLongestAnswer{100};
    // Together with kLongestAnswer this makes 250 ms of waiting at most, as long as
    // BackgroundAudio::wait_for_opening holds the program back.
    static constexpr milliseconds kLongestStart{150};

    static void on_process(void* self);
    static void on_state_changed(void* self, pw_stream_state old, pw_stream_state state, const char* error);
    static void on_global(void* self, std::uint32_t id, std::uint32_t permissions, const char* type,
                          std::uint32_t version, const spa_dict* props);
    static void on_done(void* self, std::uint32_t id, int seq);
    void play(std::span<float> samples);

    std::chrono::steady_clock::time_point program_start_;
    std::unique_ptr<SpeakerStream> stream_;
    // The destructor's body runs before members are destroyed, so the library is still loaded
    // while the handles below are let go.
    PipeWireLibrary pw_;
    // Each handle stays null until its step of the opening succeeds, so the destructor can take
    // down an opening that stopped anywhere.
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_stream* pw_stream_ = nullptr;
    spa_hook stream_listener_{};
    // The opening's, under the loop's lock: the sinks found, and the server's answer to a sync.
    int sinks_ = 0;
    // The number of the sync sent last; on_done ignores answers to others.
    int sync_ = 0;
    bool answered_ = false;
    // The callback fills from the speaker's stream only while playing; `filling_` tells a close
    // that a callback is under way. Both sequentially consistent, as the stream's hold.
    std::atomic<bool> playing_{false};
    std::atomic<bool> filling_{false};
    std::atomic<bool> broken_{false};  // the server let the stream go
    // The frames the first cycles asked for, written by the callback before it counts them.
    std::array<int, PipeWireDesktop::kFirstCycles> first_cycles_{};
    std::atomic<int> cycles_{0};
    bool stays_loaded_ = false;
};

// Takes things down in the reverse order of the opening. Once the loop's thread has been stopped,
// the rest needs no lock.
PipeWireOutput::~PipeWireOutput() {
    if (stays_loaded_) {
        // Its stream gone, nothing calls back into this object; the rest stays for the process's end.
        {
            const LoopLock lock(pw_, loop_);
            pw_.stream_destroy(pw_stream_);
        }
        // The loop's thread still runs the library's code, so the library must be neither shut
        // down nor unloaded when `pw_` is destroyed.
        pw_.library = nullptr;
        return;
    }
    // False after a close, so neither a refused opening nor a card already closed waits here for
    // sound to play out.
    if (playing_.load()) {
        play_out();
    }
    if (loop_ != nullptr) {
        pw_.loop_stop(loop_);
    }
    if (pw_stream_ != nullptr) {
        pw_.stream_destroy(pw_stream_);
    }
    if (core_ != nullptr) {
        pw_.disconnect(core_);
    }
    if (context_ != nullptr) {
        pw_.context_destroy(context_);
    }
    if (loop_ != nullptr) {
        pw_.loop_destroy(loop_);
    }
}

// On failure what was made so far stays in the members, for the destructor to let go.
bool PipeWireOutput::connect() {
    if (!pw_.load()) {
        return false;
    }
    loop_ = pw_.loop_new("crendox-sound", nullptr);
    if (loop_ == nullptr) {
        return false;
    }
    // The real-time configuration: the callback's thread is raised as far as the desktop allows.
    context_ =
        pw_.context_new(pw_.loop_of(loop_),
                        pw_.properties_new(PW_KEY_CONFIG_NAME,  // NOLINT(cppcoreguidelines-pro-type-vararg)
                                           "client-rt.conf", nullptr),
                        0);
    // The context is made before the loop's thread runs and so needs no lock; from the start of
    // the loop on, calls take it.
    if (context_ == nullptr || pw_.loop_start(loop_) != 0) {
        return false;
    }
    const LoopLock lock(pw_, loop_);
    core_ = pw_.connect(context_, nullptr, 0);
    return core_ != nullptr;
}

// Called on the loop's thread, under its lock, once for each object the server announces; sinks()
// reads the count under the same lock.
void PipeWireOutput::on_global(void* self, std::uint32_t /*id*/, std::uint32_t /*permissions*/,
                               const char* type, std::uint32_t /*version*/, const spa_dict* props) {
    if (props == nullptr || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0) {
        return;
    }
    const char* media_class = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
    // The whole name must match: "Audio/Source", a microphone for instance, is not counted.
    if (media_class != nullptr && std::strcmp(media_class, "Audio/Sink") == 0) {
        ++static_cast<PipeWireOutput*>(self)->sinks_;
    }
}

// Wakes sinks(), which is waiting on the loop. A plain bool is enough for the answer, as the
// loop's thread holds the lock while it calls back.
void PipeWireOutput::on_done(void* self, std::uint32_t id, int seq) {
    auto& output = *static_cast<PipeWireOutput*>(self);
    if (id == PW_ID_CORE && seq == output.sync_) {
        output.answered_ = true;
        output.pw_.signal(output.loop_, false);
    }
}

// The server lists what it has, and answers the sync that follows once it has.
int PipeWireOutput::sinks() {
    // PipeWire keeps a pointer to the table rather than a copy, so it must outlive the listener;
    // hence static, here and for the other tables.
    static const pw_registry_events kRegistryEvents = [] {
        pw_registry_events events{};
        events.version = PW_VERSION_REGISTRY_EVENTS;
        events.global = &on_global;
        return events;
    }();
    static const pw_core_events kCoreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.done = &on_done;
        return events;
    }();
    const LoopLock lock(pw_, loop_);
    pw_registry* registry = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    spa_hook registry_listener{};
    spa_hook core_listener{};
// PipeWire's method macros cast as C does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
    pw_registry_add_listener(registry, &registry_listener, &kRegistryEvents, this);
    pw_core_add_listener(core_, &core_listener, &kCoreEvents, this);
    // Sent after the registry was asked for, and answered in order: when the answer comes, the
    // sinks that were there have been announced.
    sync_ = pw_core_sync(core_, PW_ID_CORE, 0);
#pragma GCC diagnostic pop
    timespec give_up{};
    // A fixed moment rather than a duration, so that waking early and waiting again cannot stretch
    // the 100 ms.
    pw_.time_in(loop_, &give_up, nanoseconds(kLongestAnswer).count());
    // The wait gives up the lock while it sleeps, which lets the callbacks run, and returns
    // nonzero once the time is over. `answered_` is tested again after each wake-up, as a signal
    // alone proves nothing.
    while (!answered_ && pw_.wait_until(loop_, &give_up) == 0) {
    }
    // Both hooks live on this function's stack and are linked into PipeWire's listener lists, so
    // they must come out before it returns.
    spa_hook_remove(&core_listener);
    spa_hook_remove(&registry_listener);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the registry is a proxy
    pw_.proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
    // Without an answer the list may be incomplete, and a server that slow is treated as one with
    // no sinks.
    return answered_ ? sinks_ : 0;
}

// Connects the stream and returns the frames asked for by its first cycles: fewer than
// kFirstCycles when time runs out, none when the stream cannot be made or connected.
std::vector<int> PipeWireOutput::start_stream() {
    static const pw_stream_events kStreamEvents = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.state_changed = &on_state_changed;
        events.process = &on_process;
        return events;
    }();
    // Gives "256/48000", a wish for cycles of 5.3 ms. The graph may settle on another length,
    // which is why the cycles are measured afterwards.
    const std::string latency =
        std::to_string(AudioOutput::kWantedFrames) + "/" + std::to_string(AudioOutput::kWantedRate);
    {
        const LoopLock lock(pw_, loop_);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): PipeWire's properties are listed so
        pw_properties* properties =
            pw_.properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                               PW_KEY_MEDIA_ROLE, "Game", PW_KEY_APP_NAME, "crendox", PW_KEY_NODE_NAME,
                               "crendox", PW_KEY_NODE_LATENCY, latency.c_str(), nullptr);
        // The stream takes ownership of `properties`, so they are not freed here.
        pw_stream_ = pw_.stream_new(core_, "crendox", properties);
        if (pw_stream_ == nullptr) {
            return {};
        }
        pw_.stream_add_listener(pw_stream_, &stream_listener_, &kStreamEvents, this);
        // The format is built inside this array, and `formats` points into it: it has to last
        // until the connect call returns.
        std::array<std::uint8_t, 512> pod{};
        spa_pod_builder builder{};
        spa_pod_builder_init(&builder, pod.data(), pod.size());
        spa_audio_info_raw format{};
        format.format = SPA_AUDIO_FORMAT_F32;
        format.rate = AudioOutput::kWantedRate;
        // With one channel a frame is a single float, which on_process relies on when it turns
        // bytes into frames.
        format.channels = 1;
        format.position[0] = SPA_AUDIO_CHANNEL_MONO;
        std::array<const spa_pod*, 1> formats{
            spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
        // Set before connecting, as the callback can run before stream_connect has even returned,
        // and would give silence while this is false.
        playing_.store(true);
        // The session manager picks the sink, the buffers come mapped into memory, and the process
        // callback runs on the real-time thread instead of the loop's, so the loop's lock does not
        // guard what it touches.
        const auto flags = static_cast<pw_stream_flags>(
            PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
        if (pw_.stream_connect(pw_stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, formats.data(),
                               formats.size()) != 0) {
            playing_.store(false);
            return {};
        }
    }
    // The lock has been released by now, so the loop's thread can finish the connection. Polling
    // each millisecond spares the real-time callback from having to signal anyone.
    const auto give_up = std::chrono::steady_clock::now() + kLongestStart;
    while (cycles_.load(std::memory_order_acquire) < PipeWireDesktop::kFirstCycles &&
           std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    // Read once, so that both ends of the range agree; entries past this count have not been
    // written.
    const int cycles = cycles_.load(std::memory_order_acquire);
    return {first_cycles_.begin(), first_cycles_.begin() + cycles};
}

// A false here makes DeviceKeeper::reopen discard the events that were waiting.
bool PipeWireOutput::open() {
    if (broken_.load()) {
        return false;
    }
    // Comes before the stream is made active, so that its first cycle already carries sound.
    playing_.store(true);
    const LoopLock lock(pw_, loop_);
    pw_.set_active(pw_stream_, true);
    return true;
}

// When this returns, the callback no longer touches the speaker's stream, so the keeper may
// prepare it for the next opening.
SoundCard::Closing PipeWireOutput::close() {
    playing_.store(false);
    // The callback raises `filling_` before it reads `playing_`, and this side writes `playing_`
    // before it reads `filling_`. So either the callback sees the close and writes silence, or
    // this loop sees the callback and waits, for the rest of one buffer's filling.
    while (filling_.load()) {
        std::this_thread::yield();
    }
    // Null when the opening failed before the stream was made; there may then be no loop to lock
    // either.
    if (pw_stream_ != nullptr) {
        const LoopLock lock(pw_, loop_);
        pw_.set_active(pw_stream_, false);
    }
    // Nothing slow is left to do, but a callable is still handed back: as the program ends,
    // BackgroundAudio passes it on untested and the Closer calls it.
    return [] {};
}

void PipeWireOutput::on_state_changed(void* self, pw_stream_state /*old*/, pw_stream_state state,
                                      const char* /*error*/) {
    // An inactive stream is merely paused, which is neither of these states, so an ordinary close
    // does not mark it broken.
    if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
        static_cast<PipeWireOutput*>(self)->broken_.store(true);
    }
}

void PipeWireOutput::on_process(void* self) {
    auto& output = *static_cast<PipeWireOutput*>(self);
    pw_buffer* buffer = output.pw_.dequeue_buffer(output.pw_stream_);
    // No buffer is free at this moment, so this cycle is left out.
    if (buffer == nullptr) {
        return;
    }
    spa_buffer& held = *buffer->buffer;
    if (held.n_datas > 0 && held.datas->data != nullptr) {
        spa_data& data = *held.datas;
        // A request of 0 means that the server makes no suggestion; the 256 frames wished for are
        // used then.
        const std::uint64_t asked = buffer->requested == 0 ? AudioOutput::kWantedFrames : buffer->requested;
        // Never more than the buffer holds: 4096 bytes have room for 1024 floats, so a request of
        // 2048 is cut to 1024.
        const std::size_t frames = std::min<std::size_t>(asked, data.maxsize / sizeof(float));
        output.play(std::span(static_cast<float*>(data.data), frames));
        data.chunk->offset = 0;
        data.chunk->stride = sizeof(float);
        // In bytes, so 256 frames give 1024.
        data.chunk->size = static_cast<std::uint32_t>(frames * sizeof(float));
    }
    // Returned even when it had no memory to fill, or the stream would run out of buffers.
    output.pw_.queue_buffer(output.pw_stream_, buffer);
}

void PipeWireOutput::play(std::span<float> samples) {
    // Only this thread writes the counter, so it can read it relaxed. The release below pairs with
    // the acquire in start_stream, which thus sees the frames of each cycle it counts.
    const int cycle = cycles_.load(std::memory_order_relaxed);
    if (cycle < PipeWireDesktop::kFirstCycles) {
        first_cycles_.at(static_cast<std::size_t>(cycle)) = static_cast<int>(samples.size());
        cycles_.store(cycle + 1, std::memory_order_release);
    }
    // Must come before the read of `playing_`: the other way round, a close could slip in between
    // and return while the fill goes on.
    filling_.store(true);
    if (playing_.load()) {
        stream_->fill(samples, program_ns());
    } else {
        // The buffer may still hold sound from an earlier cycle, so silence has to be written.
        std::ranges::fill(samples, 0.0F);
    }
    filling_.store(false);
}

}  // namespace

std::unique_ptr<StreamingCard> open_pipewire_output(std::chrono::steady_clock::time_point program_start,
                                                    bool player_named_driver) {
    // Declared before `output`, so that it outlives the teardown when the opening fails.
    const QuietStderr quiet;
    auto output = std::make_unique<PipeWireOutput>(program_start);
    const PipeWireDesktop desktop{[&output] { return output->connect(); },
                                  [&output] { return output->sinks(); },
                                  [&output] { return output->start_stream(); }};
    // A refused stream may already be playing, and the close stops it first; the destructor then
    // finds `playing_` false and does not wait for its sound.
    if (!plays_through_pipewire(desktop, player_named_driver, AudioOutput::kWantedFrames)) {
        (void)output->close();
        return nullptr;
    }
    return output;
}

}  // namespace crendox
