// A private sound server for the bench's key-to-sound figures, so that the user's own is never
// reached.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pseudo_terminal.h"

namespace crendox::bench {

// A sound server of the bench's own, as a desktop has one: Debian's pulseaudio with a null sink,
// run as the invoking user with its runtime folder in a temporary one, so that the user's own
// server, if any, is never reached. `why_not` is set when it could not be started.
class PrivateSoundServer {
public:
    PrivateSoundServer();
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
    std::string folder_;
    PseudoTerminal terminal_;
    pid_t pid_ = -1;
    std::string why_not_;
};

// What reaches the null sink's monitor, recorded as it comes, with the monotonic time at which
// each sample had reached it at the latest.
class SinkMonitor {
public:
    static constexpr int kRate = 48000;

    explicit SinkMonitor(const PrivateSoundServer& server);
    ~SinkMonitor();
    SinkMonitor(const SinkMonitor&) = delete;
    SinkMonitor& operator=(const SinkMonitor&) = delete;
    SinkMonitor(SinkMonitor&&) = delete;
    SinkMonitor& operator=(SinkMonitor&&) = delete;

    // The time of the first sounding sample that reached the monitor after `after_ns`, once one has;
    // nothing after `patience_ms`.
    [[nodiscard]] std::optional<std::int64_t> first_sound_after(std::int64_t after_ns, int patience_ms);

private:
    void gather();
    [[nodiscard]] std::int64_t time_of(std::size_t sample) const;

    PseudoTerminal terminal_;
    pid_t pid_ = -1;
    int samples_fd_ = -1;
    std::mutex mutex_;
    std::vector<float> samples_;
    // Real time less the samples' own time, at the read that came soonest after its samples.
    std::optional<std::int64_t> origin_ns_;
    std::array<int, 2> stop_pipe_{-1, -1};
    std::thread reader_;
};

}  // namespace crendox::bench
