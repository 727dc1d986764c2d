// crendox-bench-in-terminal: pieces of the program on the terminal front end and the real clock,
// run by crendox-bench-report in a pseudo-terminal, with a stand-in audio device behind the
// speaker. It reports on file descriptor 3, one figure a line, for the report to read.
//
//   victory  the victory tune: the timeline's drift, the worst wait overshoot, the tune's placement
//   title    the title sequence: the same
//   keys     every key typed until 'q' is read as the menu reads it; when each click left the synthesiser
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>

#include "audio/render.h"
#include "console/console.h"
#include "console/sound.h"
#include "frontends/common/timed_speaker.h"
#include "frontends/terminal/signals.h"
#include "frontends/terminal/terminal.h"
#include "pseudo_terminal.h"
#include "stand_in_device.h"
#include "title/title.h"

namespace crendox::bench {

constexpr int kResultFd = 3;

namespace {
constexpr double kNsPerMs = 1e6;

// The terminal's clock, noting how late each wait ends against its deadline on the timeline.
class MeasuredTimeline final : public Clock {
public:
    explicit MeasuredTimeline(Terminal& terminal)
        : terminal_(terminal),
          start_ns_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        terminal.program_start().time_since_epoch())
                        .count()) {}

    void wait_ms(int ms) override {
        const std::int64_t entry_late = monotonic_ns() - (start_ns_ + terminal_.now_ms() * 1'000'000);
        terminal_.wait_ms(ms);
        last_late_ns_ = monotonic_ns() - (start_ns_ + terminal_.now_ms() * 1'000'000);
        if (last_late_ns_ > worst_late_ns_) {
            worst_late_ns_ = last_late_ns_;
            worst_ = {waits_, ms, entry_late};
        }
        late_waits_ += last_late_ns_ > 1'000'000 ? 1 : 0;
        ++waits_;
    }
    struct Worst {
        int index = 0;
        int ms = 0;
        std::int64_t entry_late_ns = 0;
    };
    [[nodiscard]] Worst worst() const { return worst_; }
    [[nodiscard]] int late_waits() const { return late_waits_; }
    [[nodiscard]] std::int64_t now_ms() const override { return terminal_.now_ms(); }

    // Starts counting afresh from the end of the last wait.
    void restart() {
        worst_late_ns_ = 0;
        waits_ = 0;
        late_waits_ = 0;
        begin_late_ns_ = last_late_ns_;
        begin_ms_ = now_ms();
    }
    [[nodiscard]] double drift_ms() const { return static_cast<double>(last_late_ns_ - begin_late_ns_) / kNsPerMs; }
    [[nodiscard]] double worst_overshoot_ms() const { return static_cast<double>(worst_late_ns_) / kNsPerMs; }
    [[nodiscard]] std::int64_t program_ms() const { return now_ms() - begin_ms_; }
    [[nodiscard]] int waits() const { return waits_; }

private:
    Terminal& terminal_;
    std::int64_t start_ns_;
    std::int64_t last_late_ns_ = 0;
    std::int64_t worst_late_ns_ = 0;
    std::int64_t begin_late_ns_ = 0;
    std::int64_t begin_ms_ = 0;
    int waits_ = 0;
    int late_waits_ = 0;
    Worst worst_;
};

struct Rig {
    Terminal terminal;
    MeasuredTimeline timeline{terminal};
    StandInDevice device{terminal.program_start()};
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
        const std::int64_t meant = sample_at(change.time_ms, StandInDevice::kRate) -
                                   sample_at(changes.front().time_ms, StandInDevice::kRate);
        worst = std::max(worst, std::abs(placed - meant));
    }
    return worst;
}

void time_a_piece(Rig& rig, void (*piece)(), FILE* results) {
    start_on_a_key();
    rig.timeline.restart();
    const std::size_t changes_before = rig.device.changes().size();
    piece();
    const MeasuredTimeline& timeline = rig.timeline;
    std::fprintf(results, "program_ms %lld\nwaits %d\ndrift_ms %.4f\nworst_overshoot_ms %.4f\n",
                 static_cast<long long>(timeline.program_ms()), timeline.waits(), timeline.drift_ms(),
                 timeline.worst_overshoot_ms());
    const MeasuredTimeline::Worst worst = timeline.worst();
    std::fprintf(results, "waits_over_1ms %d\nworst_wait_index %d\nworst_wait_ms %d\nworst_wait_entry_late_ms %.4f\n",
                 timeline.late_waits(), worst.index, worst.ms, static_cast<double>(worst.entry_late_ns) / kNsPerMs);
    rig.device.finish();
    const std::span<const HeardChange> changes = rig.device.changes().subspan(changes_before);
    std::fprintf(results, "sound_changes %zu\nworst_placement_samples %lld\n", changes.size(),
                 static_cast<long long>(changes.empty() ? 0 : worst_placement(changes)));
}

void title_until_its_last_wait() { run_title_sequence(); }

// Each click's first sample is heard at its change's heard_at; the report pairs them with its keys.
void time_the_keys(Rig& rig, FILE* results) {
    start_on_a_key();
    while (get_key() != 'q') {
    }
    rig.device.finish();
    std::fprintf(results, "device_latency_ms %.4f\n", rig.device.latency_ms());
    for (const HeardChange& change : rig.device.changes()) {
        if (change.hz != 0) {
            std::fprintf(results, "click %lld %lld\n", static_cast<long long>(rig.device.left_at_ns(change.heard_at)),
                         static_cast<long long>(rig.device.due_at_ns(change)));
        }
    }
}

int run(std::string_view what, FILE* results) {
    signals::install();
    Rig rig;
    attach_platform(rig.platform);
    sound_on = true;
    colour_on = true;
    if (what == "victory") {
        time_a_piece(rig, victory_tune, results);
    } else if (what == "title") {
        time_a_piece(rig, title_until_its_last_wait, results);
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
    if (results == nullptr || argc != 2) {
        return 2;
    }
    int status = 1;
    try {
        status = crendox::bench::run(argv[1], results);
    } catch (const std::exception& error) {
        std::fprintf(results, "error %s\n", error.what());
    }
    std::fclose(results);
    return status;
}
