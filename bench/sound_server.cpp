/*
 * Starts a sound server in a temporary folder and records what its null sink plays.
 * PrivateSoundServer launches the daemons in order, waiting for a socket where a later step
 * depends on it, and leaves the reason in why_not_ when a step fails. SinkMonitor has parec write
 * samples into a pipe; a reader thread hands them to SoundFinder, which keeps only stretches of
 * sound, and notes when each read came. Queries turn sample indexes into monotonic times from
 * those notes. Both sides share sounds_ and reads_ under mutex_.
 */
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
constexpr const char* kPactl = "/usr/bin/pactl";
constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kPipewire = "/usr/bin/pipewire";
constexpr const char* kWireplumber = "/usr/bin/wireplumber";
constexpr const char* kPipewirePulse = "/usr/bin/pipewire-pulse";
constexpr int kPatienceMs = 10'000;
// Louder than the sink's rounding, far below a click.
constexpr float kSounding = 0.01F;
// A band-limited square wave passes zero within a sample or two; a quarter of a millisecond of
// quiet is a gap in the sound, five milliseconds its end.
constexpr std::size_t kGapSamples = SinkMonitor::kRate / 4000;
// At 48,000 samples a second this is 240 samples, against 12 for a gap.
constexpr std::size_t kEndSamples = SinkMonitor::kRate / 200;

void stop(pid_t pid) {
    // kill takes 0 or a negative number for a group of processes, so only a real child's pid may
    // pass.
    if (pid > 0) {
        kill(pid, SIGTERM);
        wait_for_exit(pid);
    }
}

std::int64_t ns_of_samples(std::size_t samples) {
    // Multiplying first keeps the precision: one sample gives 20,833 ns. The product fits 64 bits
    // for some 53 hours of samples.
    return static_cast<std::int64_t>(samples) * 1'000'000'000 / SinkMonitor::kRate;
}

}  // namespace

const char* name_of(SoundServerKind kind) {
    return kind == SoundServerKind::pulseaudio ? "pulseaudio" : "pipewire";
}

PrivateSoundServer::PrivateSoundServer(SoundServerKind kind) {
    std::string folder = (std::filesystem::temp_directory_path() / "crendox-bench-sound.XXXXXX").string();
    // mkdtemp writes the final name into the string itself. folder_ is set only after it succeeds,
    // so an empty folder_ tells the destructor that there is nothing to remove.
    if (mkdtemp(folder.data()) == nullptr) {
        why_not_ = "no sound server: no temporary folder";
        return;
    }
    folder_ = folder;
    if (kind == SoundServerKind::pulseaudio) {
        start_pulseaudio();
    } else {
        start_pipewire();
    }
}

void PrivateSoundServer::start(const std::vector<std::string>& command,
                               const std::vector<std::string>& environment) {
    // Its own runtime folder and home, so that it neither finds nor touches the user's server.
    std::vector<std::string> own{"XDG_RUNTIME_DIR=" + folder_, "PIPEWIRE_RUNTIME_DIR=" + folder_,
                                 "HOME=" + folder_};
    own.insert(own.end(), environment.begin(), environment.end());
    // Each program gets a new terminal, and a deque grows without moving those already in use. The
    // pids are kept in starting order for the destructor.
    pids_.push_back(spawn_in(terminals_.emplace_back(), command, own).pid);
}

bool PrivateSoundServer::socket_appeared(const std::string& name) const {
    const std::filesystem::path socket = std::filesystem::path(folder_) / name;
    // Looks every 10 ms until the path exists or the sleeps add up to 10 s. The check after the
    // loop tells which of the two ended it.
    for (int waited = 0; waited < kPatienceMs && !std::filesystem::exists(socket); waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::filesystem::exists(socket);
}

void PrivateSoundServer::start_pulseaudio() {
    if (access(kPulseaudio, X_OK) != 0 || access(kParec, X_OK) != 0) {
        why_not_ =
            "no sound server: pulseaudio and parec (packages pulseaudio, pulseaudio-utils) are missing";
        return;
    }
    // With -n no default script is loaded, so the modules named here make up the server. It stays
    // in the foreground so that the spawned pid is the server's own, and the idle time of -1 keeps
    // it running while no client is connected.
    start({kPulseaudio, "-n", "--daemonize=no", "--exit-idle-time=-1", "--log-level=error",
           "--load=module-null-sink rate=48000", "--load=module-native-protocol-unix"},
          {});
    if (!socket_appeared("pulse/native")) {
        why_not_ = "no sound server: pulseaudio did not start";
    }
}

// wireplumber, which links each stream to its sink, wants a session bus: a private one too.
void PrivateSoundServer::start_pipewire() {
    // Every program is looked for before the first is started, so a missing one leaves nothing
    // running.
    for (const char* program : {kDbusDaemon, kPipewire, kWireplumber, kPipewirePulse, kPactl, kParec}) {
        if (access(program, X_OK) != 0) {
            why_not_ = std::string("no sound server: ") + program +
                       " is missing (packages dbus-daemon, pipewire-bin, wireplumber, pipewire-pulse, "
                       "pulseaudio-utils)";
            return;
        }
    }
    const std::string bus = "unix:path=" + folder_ + "/bus";
    // Kept in the foreground so that the pid remembered is the daemon's. Its address names the
    // socket that the programs below are told to use.
    start({kDbusDaemon, "--session", "--nofork", "--address=" + bus}, {});
    const std::vector<std::string> on_the_bus{"DBUS_SESSION_BUS_ADDRESS=" + bus};
    if (!socket_appeared("bus")) {
        why_not_ = "no sound server: dbus-daemon did not start";
        return;
    }
    // wireplumber and pipewire-pulse are both clients of pipewire, so its socket has to be there
    // before they start.
    start({kPipewire}, on_the_bus);
    if (!socket_appeared("pipewire-0")) {
        why_not_ = "no sound server: pipewire did not start";
        return;
    }
    start({kWireplumber}, on_the_bus);
    start({kPipewirePulse}, on_the_bus);
    if (!socket_appeared("pulse/native")) {
        why_not_ = "no sound server: pipewire-pulse did not start";
        return;
    }
    // pipewire-pulse listens before it has reached pipewire: the first tries may be turned away.
    const PseudoTerminal terminal;
    // The sink has to exist before it can become the default, so the order of the two commands
    // matters.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{kPactl, "--server=" + server(), "load-module", "module-null-sink",
                                   "sink_name=null", "rate=48000"},
          std::vector<std::string>{kPactl, "--server=" + server(), "set-default-sink", "null"}}) {
        int tries = 0;
        while (wait_for_exit(spawn_in(terminal, command).pid) != 0) {
            // Each command has its own count of tries, 100 ms apart, and the 101st failure gives
            // up, as 101 * 100 is over 10,000. The time pactl itself takes is not counted.
            if (++tries * 100 > kPatienceMs) {
                why_not_ = "no sound server: pipewire-pulse made no null sink";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

PrivateSoundServer::~PrivateSoundServer() {
    // Stops the programs in reverse, so that those started later go before the ones they depend
    // on, and all before the folder with their sockets is removed.
    std::for_each(pids_.rbegin(), pids_.rend(), stop);
    if (!folder_.empty()) {
        // The overload with an error code does not throw when a file cannot be removed, as a
        // destructor must not.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::vector<std::string> PrivateSoundServer::environment() const {
    // The server runs with the folder as its HOME, so its cookie lies there. A program given this
    // environment keeps its own HOME and has to be told the path.
    return {"PULSE_SERVER=" + server(), "PULSE_COOKIE=" + folder_ + "/.config/pulse/cookie",
            "XDG_RUNTIME_DIR=" + folder_, "PIPEWIRE_RUNTIME_DIR=" + folder_};
}

SinkMonitor::SinkMonitor(const PrivateSoundServer& server) {
    std::array<int, 2> samples{};
    // Both pipes close on exec, so a child gets only the end handed to it, which parec opens as
    // /dev/fd/3.
    if (pipe2(samples.data(), O_CLOEXEC) != 0 || pipe2(stop_pipe_.data(), O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    pid_ = spawn_in(
               terminal_,
               {kParec, "--server=" + server.server(), "--device=null.monitor", "--format=float32le",
                "--rate=" + std::to_string(kRate), "--channels=1", "--latency-msec=1", "--raw", "/dev/fd/3"},
               {}, samples[1])
               .pid;
    // While this copy of the writing end stayed open, the reader would not see the end of the
    // stream when parec exits.
    close(samples[1]);
    samples_fd_ = samples[0];
    // Started only after samples_fd_ is set, because gather polls it at once.
    reader_ = std::thread([this] { gather(); });
    // An idle null sink renders two seconds at a time; until the block under way as the recording
    // connected has ended, what a new stream plays reaches the monitor up to two seconds late.
    std::this_thread::sleep_for(kSinkTakesUpLatency);
}

// The order matters: the byte in stop_pipe_ wakes the reader from a poll that has no timeout, join
// waits until it has left gather, and only then are the descriptors it uses closed.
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
        // A stop request wins over waiting samples, which are then left unread.
        if (poll(waits.data(), waits.size(), -1) < 0 || waits[1].revents != 0) {
            return;
        }
        std::array<char, sizeof(chunk)> bytes{};
        // Puts the bytes left over from the last read in front of the new ones. A read of 10 bytes
        // gives two floats and carries 2 bytes; 6 more then make 8, two floats with nothing left.
        // At most 3 bytes are carried, so there is always room to read.
        std::copy(carried.begin(), carried.begin() + static_cast<std::ptrdiff_t>(partial), bytes.begin());
        const ssize_t got = read(samples_fd_, bytes.data() + partial, bytes.size() - partial);
        // Taken before the lock, so that waiting for a query to finish does not make the samples
        // look later than they were.
        const std::int64_t now = monotonic_ns();
        if (got <= 0) {
            return;
        }
        const std::size_t total = partial + static_cast<std::size_t>(got);
        const std::size_t whole = total / sizeof(float);
        partial = total % sizeof(float);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(whole * sizeof(float)),
                  bytes.begin() + static_cast<std::ptrdiff_t>(total), carried.begin());
        // Held until the read is noted as well, so that a query finds a read for every sample
        // SoundFinder has counted.
        const std::lock_guard lock(mutex_);
        for (std::size_t index = 0; index < whole; ++index) {
            float sample = 0;
            std::memcpy(&sample, bytes.data() + index * sizeof(float), sizeof(float));
            sounds_.hear(sample);
        }
        reads_.push_back({sounds_.samples(), now});
    }
}

// A read comes after its samples reached the monitor, never before: each read after the sample,
// less the samples between, bounds its time, and the reads of the next half second, over which
// the sink's own clock and the monotonic one part by well under a millisecond, bound it best.
std::int64_t SinkMonitor::time_of(std::size_t sample) const {
    constexpr std::size_t kWindow = SinkMonitor::kRate / 2;
    // Finds the read that brought the sample, the first whose end lies past it. The ends never
    // decrease, which the binary search needs. Callers hold mutex_ and ask only for samples
    // already heard.
    auto read = std::upper_bound(reads_.begin(), reads_.end(), sample,
                                 [](std::size_t index, const Read& later) { return index < later.end; });
    if (read == reads_.end()) {
        return reads_.back().arrival_ns;
    }
    // The last sample of a read has the index end - 1. With an end of 4,800, sample 4,319 came 480
    // samples earlier, so 10 ms before the arrival.
    std::int64_t soonest = read->arrival_ns - ns_of_samples(read->end - sample - 1);
    for (; read != reads_.end() && read->end <= sample + kWindow; ++read) {
        // A read that was served late gives too late a bound, so the smallest one counts. A
        // sample's time may therefore still move earlier while the reads of its window come in.
        soonest = std::min(soonest, read->arrival_ns - ns_of_samples(read->end - sample - 1));
    }
    return soonest;
}

// Opens a stretch at the first loud sample, moves its end with each further one and closes it
// after 240 quiet ones. The end stays at the last loud sample, so the closing quiet is not part of
// the length.
void SoundFinder::hear(float sample) {
    const std::size_t index = samples_++;
    if (std::abs(sample) > kSounding) {
        if (!sounding_) {
            sounding_ = Stretch{index, index, 0};
        } else if (quiet_ >= kGapSamples) {
            // A gap is counted only once sound returns: 100 quiet samples and then a loud one make
            // one gap, while 11 make none.
            ++sounding_->gaps;
        }
        sounding_->last = index;
        quiet_ = 0;
    } else if (sounding_ && ++quiet_ >= kEndSamples) {
        ended_.push_back(*sounding_);
        sounding_.reset();
    }
}

std::optional<std::int64_t> SinkMonitor::first_sound_after(std::int64_t after_ns, int patience_ms) {
    const std::int64_t give_up = monotonic_ns() + static_cast<std::int64_t>(patience_ms) * 1'000'000;
    // Ended stretches found too early are not looked at again in the next round.
    std::size_t looked = 0;
    while (monotonic_ns() < give_up) {
        {
            // Released before the sleep below, so that the reader can add samples between two
            // looks.
            const std::lock_guard lock(mutex_);
            const std::vector<SoundFinder::Stretch>& ended = sounds_.ended();
            for (; looked < ended.size(); ++looked) {
                if (time_of(ended[looked].first) > after_ns) {
                    return time_of(ended[looked].first);
                }
            }
            const std::optional<SoundFinder::Stretch>& sounding = sounds_.sounding();
            // The stretch still open comes after all ended ones, so it is tried last. Looking at
            // it lets a sound be reported while it is still going on.
            if (sounding && time_of(sounding->first) > after_ns) {
                return time_of(sounding->first);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

std::vector<HeardSound> SinkMonitor::sounds_after(std::int64_t after_ns) {
    const std::lock_guard lock(mutex_);
    std::vector<HeardSound> heard;
    for (const SoundFinder::Stretch& sound : sounds_.ended()) {
        if (time_of(sound.first) > after_ns) {
            // Both end samples count towards the length: samples 100 to 579 are 480, so 10 ms.
            heard.push_back({time_of(sound.first),
                             static_cast<double>(ns_of_samples(sound.last + 1 - sound.first)) / 1e6,
                             sound.gaps});
        }
    }
    return heard;
}

}  // namespace crendox::bench
