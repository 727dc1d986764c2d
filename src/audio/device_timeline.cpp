#include "audio/private/device_timeline.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "audio/sample_time.h"

namespace crendox {

void DeviceTimeline::restart() {
    count_ = 0;
    settled_ = false;
}

void DeviceTimeline::observe(std::int64_t now_ns, std::int64_t first_sample, Speaker speaker) {
    const std::int64_t origin = now_ns - ns_in_samples(first_sample, sample_rate_);
    follow_start(now_ns, first_sample, origin, speaker);
    remember(now_ns, origin);
    if (const std::optional<std::int64_t> behind = fallen_behind(now_ns, origin)) {
        // What was rendered is heard that much later already: every sound goes on from there.
        origin_ns_ += *behind;
        count_ = 0;
        remember(now_ns, origin);
    } else {
        // The map follows a device that asks later only once enough callbacks say so: the first
        // ones of a device are asked ahead, to fill its buffer.
        const std::int64_t error = count_ < kFewestCallbacks
                                       ? std::min(earliest() - origin_ns_, std::int64_t{0})
                                       : earliest() - origin_ns_;
        // Callbacks may come out of order, when one is held up more than the next.
        const std::int64_t glide = std::max(now_ns - last_ns_, std::int64_t{0}) * kGlidePpm / 1'000'000;
        if (speaker == Speaker::idle || (speaker == Speaker::waiting && std::abs(error) >= kStillNs)) {
            origin_ns_ += error;
        } else if (speaker == Speaker::sounding && std::abs(error) > kSteadyNs) {
            origin_ns_ += std::clamp(error, -glide, glide);
        }
    }
    last_ns_ = std::max(last_ns_, now_ns);
    last_first_sample_ = first_sample;
    if (!settled_ && now_ns - started_ns_ >= kSettleNs) {
        settled_ = true;
        const std::int64_t ahead = burst_origin_ns_ - origin_ns_;
        start_ahead_ns_ = ahead < kStillNs ? 0 : std::min(ahead, kMostStartAheadNs);
    }
}

// The first callback's map expects the start burst to reach as far ahead as the last one did; the
// first callback to come a buffer after the one before ends the burst, and then, if no sound has
// begun, the map is taken from the burst's earliest callback, which even a device with none has.
void DeviceTimeline::follow_start(std::int64_t now_ns, std::int64_t first_sample, std::int64_t origin,
                                  Speaker speaker) {
    if (count_ == 0) {
        started_ns_ = now_ns;
        first_origin_ns_ = origin;
        burst_origin_ns_ = origin;
        bursting_ = true;
        origin_ns_ = origin - burst_ahead_ns_ - start_ahead_ns_;
        late_ = {};
        return;
    }
    if (!bursting_) {
        return;
    }
    // One asked before half of the last one's samples could have played is part of the burst.
    if (2 * (now_ns - last_ns_) < ns_in_samples(first_sample - last_first_sample_, sample_rate_)) {
        burst_origin_ns_ = std::min(burst_origin_ns_, origin);
        return;
    }
    bursting_ = false;
    if (burst_origin_ns_ < first_origin_ns_) {
        burst_ahead_ns_ = std::min(first_origin_ns_ - burst_origin_ns_, kMostStartAheadNs);
    }
    if (speaker != Speaker::sounding) {
        origin_ns_ = burst_origin_ns_ - start_ahead_ns_;
    }
}

void DeviceTimeline::remember(std::int64_t now_ns, std::int64_t origin) {
    while (count_ == kRecentCallbacks ||
           (count_ > kFewestCallbacks && recent_[oldest_].at_ns < now_ns - kWindowNs)) {
        oldest_ = (oldest_ + 1) % kRecentCallbacks;
        --count_;
    }
    recent_[(oldest_ + count_) % kRecentCallbacks] = {now_ns, origin};
    ++count_;
}

std::int64_t DeviceTimeline::earliest() const {
    std::array<std::int64_t, kRecentCallbacks> origins{};
    for (std::size_t i = 0; i < count_; ++i) {
        origins[i] = recent_[(oldest_ + i) % kRecentCallbacks].origin_ns;
    }
    const std::size_t taken = count_ / kOddEarlyShare;
    std::nth_element(origins.begin(), origins.begin() + static_cast<std::ptrdiff_t>(taken),
                     origins.begin() + static_cast<std::ptrdiff_t>(count_));
    return origins.at(taken);
}

std::optional<std::int64_t> DeviceTimeline::fallen_behind(std::int64_t now_ns, std::int64_t origin) {
    const std::int64_t late = origin - origin_ns_;
    if (late <= kStepNs) {
        late_ = {};
        return std::nullopt;
    }
    if (!late_) {
        late_ = LateRun{now_ns, late, 0};
    }
    late_->least_ns = std::min(late_->least_ns, late);
    if (++late_->callbacks < kStepCallbacks || now_ns - late_->since_ns < kStepSpanNs) {
        return std::nullopt;
    }
    const std::int64_t behind = late_->least_ns;
    late_ = {};
    return behind;
}

std::int64_t DeviceTimeline::sample_for_ns(std::int64_t time_ns) const {
    return samples_in_ns(time_ns - origin_ns_, sample_rate_) + latency_samples_;
}

}  // namespace crendox
