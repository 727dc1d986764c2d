// The timer's square wave on the sample clock, for the synthesiser.
#pragma once

#include "audio/private/pit_timer.h"

namespace crendox {

// The timer's output on the sample clock: a level of +1 (high), -1 (low) or 0 (stopped), and
// where each of its edges falls, to a fraction of a sample.
class SquareWave {
public:
    explicit SquareWave(int sample_rate) : sample_rate_(sample_rate) {}

    [[nodiscard]] bool running() const { return level_ != 0.0; }
    [[nodiscard]] double level() const { return level_; }
    [[nodiscard]] double frequency() const { return timer_.frequency(); }

    // Starts a high half-cycle at the beginning of the current sample.
    void start(int hz) {
        timer_ = PitTimer(hz);
        level_ = 1.0;
        to_edge_ = timer_.half_cycle_samples(true, sample_rate_);
    }

    // A new count that keeps the wave's place within its current half-cycle, so a change of
    // pitch adds no edge of its own.
    void retune(int hz) {
        const double before = timer_.half_cycle_samples(high(), sample_rate_);
        timer_ = PitTimer(hz);
        to_edge_ *= timer_.half_cycle_samples(high(), sample_rate_) / before;
    }

    void stop() { level_ = 0.0; }

    // Calls on_edge(offset, step) for each edge within the current sample, offset in [0, 1)
    // from its start, then moves on to the next sample.
    template <class OnEdge>
    void advance(OnEdge&& on_edge) {
        if (!running()) {
            return;
        }
        while (to_edge_ < 1.0) {
            const double offset = to_edge_;
            level_ = -level_;
            on_edge(offset, 2.0 * level_);
            to_edge_ += timer_.half_cycle_samples(high(), sample_rate_);
        }
        to_edge_ -= 1.0;
    }

private:
    [[nodiscard]] bool high() const { return level_ > 0.0; }

    int sample_rate_;
    PitTimer timer_{1000};
    double level_ = 0.0;
    double to_edge_ = 0.0;  // samples from the start of the current sample to the next edge
};

}  // namespace crendox
