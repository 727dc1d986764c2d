// Where program time falls on the sound card's sample clock, for the speaker stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace crendox {

// Where program time falls on the device's sample clock, locked to the samples the device takes.
// Each callback says when (on the program clock) it was asked for its first sample. A callback
// can come late, by the jitter of the threads between, so the map follows the earliest of the
// recent ones, but for the odd one early; it also follows at once a device that takes its
// samples ahead of the map (a clock a little fast, a buffer filled at the start), and a device
// that keeps asking later than the map (a clock a little slow, a buffer that ran dry). While
// nothing sounds the map jumps to where it belongs; while something sounds it glides there, by
// at most kGlidePpm, so that no sound is cut, and none stretched or squeezed by more than a sample.
class DeviceTimeline {
public:
    // The recent callbacks the map follows: those of the last kWindowNs, but at least
    // kFewestCallbacks and at most kRecentCallbacks.
    static constexpr std::size_t kRecentCallbacks = 256;
    static constexpr std::size_t kFewestCallbacks = 16;
    static constexpr std::int64_t kWindowNs = 500'000'000;
    // A server that sends for one buffer more at once, now and then, has a callback come early
    // by up to a buffer while its own clock keeps time: the earliest sixteenth of the recent
    // callbacks is passed over, except at a device's start, which has too few to pass any.
    static constexpr std::size_t kOddEarlyShare = 16;
    // A device that keeps asking this much later than the map, for kStepSpanNs and kStepCallbacks,
    // has fallen behind (its buffer ran dry, if only for a moment): what it plays from now on is
    // heard that much later. A thread held up asks late only until it has caught up, in a few
    // callbacks one after the other, and the jitter of the threads between makes no run this long.
    static constexpr std::int64_t kStepNs = 1'500'000;
    static constexpr std::int64_t kStepSpanNs = 50'000'000;
    static constexpr int kStepCallbacks = 8;
    // With events waiting the map leaves alone what is less than a sample, the rounding of the
    // callbacks' times, so that they are placed as on a device that stayed open.
    static constexpr std::int64_t kStillNs = 20'000;
    // Under a sound the map stays while it is within kSteadyNs of where it belongs, so that a
    // sound keeps its length to the sample; beyond, it glides there at 2 ms a second.
    static constexpr std::int64_t kSteadyNs = 250'000;
    static constexpr std::int64_t kGlidePpm = 2000;
    // How long a device takes to settle after its start.
    static constexpr std::int64_t kSettleNs = 200'000'000;
    // The most a start is taken ahead, to be expected again of the next device.
    static constexpr std::int64_t kMostStartAheadNs = 100'000'000;

    DeviceTimeline(int sample_rate, std::int64_t latency_samples)
        : sample_rate_(sample_rate), latency_samples_(latency_samples) {}

    // What the speaker does as a callback comes.
    enum class Speaker {
        idle,      // nothing sounds and nothing waits
        waiting,   // nothing sounds yet, but events wait to be placed
        sounding,  // a sound plays, or its change has been given to the synthesiser
    };

    // A callback at `now_ns` asked for `first_sample` on.
    void observe(std::int64_t now_ns, std::int64_t first_sample, Speaker speaker);
    // A new device: the next callback gives the map, as far ahead as the last one started.
    void restart();

    // The output sample at which a change at `time_ms` of program time is to be heard.
    [[nodiscard]] std::int64_t sample_for(std::int64_t time_ms) const {
        return sample_for_ns(time_ms * 1'000'000);
    }
    [[nodiscard]] std::int64_t sample_for_ns(std::int64_t time_ns) const;
    // The program time, in ns, of output sample 0.
    [[nodiscard]] std::int64_t origin_ns() const { return origin_ns_; }

private:
    struct Callback {
        std::int64_t at_ns;
        std::int64_t origin_ns;  // the program time of sample 0 by this callback alone
    };

    struct LateRun {
        std::int64_t since_ns;
        std::int64_t least_ns;
        int callbacks;
    };

    void remember(std::int64_t now_ns, std::int64_t origin);
    // A device may start by asking for buffers one after the other to fill its own, or not at
    // all: which, only the second callback tells.
    void follow_start(std::int64_t now_ns, std::int64_t first_sample, std::int64_t origin, Speaker speaker);
    // The origin by the earliest of the recent callbacks, the odd early ones apart.
    [[nodiscard]] std::int64_t earliest() const;
    // How far the device has fallen behind the map, once it has kept asking late.
    [[nodiscard]] std::optional<std::int64_t> fallen_behind(std::int64_t now_ns, std::int64_t origin);

    int sample_rate_;
    std::int64_t latency_samples_;
    std::array<Callback, kRecentCallbacks> recent_{};
    std::size_t oldest_ = 0;
    std::size_t count_ = 0;
    std::int64_t origin_ns_ = 0;
    std::int64_t last_ns_ = 0;
    std::optional<LateRun> late_;
    // The device's start: its first callback, and the earliest of those asked one after the other
    // from there (its start burst, while it lasts).
    std::int64_t started_ns_ = 0;
    std::int64_t first_origin_ns_ = 0;
    std::int64_t burst_origin_ns_ = 0;
    std::int64_t last_first_sample_ = 0;
    bool bursting_ = false;
    bool settled_ = false;
    // Learnt from the devices before: how much earlier than its first callback a start burst
    // reached, and how far ahead of the burst's earliest callback the map settled.
    std::int64_t burst_ahead_ns_ = 0;
    std::int64_t start_ahead_ns_ = 0;
};

}  // namespace crendox
