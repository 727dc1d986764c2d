// A private sound server for the bench's key-to-sound figures, so that the user's own is never
// reached.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pseudo_terminal.h"

namespace crendox::bench {

// The two sound servers desktops run: pulseaudio, and pipewire with wireplumber and the pulse
// protocol's server pipewire-pulse, which the program reaches the same way.
enum class SoundServerKind { pulseaudio, pipewire };
[[nodiscard]] const char* name_of(SoundServerKind kind);

// A sound server of the bench's own, as a desktop has one, with a null sink called "null", run as
// the invoking user with its runtime folder in a temporary one, so that the user's own server, if
// any, is never reached. `why_not` is set when it could not be started.
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(SoundServerKind kind = SoundServerKind::pulseaudio);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;
    PrivateSoundServer(PrivateSoundServer&&) = delete;
    PrivateSoundServer& operator=(PrivateSoundServer&&) = delete;

    [[nodiscard]] const std::string& why_not() const { return why_not_; }
    // What a program needs in its environment to play to this server and no other.
    [[nodiscard]] std::vector<std::string> environment() const;
    [[nodiscard]] std::string server() const { return "unix:" + folder_ + "/pulse/native"; }

private:
    void start_pulseaudio();
    void start_pipewire();
    // Waits for a socket in the runtime folder.
    [[nodiscard]] bool socket_appeared(const std::string& name) const;
    void start(const std::vector<std::string>& command, const std::vector<std::string>& environment);

    std::string folder_;
    // One for each of its programs, as a terminal is the controlling terminal of one session only.
    std::deque<PseudoTerminal> terminals_;
    std::vector<pid_t> pids_;  // in the order they started
    std::string why_not_;
};

// A sound at the monitor, from its first sounding sample to its last: it ends where 5 ms of quiet
// follow. `gaps` counts the quiet stretches of a quarter millisecond or more inside it, each of
// which breaks it in one more piece.
struct HeardSound {
    std::int64_t start_ns = 0;
    double length_ms = 0;
    int gaps = 0;
};

// The sounds in a stream of samples, taken one at a time as they come: a sound runs from its first
// sounding sample to its last, and ends where 5 ms of quiet follow; each quiet stretch of a quarter
// millisecond or more inside it is a gap.
class SoundFinder {
public:
    struct Stretch {
        std::size_t first = 0;
        std::size_t last = 0;
        int gaps = 0;
    };

    void hear(float sample);
    [[nodiscard]] std::size_t samples() const { return samples_; }
    [[nodiscard]] const std::vector<Stretch>& ended() const { return ended_; }
    [[nodiscard]] const std::optional<Stretch>& sounding() const { return sounding_; }

private:
    std::size_t samples_ = 0;  // heard so far
    // Kept as stretches rather than samples, so that an hour's recording stays small.
    std::vector<Stretch> ended_;
    std::optional<Stretch> sounding_;
    std::size_t quiet_ = 0;  // samples since the last sounding one
};

// What reaches the null sink's monitor, recorded as it comes, with the monotonic time at which
// each sample had reached it at the latest. The sink's clock is not the monotonic one (with a
// low-latency stream playing, a null sink takes some 48,048 samples a second), so samples are
// timed by the reads around them, never by their count from the start.
class SinkMonitor {
public:
    static constexpr int kRate = 48000;
    // How long the recording waits, as it starts, for the sink to play at its short latency.
    static constexpr std::chrono::milliseconds kSinkTakesUpLatency{2500};

    explicit SinkMonitor(const PrivateSoundServer& server);
    ~SinkMonitor();
    SinkMonitor(const SinkMonitor&) = delete;
    SinkMonitor& operator=(const SinkMonitor&) = delete;
    SinkMonitor(SinkMonitor&&) = delete;
    SinkMonitor& operator=(SinkMonitor&&) = delete;

    // The time of the first sounding sample that reached the monitor after `after_ns`, once one has;
    // nothing after `patience_ms`.
    [[nodiscard]] std::optional<std::int64_t> first_sound_after(std::int64_t after_ns, int patience_ms);
    // The sounds that started after `after_ns` and have ended, in order.
    [[nodiscard]] std::vector<HeardSound> sounds_after(std::int64_t after_ns);

private:
    void gather();
    [[nodiscard]] std::int64_t time_of(std::size_t sample) const;

    PseudoTerminal terminal_;
    pid_t pid_ = -1;
    int samples_fd_ = -1;
    std::mutex mutex_;
    SoundFinder sounds_;
    // Each read: the samples read so far with it, and when it came.
    struct Read {
        std::size_t end;
        std::int64_t arrival_ns;
    };
    std::vector<Read> reads_;
    std::array<int, 2> stop_pipe_{-1, -1};
    std::thread reader_;
};

}  // namespace crendox::bench
