#include "sound_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace crendox::bench {

namespace {

constexpr const char* kPulseaudio = "/usr/bin/pulseaudio";
constexpr const char* kParec = "/usr/bin/parec";
constexpr int kPatienceMs = 10'000;
// Louder than the sink's rounding, far below a click.
constexpr float kSounding = 0.01F;

void stop(pid_t pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        wait_for_exit(pid);
    }
}

std::int64_t ns_of_samples(std::size_t samples) {
    return static_cast<std::int64_t>(samples) * 1'000'000'000 / SinkMonitor::kRate;
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() {
    if (access(kPulseaudio, X_OK) != 0 || access(kParec, X_OK) != 0) {
        why_not_ =
            "no sound server: pulseaudio and parec (packages pulseaudio, pulseaudio-utils) are missing";
        return;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "crendox-bench-sound.XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        why_not_ = "no sound server: no temporary folder";
        return;
    }
    folder_ = folder;
    // Its own runtime folder and home, so that it neither finds nor touches the user's server.
    pid_ = spawn_in(terminal_,
                    {kPulseaudio, "-n", "--daemonize=no", "--exit-idle-time=-1", "--log-level=error",
                     "--load=module-null-sink rate=48000", "--load=module-native-protocol-unix"},
                    {"XDG_RUNTIME_DIR=" + folder_, "HOME=" + folder_})
               .pid;
    const std::filesystem::path socket = std::filesystem::path(folder_) / "pulse" / "native";
    for (int waited = 0; waited < kPatienceMs && !std::filesystem::exists(socket); waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!std::filesystem::exists(socket)) {
        why_not_ = "no sound server: pulseaudio did not start";
    }
}

PrivateSoundServer::~PrivateSoundServer() {
    stop(pid_);
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::vector<std::string> PrivateSoundServer::environment() const {
    return {"PULSE_SERVER=" + server(), "PULSE_COOKIE=" + folder_ + "/.config/pulse/cookie",
            "XDG_RUNTIME_DIR=" + folder_};
}

SinkMonitor::SinkMonitor(const PrivateSoundServer& server) {
    std::array<int, 2> samples{};
    if (pipe2(samples.data(), O_CLOEXEC) != 0 || pipe2(stop_pipe_.data(), O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    pid_ = spawn_in(
               terminal_,
               {kParec, "--server=" + server.server(), "--device=null.monitor", "--format=float32le",
                "--rate=" + std::to_string(kRate), "--channels=1", "--latency-msec=1", "--raw", "/dev/fd/3"},
               {}, samples[1])
               .pid;
    close(samples[1]);
    samples_fd_ = samples[0];
    reader_ = std::thread([this] { gather(); });
}

SinkMonitor::~SinkMonitor() {
    stop(pid_);
    if (write(stop_pipe_[1], "x", 1) < 0) {
        // The reader also ends when parec's end of the pipe closes.
    }
    reader_.join();
    for (const int fd : {samples_fd_, stop_pipe_[0], stop_pipe_[1]}) {
        close(fd);
    }
}

void SinkMonitor::gather() {
    std::array<float, 4096> chunk{};
    std::array<pollfd, 2> waits{pollfd{samples_fd_, POLLIN, 0}, pollfd{stop_pipe_[0], POLLIN, 0}};
    std::size_t partial = 0;  // bytes of a sample split between two reads
    std::array<char, sizeof(float)> carried{};
    for (;;) {
        if (poll(waits.data(), waits.size(), -1) < 0 || waits[1].revents != 0) {
            return;
        }
        std::array<char, sizeof(chunk)> bytes{};
        std::copy(carried.begin(), carried.begin() + static_cast<std::ptrdiff_t>(partial), bytes.begin());
        const ssize_t got = read(samples_fd_, bytes.data() + partial, bytes.size() - partial);
        const std::int64_t now = monotonic_ns();
        if (got <= 0) {
            return;
        }
        const std::size_t total = partial + static_cast<std::size_t>(got);
        const std::size_t whole = total / sizeof(float);
        partial = total % sizeof(float);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(whole * sizeof(float)),
                  bytes.begin() + static_cast<std::ptrdiff_t>(total), carried.begin());
        const std::lock_guard lock(mutex_);
        const std::size_t before = samples_.size();
        samples_.resize(before + whole);
        std::memcpy(samples_.data() + before, bytes.data(), whole * sizeof(float));
        // A read comes after its samples reached the monitor, never before.
        const std::int64_t origin = now - ns_of_samples(samples_.size());
        origin_ns_ = std::min(origin_ns_.value_or(origin), origin);
    }
}

std::int64_t SinkMonitor::time_of(std::size_t sample) const {
    return *origin_ns_ + ns_of_samples(sample + 1);
}

std::optional<std::int64_t> SinkMonitor::first_sound_after(std::int64_t after_ns, int patience_ms) {
    const std::int64_t give_up = monotonic_ns() + static_cast<std::int64_t>(patience_ms) * 1'000'000;
    std::size_t looked = 0;
    while (monotonic_ns() < give_up) {
        {
            const std::lock_guard lock(mutex_);
            for (; looked < samples_.size(); ++looked) {
                if (std::abs(samples_[looked]) > kSounding && time_of(looked) > after_ns) {
                    return time_of(looked);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

}  // namespace crendox::bench
