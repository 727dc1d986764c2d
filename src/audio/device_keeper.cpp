#include "audio/device_keeper.h"

#include <algorithm>
#include <atomic>

namespace crendox {

bool DeviceKeeper::play(const SpeakerEvent& event) {
    // A stop of a silent speaker changes nothing, and should not wake a closed device.
    if (switched_off_.load(std::memory_order_relaxed) || (event.hz == 0 && !sounding_)) {
        return false;
    }
    sounding_ = event.hz != 0;
    last_event_ms_ = std::max(last_event_ms_, event.time_ms);
    if (!stream_.push(event)) {
        ++lost_events_;
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return !open_.load();
}

bool DeviceKeeper::stop_sounding(std::int64_t now_ms) {
    return sounding_ && play({std::max(now_ms, last_event_ms_), 0});
}

// Events played before the sound was switched off still open the device, to be heard.
DeviceKeeper::Care DeviceKeeper::tend(std::int64_t now_ns) {
    if (!open_.load()) {
        if (!stream_.quiet()) {
            reopen(now_ns);
        }
        if (!open_.load()) {
            return {std::nullopt, {}, switched_off_.load()};
        }
    }
    return tend_open(now_ns);
}

DeviceKeeper::Care DeviceKeeper::tend_open(std::int64_t now_ns) {
    const bool off = switched_off_.load();
    const std::int64_t quiet_since = std::max(stream_.last_busy_ns(), opened_at_ns_);
    const std::int64_t close_at = off ? quiet_since : quiet_since + kSilenceNs;
    if (now_ns < close_at) {
        return {close_at, {}, false};
    }
    open_.store(false);
    if (!stream_.hold_if_quiet()) {
        open_.store(true);
        return {now_ns + (off ? kPlayingOutNs : kSilenceNs), {}, false};
    }
    return {std::nullopt, device_.close(), off};
}

SoundCard::Closing DeviceKeeper::close_now() {
    if (!open_.exchange(false)) {
        return {};
    }
    return device_.close();
}

void DeviceKeeper::reopen(std::int64_t now_ns) {
    stream_.begin_device();
    opened_at_ns_ = now_ns;
    if (device_.open()) {
        open_.store(true);
    } else {
        // The device is gone: the next event tries again, without the sounds of the past.
        stream_.discard_waiting();
    }
}

}  // namespace crendox
