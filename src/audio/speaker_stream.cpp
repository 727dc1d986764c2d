#include "audio/speaker_stream.h"

#include <algorithm>
#include <thread>

#include "audio/private/device_timeline.h"
#include "audio/sample_time.h"

namespace crendox {

SpeakerStream::SpeakerStream(int sample_rate, std::int64_t latency_samples)
    : latency_samples_(latency_samples),
      timeline_(std::make_unique<DeviceTimeline>(sample_rate, latency_samples)),
      synth_(sample_rate) {}

SpeakerStream::~SpeakerStream() = default;

bool SpeakerStream::push(const SpeakerEvent& event) { return queue_.push(event); }

bool SpeakerStream::quiet() const {
    // The queue first: the callback marks itself busy before it takes the last event.
    if (!queue_.empty()) {
        return false;
    }
    return quiet_.load(std::memory_order_acquire);
}

// The two flags are sequentially consistent, so that the keeper and the callback cannot both miss
// the other's: either the keeper sees the callback under way, or the callback sees the hold.
bool SpeakerStream::hold_if_quiet() {
    held_.store(true);
    while (filling_.load()) {
        std::this_thread::yield();
    }
    // The queue is read after the hold is seen, as the game reads the device's state after its push.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (quiet()) {
        return true;
    }
    held_.store(false);
    return false;
}

void SpeakerStream::begin_device() {
    new_device_.store(true);
    held_.store(false);
}

void SpeakerStream::discard_waiting() {
    while (queue_.front() != nullptr) {
        queue_.pop();
    }
}

void SpeakerStream::fill(std::span<float> out, std::int64_t now_ns) {
    filling_.store(true);
    const bool taking = !held_.load();
    if (new_device_.exchange(false)) {
        timeline_->restart();
        slip_ = 0;
        first_buffer_end_ = synth_.position() + static_cast<std::int64_t>(out.size());
    }
    if (!queue_.empty()) {
        quiet_.store(false, std::memory_order_release);
    }
    synth_.set_volume(volume_.load(std::memory_order_relaxed));
    const std::int64_t first = synth_.position();
    // While nothing sounds the map may jump without moving any sound: what waits is placed after.
    using Speaker = DeviceTimeline::Speaker;
    const bool idle = synth_.quiet() && queue_.empty();
    timeline_->observe(now_ns, first,
                       idle             ? Speaker::idle
                       : synth_.quiet() ? Speaker::waiting
                                        : Speaker::sounding);
    if (idle) {
        slip_ = 0;
    }
    const std::int64_t end = first + static_cast<std::int64_t>(out.size());
    while (const SpeakerEvent* event = taking ? queue_.front() : nullptr) {
        const std::int64_t start = start_of(*event, now_ns);
        if (start >= end) {
            break;
        }
        synth_.render(out.subspan(static_cast<std::size_t>(synth_.position() - first),
                                  static_cast<std::size_t>(start - synth_.position())));
        synth_.change(event->hz);
        if (probe_ != nullptr) {
            probe_->record(
                {event->time_ms, event->hz, start + synth_.delay(), now_ns, timeline_->origin_ns()});
        }
        queue_.pop();
    }
    synth_.render(out.subspan(static_cast<std::size_t>(synth_.position() - first)));
    const bool quiet = synth_.quiet() && queue_.empty();
    if (!quiet) {
        last_busy_ns_.store(now_ns, std::memory_order_release);
    }
    quiet_.store(quiet, std::memory_order_release);
    filling_.store(false);
}

// Where the synthesiser must be told of an event for it to be heard at its place. An event that
// comes too late is heard a latency after it came, as if it had been played then, and every
// later one just as late, so that none is squeezed against another; one that finds what was
// rendered just past its place is heard at once, and so is one whose place came before the end of
// a fresh device's first buffer: it waited for a device slower to open than the latency, or the
// first callback rendered its place before the device could tell where it stood.
std::int64_t SpeakerStream::start_of(const SpeakerEvent& event, std::int64_t now_ns) {
    const std::int64_t place = timeline_->sample_for(event.time_ms) - synth_.delay();
    const std::int64_t behind = synth_.position() - (place + slip_);
    if (behind > 0) {
        const bool at_the_start = place + slip_ < first_buffer_end_;
        const std::int64_t now_place = timeline_->sample_for_ns(now_ns) - synth_.delay();
        slip_ = at_the_start || behind <= samples_in_ns(kJustBehindNs, synth_.sample_rate())
                    ? synth_.position() - place
                    : std::max(now_place, synth_.position()) - place;
    }
    return place + slip_;
}

}  // namespace crendox
