// The device keeper on the program's virtual time, with a stand-in sound card: for the keeper's
// tests, and for the bench's count of opens and closes over a whole playthrough.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "audio/device_keeper.h"
#include "audio/sample_time.h"
#include "audio/sound_card.h"
#include "audio/speaker_stream.h"
#include "platform/speaker_sink.h"

namespace crendox::kept {

inline constexpr int kRate = 48000;
inline constexpr int kFrames = 256;
inline constexpr std::int64_t kNsPerMs = 1'000'000;
inline constexpr std::int64_t kLatency = kFrames + 4 * kRate / 1000;
// What a sound server takes from the opening of a device to its first callback, as measured.
inline constexpr std::int64_t kOpenDelayNs = 2 * kNsPerMs;
inline constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// A sound card on the test's clock: from `open_delay_ns` after it opens, it asks for a buffer
// every kFrames samples on exact deadlines, and keeps each buffer with the moment it asked for it.
class VirtualTimeCard final : public SoundCard {
public:
    struct Buffer {
        std::int64_t asked_ns;
        std::vector<float> samples;
    };

    VirtualTimeCard(SpeakerStream& stream, std::int64_t open_delay_ns)
        : stream_(stream), open_delay_ns_(open_delay_ns) {}

    bool open() override {
        ++opens;
        started_ns_ = now_ns_ + open_delay_ns_;
        asked_ = 0;
        open_ = true;
        return true;
    }
    Closing close() override {
        ++closes;
        open_ = false;
        closed_at_ns.push_back(now_ns_);
        return [this] { ++closings_finished; };
    }

    [[nodiscard]] std::int64_t next_ask_ns() const {
        return open_ ? started_ns_ + ns_in_samples(asked_ * kFrames, kRate) : kNever;
    }
    void run_until(std::int64_t until_ns) {
        for (std::int64_t ask = next_ask_ns(); ask <= until_ns; ask = next_ask_ns()) {
            now_ns_ = ask;
            buffers.push_back({ask, std::vector<float>(kFrames)});
            stream_.fill(buffers.back().samples, ask);
            ++asked_;
        }
        now_ns_ = std::max(now_ns_, until_ns);
    }

    int opens = 0;
    int closes = 0;
    int closings_finished = 0;
    std::vector<std::int64_t> closed_at_ns;
    std::vector<Buffer> buffers;

private:
    SpeakerStream& stream_;
    std::int64_t open_delay_ns_;
    std::int64_t now_ns_ = 0;
    std::int64_t started_ns_ = 0;
    std::int64_t asked_ = 0;
    bool open_ = false;
};

// The speaker's stream on a virtual-time card, looked after by the keeper or, to compare with, kept
// open all along; everything on the program's virtual time. The keeper is tended as soon as it is
// woken and whenever it asked to be.
class KeptDevice final : public SpeakerSink {
public:
    explicit KeptDevice(bool kept = true, std::int64_t open_delay_ns = kOpenDelayNs)
        : kept_(kept), device_(stream_, open_delay_ns) {
        stream_.attach_probe(probe_.get());
        (void)device_.open();
        if (kept_) {
            look_again_ns_ = 0;  // the keeper looks at the device at once
        }
    }

    void play(const SpeakerEvent& event) override {
        run_until(event.time_ms * kNsPerMs);
        if (kept_) {
            if (keeper_.play(event)) {
                tend(event.time_ms * kNsPerMs);
            }
        } else {
            (void)stream_.push(event);
        }
    }
    void switch_off() override {
        if (kept_) {
            keeper_.switch_off();
            tend(last_ns_);
        }
    }

    void run_until(std::int64_t until_ns) {
        for (;;) {
            const std::int64_t next = std::min(device_.next_ask_ns(), look_again_ns_.value_or(kNever));
            if (next > until_ns) {
                break;
            }
            device_.run_until(next);
            if (look_again_ns_ && *look_again_ns_ <= next) {
                tend(next);
            }
        }
        device_.run_until(until_ns);
        last_ns_ = until_ns;
    }

    [[nodiscard]] const VirtualTimeCard& device() const { return device_; }
    [[nodiscard]] const DeviceKeeper& keeper() const { return keeper_; }
    [[nodiscard]] bool done() const { return done_; }
    // When each change was heard, in program time, by the map in force when it was rendered.
    [[nodiscard]] std::vector<std::int64_t> heard_ns() const {
        std::vector<std::int64_t> heard;
        for (const HeardChange& change : probe_->changes()) {
            heard.push_back(change.origin_ns + ns_in_samples(change.heard_at, kRate));
        }
        return heard;
    }
    [[nodiscard]] std::span<const HeardChange> changes() const { return probe_->changes(); }
    // Every sample the synthesiser made, in order, over all the devices.
    [[nodiscard]] std::vector<float> samples() const {
        std::vector<float> all;
        for (const VirtualTimeCard::Buffer& buffer : device_.buffers) {
            all.insert(all.end(), buffer.samples.begin(), buffer.samples.end());
        }
        return all;
    }

private:
    void tend(std::int64_t now_ns) {
        DeviceKeeper::Care care = keeper_.tend(now_ns);
        look_again_ns_ = care.look_again_ns;
        if (care.closing) {
            care.closing();
        }
        done_ = done_ || care.done;
    }

    bool kept_;
    std::unique_ptr<StreamProbe> probe_ = std::make_unique<StreamProbe>();
    SpeakerStream stream_{kRate, kLatency};
    VirtualTimeCard device_;
    DeviceKeeper keeper_{device_, stream_};
    std::optional<std::int64_t> look_again_ns_;
    std::int64_t last_ns_ = 0;
    bool done_ = false;
};

}  // namespace crendox::kept
