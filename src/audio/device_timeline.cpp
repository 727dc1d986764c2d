#include "audio/private/device_timeline.h"

#include <algorithm>

#include "audio/sample_time.h"

namespace crendox {

void DeviceTimeline::observe(std::int64_t now_ns, std::int64_t first_sample, bool idle) {
    const std::int64_t origin = now_ns - ns_in_samples(first_sample, sample_rate_);
    recent_[seen_ % kRecentCallbacks] = origin;
    ++seen_;
    if (seen_ == 1) {
        origin_ns_ = origin;
    } else if (idle) {
        const std::size_t known = std::min(seen_, kRecentCallbacks);
        origin_ns_ = *std::min_element(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(known));
    }
}

std::int64_t DeviceTimeline::sample_for_ns(std::int64_t time_ns) const {
    return samples_in_ns(time_ns - origin_ns_, sample_rate_) + latency_samples_;
}

}  // namespace crendox
