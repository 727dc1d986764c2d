#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "audio/speaker_stream.h"
#include "platform/speaker_event.h"

namespace crendox {
namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 256;
constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kLatency = kFrames + 4 * kRate / 1000;
constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kClickSamples = 10 * kRate / 1000;

// A device behind a sound server, as the stream meets one: opened, it asks for buffers one after
// the other until its own buffer is full, and starts playing, or now and then it plays at once
// as it does once under way, with no burst at all; from then on it asks for the next
// buffer once there is room for it, a little late by the jitter of the threads between, on a
// clock a little fast or slow against the program's. Every 2 s of playing, after a callback 3 ms
// late, it asks for the next one at once, as a server does: that one comes early. Now and then
// the thread that feeds it is held up longer than its buffer lasts, and it plays silence until
// the next buffer comes: for long, or for a moment shorter than the late callbacks it can bear.
class ServerLikeDevice {
public:
    static constexpr std::int64_t kBufferFrames = std::int64_t{4} * kFrames;
    static constexpr std::int64_t kStartAskNs = 20'000;  // between the asks that fill the buffer
    static constexpr std::int64_t kMostJitterNs = 1'500'000;
    static constexpr std::int64_t kHoldUpNs = 40'000'000;
    static constexpr std::int64_t kHoldUpEveryMs = 9 * 60'000 + 17'000;
    static constexpr std::int64_t kRunsShortNs = 2'500'000;
    static constexpr std::int64_t kShortHoldUpEveryMs = 4 * 60'000 + 3'000;
    static constexpr int kOneMoreEvery = 375;  // buffers
    static constexpr std::int64_t kOneLateNs = 3'000'000;
    static constexpr std::int64_t kFramesNs = std::int64_t{kFrames} * 1'000'000'000 / kRate;
    ServerLikeDevice(SpeakerStream& stream, double speed, int steady_start_every = 7)
        : stream_(stream), speed_(speed), steady_start_every_(steady_start_every) {}

    void open(std::int64_t now_ns) {
        open_ = true;
        next_ns_ = now_ns;
        buffered_ = 0;
        playing_ = false;
        steady_start_ = ++openings_ % steady_start_every_ == 0;
        steady_asks_ = 0;
    }
    void close() { open_ = false; }
    [[nodiscard]] bool is_open() const { return open_; }
    // The program time of the next callback, when open.
    [[nodiscard]] std::int64_t next_ns() const { return next_ns_; }

    void ask() {
        const std::int64_t now = next_ns_;
        std::vector<float> samples(kFrames);
        const std::int64_t first = filled_;
        stream_.fill(samples, now);
        filled_ += kFrames;
        if (!playing_ && steady_start_) {
            // Heard after as long as a full buffer lasts, as every buffer once under way.
            playing_ = true;
            runs_dry_ns_ =
                static_cast<double>(now) + static_cast<double>(kBufferFrames - kFrames) * ns_per_sample();
            asked_.push_back({first, runs_dry_ns_});
            runs_dry_ns_ += kFrames * ns_per_sample();
        } else if (!playing_) {
            // Filling the buffer: each of these is heard as soon as the ones before it have been.
            buffered_ += kFrames;
            asked_.push_back({first, static_cast<double>(now)});
            if (buffered_ < kBufferFrames) {
                next_ns_ = now + kStartAskNs;
                return;
            }
            playing_ = true;
            const auto start = static_cast<double>(now);
            const std::int64_t burst_first = first + kFrames - kBufferFrames;
            for (auto asked = asked_.end() - kBufferFrames / kFrames; asked != asked_.end(); ++asked) {
                asked->heard_ns = start + static_cast<double>(asked->first - burst_first) * ns_per_sample();
            }
            runs_dry_ns_ = start + static_cast<double>(kBufferFrames) * ns_per_sample();
        } else {
            // Heard once what is buffered has played, or at once after a silence.
            const double heard = std::max(runs_dry_ns_, static_cast<double>(now));
            asked_.push_back({first, heard});
            runs_dry_ns_ = heard + kFrames * ns_per_sample();
        }
        const auto room_at =
            static_cast<std::int64_t>(runs_dry_ns_ - (kBufferFrames - kFrames) * ns_per_sample());
        next_ns_ = std::max(now + 1, room_at + late_by(now));
    }

    [[nodiscard]] const std::vector<std::int64_t>& held_up_at_ns() const { return held_up_at_ns_; }
    // The program time at which output sample `sample` is heard.
    [[nodiscard]] double heard_ns(std::int64_t sample) const {
        const auto after =
            std::upper_bound(asked_.begin(), asked_.end(), sample,
                             [](std::int64_t s, const Asked& asked) { return s < asked.first; });
        const Asked& asked = *(after - 1);
        return asked.heard_ns + static_cast<double>(sample - asked.first) * ns_per_sample();
    }

private:
    struct Asked {
        std::int64_t first;
        double heard_ns;
    };

    [[nodiscard]] double ns_per_sample() const { return 1e9 / (kRate * speed_); }
    std::int64_t late_by(std::int64_t now_ns) {
        const int ask = ++steady_asks_;
        if (ask % kOneMoreEvery == 0) {
            return kOneLateNs;
        }
        if (ask % kOneMoreEvery == 1 && ask > 1) {
            return -kFramesNs;  // at once: there is room already
        }
        const std::int64_t hold_up_at = (held_up_ + 1) * kHoldUpEveryMs * kNsPerMs;
        if (now_ns >= hold_up_at) {
            ++held_up_;
            held_up_at_ns_.push_back(now_ns);
            return kHoldUpNs;
        }
        if (now_ns >= (held_up_short_ + 1) * kShortHoldUpEveryMs * kNsPerMs) {
            ++held_up_short_;
            held_up_at_ns_.push_back(now_ns);
            return (kBufferFrames - kFrames) * kFramesNs / kFrames + kRunsShortNs;
        }
        return std::uniform_int_distribution<std::int64_t>(0, kMostJitterNs)(random_);
    }

    SpeakerStream& stream_;
    double speed_;
    int steady_start_every_;  // openings
    bool open_ = false;
    bool playing_ = false;
    bool steady_start_ = false;
    int openings_ = 0;
    std::int64_t next_ns_ = 0;
    std::int64_t buffered_ = 0;
    double runs_dry_ns_ = 0;
    std::int64_t held_up_ = 0;
    std::int64_t held_up_short_ = 0;
    int steady_asks_ = 0;
    std::vector<std::int64_t> held_up_at_ns_;
    std::int64_t filled_ = 0;
    std::vector<Asked> asked_;
    std::mt19937_64 random_{22};
};

// A stream in a graph like PipeWire's, as the program's own stream meets it there: the graph's
// driver starts a cycle every kFrames samples of its own clock, a little fast or slow against the
// program's, whether or not the stream takes part; while the stream is active each cycle asks it
// for a buffer as soon as the real-time thread wakes, and plays it from the next cycle on. Made
// inactive in a silence and active again, the stream is asked at the first cycle after that.
class GraphLikeDevice {
public:
    static constexpr std::int64_t kMostWakeNs = 150'000;

    GraphLikeDevice(SpeakerStream& stream, double speed) : stream_(stream), speed_(speed) {}

    void open(std::int64_t now_ns) {
        open_ = true;
        cycle_ = static_cast<std::int64_t>(std::ceil(static_cast<double>(now_ns) / cycle_ns()));
        next_ns_ = asked_at(cycle_);
    }
    void close() { open_ = false; }
    [[nodiscard]] bool is_open() const { return open_; }
    [[nodiscard]] std::int64_t next_ns() const { return next_ns_; }

    void ask() {
        std::vector<float> samples(kFrames);
        stream_.fill(samples, next_ns_);
        heard_ns_.push_back(static_cast<double>(cycle_ + 1) * cycle_ns());
        next_ns_ = asked_at(++cycle_);
    }
    [[nodiscard]] double heard_ns(std::int64_t sample) const {
        return heard_ns_.at(static_cast<std::size_t>(sample / kFrames)) +
               static_cast<double>(sample % kFrames) * cycle_ns() / kFrames;
    }
    [[nodiscard]] static std::vector<std::int64_t> held_up_at_ns() { return {}; }

private:
    [[nodiscard]] double cycle_ns() const { return 1e9 * kFrames / (kRate * speed_); }
    std::int64_t asked_at(std::int64_t cycle) {
        return static_cast<std::int64_t>(std::ceil(static_cast<double>(cycle) * cycle_ns())) +
               std::uniform_int_distribution<std::int64_t>(0, kMostWakeNs)(random_);
    }

    SpeakerStream& stream_;
    double speed_;
    bool open_ = false;
    std::int64_t cycle_ = 0;
    std::int64_t next_ns_ = 0;
    std::vector<double> heard_ns_;  // of each buffer's first sample
    std::mt19937_64 random_{22};
};

// An hour of play: key clicks at gaps of 0.2 to 6 s, and every ten minutes two minutes of tones
// with no silence between them, as the title and the typed pages play.
std::vector<SpeakerEvent> an_hour_of_play() {
    std::vector<SpeakerEvent> log;
    std::mt19937 random(7);
    const std::vector<std::int64_t> gaps_ms{200, 300, 500, 800, 1200, 2000, 3500, 6000};
    std::int64_t at = 1000;
    while (at < kHourMs) {
        if (at % 600'000 < 120'000) {
            for (std::int64_t note = 0; note < 2000; ++note) {
                log.push_back({at + note * 60, static_cast<int>(300 + (note * 37) % 900)});
            }
            at += std::int64_t{2000} * 60;
            log.push_back({at, 0});
        } else {
            log.push_back({at, 400});
            log.push_back({at + 10, 0});
        }
        at += gaps_ms[random() % gaps_ms.size()];
    }
    return log;
}

struct Heard {
    std::int64_t time_ms;
    std::int64_t delay_ns;
    std::int64_t sample;
    bool after_a_hold_up;  // within 200 ms of the moment the device's thread was held up
};

// The stream on the device, which closes after 1.5 s of silence and opens again 2 ms after the
// next event; each change with how long after its program time it is heard.
template <typename Device>
std::vector<Heard> play_an_hour(const std::vector<SpeakerEvent>& log, double speed) {
    SpeakerStream stream(kRate, kLatency);
    const auto probe = std::make_unique<StreamProbe>();
    stream.attach_probe(probe.get());
    Device device(stream, speed);
    constexpr std::int64_t kSilenceNs = 1'500'000'000;
    constexpr std::int64_t kOpenDelayNs = 2'000'000;
    std::size_t next = 0;
    const std::int64_t end_ns = (log.back().time_ms + 2000) * kNsPerMs;
    for (std::int64_t now = 0; now < end_ns;) {
        const std::int64_t event_ns = next < log.size() ? log[next].time_ms * kNsPerMs : end_ns;
        if (!device.is_open() || event_ns <= device.next_ns()) {
            now = event_ns;
            if (next < log.size()) {
                EXPECT_TRUE(stream.push(log[next++]));
            }
            if (!device.is_open()) {
                stream.begin_device();
                device.open(now + kOpenDelayNs);
            }
            continue;
        }
        now = device.next_ns();
        device.ask();
        if (now - stream.last_busy_ns() > kSilenceNs && stream.hold_if_quiet()) {
            device.close();
        }
    }
    std::vector<Heard> heard;
    const std::vector<std::int64_t> held_up_at_ns = device.held_up_at_ns();
    for (const HeardChange& change : probe->changes()) {
        const std::int64_t at_ns = change.time_ms * kNsPerMs;
        const bool after_a_hold_up =
            std::any_of(held_up_at_ns.begin(), held_up_at_ns.end(),
                        [&](std::int64_t held) { return std::abs(at_ns - held) < 200 * kNsPerMs; });
        heard.push_back({change.time_ms, static_cast<std::int64_t>(device.heard_ns(change.heard_at)) - at_ns,
                         change.heard_at, after_a_hold_up});
    }
    return heard;
}

// A click keeps its 10 ms to the sample.
void expect_clicks_whole(const std::vector<SpeakerEvent>& log, const std::vector<Heard>& heard) {
    for (std::size_t i = 1; i < heard.size(); ++i) {
        if (log[i].hz == 0 && log[i].time_ms - log[i - 1].time_ms == 10) {
            EXPECT_NEAR(heard[i].sample - heard[i - 1].sample, kClickSamples, 1)
                << "click at " << log[i].time_ms;
        }
    }
}

// Every change is heard at the same delay after its moment, within 1 ms, for a whole hour of
// bursts, jitter, a clock off the program's, closes and reopenings; only what the device had
// taken when it ran dry is heard late, by as long as it played silence, which no map can mend.
TEST(SpeakerStream, OnASoundServerEveryChangeIsHeardAtItsMomentForAnHour) {
    const std::vector<SpeakerEvent> log = an_hour_of_play();
    for (const double speed : {1.001, 0.9997}) {
        SCOPED_TRACE(testing::Message() << "device clock at " << speed << " of the program's");
        const std::vector<Heard> heard = play_an_hour<ServerLikeDevice>(log, speed);
        ASSERT_EQ(heard.size(), log.size());
        std::vector<std::int64_t> delays;
        delays.reserve(heard.size());
        for (const Heard& change : heard) {
            delays.push_back(change.delay_ns);
        }
        std::nth_element(delays.begin(), delays.begin() + static_cast<std::ptrdiff_t>(delays.size() / 2),
                         delays.end());
        const std::int64_t usual = delays[delays.size() / 2];
        int off = 0;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            const std::int64_t ms = heard[i].time_ms;
            if (!heard[i].after_a_hold_up && std::abs(heard[i].delay_ns - usual) > kNsPerMs && off++ < 10) {
                ADD_FAILURE() << "change " << i << " at " << ms << " ms heard "
                              << static_cast<double>(heard[i].delay_ns - usual) / 1e6 << " ms off";
            }
        }
        EXPECT_EQ(off, 0) << "changes heard more than 1 ms off";
        expect_clicks_whole(log, heard);
    }
}

// The program's own stream on PipeWire stays in the graph through silences, inactive: made active
// for the first sound after one, it is asked at the graph's next cycle, and that sound is heard at
// the same delay after its moment as those on a stream that never stopped: all within a ms.
TEST(SpeakerStream, OnAGraphWhereTheStreamResumesEveryChangeIsHeardAtOneDelayForAnHour) {
    const std::vector<SpeakerEvent> log = an_hour_of_play();
    for (const double speed : {1.0005, 0.9995}) {
        SCOPED_TRACE(testing::Message() << "graph clock at " << speed << " of the program's");
        const std::vector<Heard> heard = play_an_hour<GraphLikeDevice>(log, speed);
        ASSERT_EQ(heard.size(), log.size());
        const auto [least, most] =
            std::minmax_element(heard.begin(), heard.end(),
                                [](const Heard& a, const Heard& b) { return a.delay_ns < b.delay_ns; });
        EXPECT_LE(most->delay_ns - least->delay_ns, kNsPerMs)
            << "earliest at " << least->time_ms << " ms, latest at " << most->time_ms << " ms";
        expect_clicks_whole(log, heard);
    }
}

// A device that opens slowly and with no burst, after one that had its burst: the first callback
// renders the click's place before the device can tell where it stands, and the click is heard as
// soon as the next one can, not a latency late.
TEST(SpeakerStream, AClickItsDevicesFirstCallbackPassedOverIsHeardAtOnce) {
    SpeakerStream stream(kRate, kLatency);
    const auto probe = std::make_unique<StreamProbe>();
    stream.attach_probe(probe.get());
    ServerLikeDevice device(stream, 1.0, 2);
    const auto play_a_click = [&](std::int64_t at_ms, std::int64_t opens_after_ns) {
        EXPECT_TRUE(stream.push({at_ms, 400}));
        EXPECT_TRUE(stream.push({at_ms + 10, 0}));
        stream.begin_device();
        device.open(at_ms * kNsPerMs + opens_after_ns);
        while (device.next_ns() < (at_ms + 500) * kNsPerMs) {
            device.ask();
        }
        ASSERT_TRUE(stream.hold_if_quiet());
        device.close();
    };
    play_a_click(1000, 2 * kNsPerMs);
    play_a_click(2000, 6 * kNsPerMs);
    const std::span<const HeardChange> heard = probe->changes();
    ASSERT_EQ(heard.size(), 4U);
    const auto delay = [&](const HeardChange& change) {
        return device.heard_ns(change.heard_at) - static_cast<double>(change.time_ms * kNsPerMs);
    };
    EXPECT_LT(delay(heard[2]) - delay(heard[0]), static_cast<double>(ServerLikeDevice::kFramesNs));
    EXPECT_EQ(heard[3].heard_at - heard[2].heard_at, kClickSamples);
}

}  // namespace
}  // namespace crendox
