// crendox-bench-in-terminal: pieces of the program on the terminal front end and the real clock,
// run by crendox-bench-report in a pseudo-terminal, with a stand-in audio device behind the
// speaker. It reports on file descriptor 3, one figure a line, for the report to read.
//
//   victory  the victory tune: the timeline's drift, the worst wait overshoot, the tune's placement
//   title    the title sequence: the same
//   keys     every key typed until 'q' is read as the menu reads it; when each click left the synthesiser
//
// With a second argument, "realtime", the program runs at a real-time priority, which only root may
// ask for: that shows what its waits are when no other work on the machine can delay them.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "audio/render_log.h"
#include "audio/sample_time.h"
#include "console/console.h"
#include "console/sound.h"
#include "frontends/common/timed_speaker.h"
#include "frontends/terminal/signals.h"
#include "frontends/terminal/terminal.h"
#include "pseudo_terminal.h"
#include "real_time_card.h"
#include "title/title.h"

namespace crendox::bench {

constexpr int kResultFd = 3;

namespace {
constexpr double kNsPerMs = 1e6;

// What the kernel counts of the calling thread: its time on a processor, and its time ready to
// run but waiting for one, from /proc/thread-self/schedstat.
class ThreadTimes {
public:
    struct Sample {
        std::int64_t ran_ns = 0;
        std::int64_t queued_ns = 0;
    };

    ThreadTimes() : fd_(open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) {
            throw std::runtime_error("/proc/thread-self/schedstat cannot be read");
        }
    }
    ~ThreadTimes() { close(fd_); }
    ThreadTimes(const ThreadTimes&) = delete;
    ThreadTimes& operator=(const ThreadTimes&) = delete;
    ThreadTimes(ThreadTimes&&) = delete;
    ThreadTimes& operator=(ThreadTimes&&) = delete;

    [[nodiscard]] Sample now() const {
        std::array<char, 96> text{};
        const ssize_t length = pread(fd_, text.data(), text.size() - 1, 0);
        Sample sample;
        if (length > 0) {
            long long ran = 0;
            long long queued = 0;
            if (std::sscanf(text.data(), "%lld %lld", &ran, &queued) == 2) {
                sample = {ran, queued};
            }
        }
        return sample;
    }

private:
    int fd_;
};

// The terminal's clock, noting how late the program comes to each wait and how late the wait
// ends, both against the deadline on the timeline, and where the program's thread spent the wait.
class MeasuredTimeline final : public Clock {
public:
    struct Wait {
        int ms = 0;
        std::int64_t came_late_ns = 0;
        std::int64_t ended_late_ns = 0;
        std::int64_t ran_ns = 0;     // on a processor: presenting the frame, and the calls of the sleep
        std::int64_t queued_ns = 0;  // ready to run, waiting for a processor
    };

    explicit MeasuredTimeline(Terminal& terminal)
        : terminal_(terminal),
          start_ns_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        terminal.program_start().time_since_epoch())
                        .count()) {
        waits_.reserve(kMostWaits);
    }

    void wait_ms(int ms) override {
        const ThreadTimes::Sample before = thread_times_.now();
        const std::int64_t came_late = lateness();
        terminal_.wait_ms(ms);
        const std::int64_t ended_late = lateness();
        const ThreadTimes::Sample after = thread_times_.now();
        if (waits_.size() < kMostWaits) {
            waits_.push_back({ms, came_late, ended_late, after.ran_ns - before.ran_ns,
                              after.queued_ns - before.queued_ns});
        }
    }
    [[nodiscard]] std::int64_t now_ms() const override { return terminal_.now_ms(); }

    // Starts the record afresh.
    void restart() {
        waits_.clear();
        begin_ms_ = now_ms();
    }
    [[nodiscard]] const std::vector<Wait>& waits() const { return waits_; }
    [[nodiscard]] std::int64_t program_ms() const { return now_ms() - begin_ms_; }

private:
    static constexpr std::size_t kMostWaits = 1 << 16;

    // How far real time is past the timeline's present deadline.
    [[nodiscard]] std::int64_t lateness() const {
        return monotonic_ns() - (start_ns_ + terminal_.now_ms() * 1'000'000);
    }

    Terminal& terminal_;
    std::int64_t start_ns_;
    std::int64_t begin_ms_ = 0;
    std::vector<Wait> waits_;
    ThreadTimes thread_times_;
};

double ms_of(std::int64_t ns) { return static_cast<double>(ns) / kNsPerMs; }

// The median lateness of `count` waits from `first`.
std::int64_t median_lateness(const std::vector<MeasuredTimeline::Wait>& waits, std::size_t first,
                             std::size_t count) {
    std::vector<std::int64_t> late;
    for (std::size_t i = first; i < first + count; ++i) {
        late.push_back(waits[i].ended_late_ns);
    }
    std::nth_element(late.begin(), late.begin() + static_cast<std::ptrdiff_t>(count / 2), late.end());
    return late[count / 2];
}

// Drift is how much later the waits end at the close of the run than at its opening (the median
// of 20 waits at each end, so that one late wake-up counts as overshoot, not as drift).
void report_waits(const MeasuredTimeline& timeline, FILE* results) {
    constexpr std::size_t kEnds = 20;
    const std::vector<MeasuredTimeline::Wait>& waits = timeline.waits();
    if (waits.size() < 2 * kEnds) {
        throw std::logic_error("too few waits to measure a drift");
    }
    const auto worst = std::max_element(waits.begin(), waits.end(), [](const auto& a, const auto& b) {
        return a.ended_late_ns < b.ended_late_ns;
    });
    const auto over_1ms = std::count_if(waits.begin(), waits.end(),
                                        [](const auto& wait) { return wait.ended_late_ns > 1'000'000; });
    const std::int64_t drift =
        median_lateness(waits, waits.size() - kEnds, kEnds) - median_lateness(waits, 0, kEnds);
    std::fprintf(results, "program_ms %lld\nwaits %zu\ndrift_ms %.4f\nlast_wait_late_ms %.4f\n",
                 static_cast<long long>(timeline.program_ms()), waits.size(), ms_of(drift),
                 ms_of(waits.back().ended_late_ns));
    std::fprintf(results, "worst_overshoot_ms %.4f\nwaits_over_1ms %lld\nworst_wait_index %lld\n",
                 ms_of(worst->ended_late_ns), static_cast<long long>(over_1ms),
                 static_cast<long long>(worst - waits.begin()));
    std::fprintf(results, "worst_wait_ms %d\nworst_wait_entry_late_ms %.4f\n", worst->ms,
                 ms_of(worst->came_late_ns));
    std::fprintf(results, "worst_wait_ran_ms %.4f\nworst_wait_queued_ms %.4f\n", ms_of(worst->ran_ns),
                 ms_of(worst->queued_ns));
}

struct Rig {
    Terminal terminal;
    MeasuredTimeline timeline{terminal};
    RealTimeCard device{terminal.program_start()};
    TimedSpeaker speaker{timeline, device};
    Platform platform{terminal, terminal, speaker, timeline};
};

// The report types a key once it sees this; the key read anchors the timeline, and a 1 ms wait
// after it puts the run on a deadline of its own.
void start_on_a_key() {
    goto_cell(0, 0);
    write("crendox-bench: waiting for the first key");
    (void)platform().keyboard.read_byte();
    clear_screen();
    platform().clock.wait_ms(1);
}

// The worst distance, in samples, of a change from its place relative to the first change.
std::int64_t worst_placement(std::span<const HeardChange> changes) {
    std::int64_t worst = 0;
    for (const HeardChange& change : changes) {
        const std::int64_t placed = change.heard_at - changes.front().heard_at;
        const std::int64_t meant = sample_at(change.time_ms, RealTimeCard::kRate) -
                                   sample_at(changes.front().time_ms, RealTimeCard::kRate);
        worst = std::max(worst, std::abs(placed - meant));
    }
    return worst;
}

void time_a_piece(Rig& rig, void (*piece)(), FILE* results) {
    start_on_a_key();
    rig.timeline.restart();
    const std::size_t changes_before = rig.device.changes().size();
    piece();
    report_waits(rig.timeline, results);
    rig.device.finish();
    const std::span<const HeardChange> changes = rig.device.changes().subspan(changes_before);
    std::fprintf(results, "sound_changes %zu\nworst_placement_samples %lld\n", changes.size(),
                 static_cast<long long>(changes.empty() ? 0 : worst_placement(changes)));
}

// Each click's first sample is heard at its change's heard_at; the report pairs them with its keys.
void time_the_keys(Rig& rig, FILE* results) {
    start_on_a_key();
    while (get_key() != 'q') {
    }
    rig.device.finish();
    std::fprintf(results, "device_latency_ms %.4f\ndevice_frames %d\ndevice_rate %d\n",
                 rig.device.latency_ms(), RealTimeCard::kFrames, RealTimeCard::kRate);
    for (const HeardChange& change : rig.device.changes()) {
        if (change.hz != 0) {
            std::fprintf(results, "click %lld %lld\n",
                         static_cast<long long>(rig.device.left_at_ns(change.heard_at)),
                         static_cast<long long>(rig.device.due_at_ns(change)));
        }
    }
}

int run(std::string_view what, bool realtime, FILE* results) {
    if (realtime) {
        const sched_param priority{10};
        if (sched_setscheduler(0, SCHED_FIFO, &priority) != 0) {
            std::fprintf(results, "error a real-time priority is not permitted here\n");
            return 1;
        }
    }
    signals::install();
    Rig rig;
    attach_platform(rig.platform);
    sound_on = true;
    colour_on = true;
    if (what == "victory") {
        time_a_piece(rig, victory_tune, results);
    } else if (what == "title") {
        time_a_piece(rig, run_title_sequence, results);
    } else if (what == "keys") {
        time_the_keys(rig, results);
    } else {
        std::fprintf(results, "error unknown piece\n");
        return 2;
    }
    detach_platform();
    return 0;
}

}  // namespace

}  // namespace crendox::bench

int main(int argc, char** argv) {
    FILE* results = fdopen(crendox::bench::kResultFd, "w");  // NOLINT(cppcoreguidelines-owning-memory)
    if (results == nullptr || argc < 2 || argc > 3) {
        return 2;
    }
    const bool realtime = argc == 3 && std::string_view(argv[2]) == "realtime";
    int status = 1;
    try {
        status = crendox::bench::run(argv[1], realtime, results);
    } catch (const std::exception& error) {
        std::fprintf(results, "error %s\n", error.what());
    }
    std::fclose(results);
    return status;
}
