#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace crendox {

// Where program time falls on the device's sample clock. Each callback says when (on the
// program clock) it was asked for its first sample; a callback can come late but the device
// is never ahead of its own clock, so the earliest of the recent callbacks gives the map.
// The map moves only while nothing sounds and no event waits, so no sound is ever stretched,
// squeezed or made late.
class DeviceTimeline {
public:
    static constexpr std::size_t kRecentCallbacks = 32;

    DeviceTimeline(int sample_rate, std::int64_t latency_samples)
        : sample_rate_(sample_rate), latency_samples_(latency_samples) {}

    void observe(std::int64_t now_ns, std::int64_t first_sample, bool idle);
    // A new device: the next callback gives the map, whatever it was.
    void restart() { seen_ = 0; }

    // The output sample at which a change at `time_ms` of program time is to be heard.
    [[nodiscard]] std::int64_t sample_for(std::int64_t time_ms) const {
        return sample_for_ns(time_ms * 1'000'000);
    }
    [[nodiscard]] std::int64_t sample_for_ns(std::int64_t time_ns) const;
    // The program time, in ns, of output sample 0.
    [[nodiscard]] std::int64_t origin_ns() const { return origin_ns_; }

private:
    int sample_rate_;
    std::int64_t latency_samples_;
    std::array<std::int64_t, kRecentCallbacks> recent_{};
    std::size_t seen_ = 0;
    std::int64_t origin_ns_ = 0;
};

}  // namespace crendox
