/*
 * Plays a speaker stream from a thread that stands for a sound card: it sleeps to each buffer's
 * deadline, has the stream fill the buffer and notes when that was done. finish() waits for the
 * stream to fall quiet and joins the thread. The noted times are kept without a lock, so they are
 * to be read after that.
 */
#include "real_time_card.h"

#include "audio/sample_time.h"
#include "pseudo_terminal.h"

namespace crendox::bench {

namespace {

using std::chrono::nanoseconds;

// Ten minutes of buffers, reserved so that the device thread never allocates.
constexpr std::size_t kMostBuffers = 600 * RealTimeCard::kRate / RealTimeCard::kFrames;

std::int64_t latency_samples() {
    return RealTimeCard::kFrames +
           samples_in_ns(nanoseconds(AudioOutput::kMargin).count(), RealTimeCard::kRate);
}

}  // namespace

RealTimeCard::RealTimeCard(std::chrono::steady_clock::time_point program_start)
    : program_start_ns_(std::chrono::duration_cast<nanoseconds>(program_start.time_since_epoch()).count()),
      probe_(std::make_unique<StreamProbe>()),
      stream_(kRate, latency_samples()) {
    // The probe and the reserve have to be in place before the thread starts to fill and note
    // buffers.
    stream_.attach_probe(probe_.get());
    left_ns_.reserve(kMostBuffers);
    thread_ = std::thread([this] { run(); });
}

RealTimeCard::~RealTimeCard() {
    done_.store(true);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void RealTimeCard::run() {
    std::vector<float> buffer(kFrames);
    const std::int64_t device_start = monotonic_ns();
    // Each deadline is counted from the device's start, not from the last wake-up, so lateness
    // does not add up. The loop ends at the reserved count, before push_back would have to
    // allocate.
    for (std::int64_t first = 0; !done_.load() && left_ns_.size() < kMostBuffers; first += kFrames) {
        const std::int64_t due = device_start + ns_in_samples(first, kRate);
        // Turning monotonic_ns() into a steady_clock time needs both to read the same clock, as
        // they do on Linux.
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(nanoseconds(due)));
        stream_.fill(buffer, monotonic_ns() - program_start_ns_);
        left_ns_.push_back(monotonic_ns());
    }
}

void RealTimeCard::finish() {
    while (!stream_.quiet()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more buffer, so that the last change's own buffer has surely left.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    done_.store(true);
    thread_.join();
}

std::int64_t RealTimeCard::left_at_ns(std::int64_t sample) const {
    // Samples 0 to kFrames - 1 lie in buffer 0, the next kFrames in buffer 1. A buffer that was
    // not rendered gives 0.
    const auto buffer = static_cast<std::size_t>(sample / kFrames);
    return buffer < left_ns_.size() ? left_ns_[buffer] : 0;
}

std::int64_t RealTimeCard::due_at_ns(const HeardChange& change) const {
    return program_start_ns_ + change.origin_ns + ns_in_samples(change.heard_at, kRate);
}

double RealTimeCard::latency_ms() const {
    return static_cast<double>(ns_in_samples(stream_.latency_samples(), kRate)) / 1e6;
}

}  // namespace crendox::bench
