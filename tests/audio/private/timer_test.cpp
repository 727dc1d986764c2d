#include <gtest/gtest.h>

#include <vector>

#include "audio/private/pit_timer.h"
#include "audio/private/square_wave.h"

namespace crendox {
namespace {

struct CountCase {
    int hz;
    int count;
    double frequency;
};

TEST(PitTimer, LoadsTheRoundedCountAndSoundsItsQuotient) {
    for (const auto& [hz, count, frequency] :
         {CountCase{100, 11932, 99.9985}, CountCase{400, 2983, 399.994}, CountCase{759, 1572, 759.022},
          CountCase{1000, 1193, 1000.153}, CountCase{5000, 239, 4992.393}, CountCase{19, 62799, 19.0000},
          CountCase{65535, 18, 66287.889},
          // Below 19 Hz the count no longer fits in 16 bits and is held at its largest.
          CountCase{18, 65535, 18.2068}, CountCase{1, 65535, 18.2068}}) {
        const PitTimer timer(hz);
        EXPECT_EQ(timer.count(), count) << hz << " Hz";
        EXPECT_NEAR(timer.frequency(), frequency, 1e-3) << hz << " Hz";
    }
}

struct HalfCase {
    int hz;
    int high;
    int low;
};

TEST(PitTimer, AnOddCountStaysHighOneTickLonger) {
    for (const auto& [hz, high, low] :
         {HalfCase{5000, 120, 119}, HalfCase{400, 1492, 1491}, HalfCase{759, 786, 786}}) {
        const PitTimer timer(hz);
        EXPECT_EQ(timer.high_ticks(), high) << hz << " Hz";
        EXPECT_EQ(timer.low_ticks(), low) << hz << " Hz";
        EXPECT_EQ(timer.high_ticks() + timer.low_ticks(), timer.count());
    }
}

struct Edge {
    double at;
    double step;
    bool operator==(const Edge&) const = default;
};

// On a sample clock as fast as the timer's input, every sample is one tick.
constexpr int kTickRate = 1193182;

std::vector<Edge> edges_over(SquareWave& wave, int samples, int& clock) {
    std::vector<Edge> edges;
    for (int i = 0; i < samples; ++i, ++clock) {
        wave.advance([&](double offset, double step) { edges.push_back({clock + offset, step}); });
    }
    return edges;
}

TEST(SquareWave, StartsHighAndTogglesAfterEachHalfCount) {
    SquareWave wave(kTickRate);
    wave.start(kTickRate / 5);  // a count of 5: three ticks high, two low
    EXPECT_EQ(wave.level(), 1.0);
    int clock = 0;
    EXPECT_EQ(edges_over(wave, 11, clock), (std::vector<Edge>{{3, -2}, {5, 2}, {8, -2}, {10, 2}}));
}

TEST(SquareWave, ARetuneKeepsItsPlaceInTheHalfCycle) {
    SquareWave wave(kTickRate);
    wave.start(kTickRate / 10);  // five ticks high
    int clock = 0;
    EXPECT_TRUE(edges_over(wave, 2, clock).empty());
    wave.retune(kTickRate / 20);  // ten ticks high: the three ticks left become six
    EXPECT_EQ(edges_over(wave, 9, clock), (std::vector<Edge>{{8, -2}}));
}

TEST(SquareWave, EdgesFallBetweenSamplesAtTheirExactTime) {
    SquareWave wave(48000);
    wave.start(1000);  // 1193 ticks: 597 high, 596 low
    int clock = 0;
    const auto edges = edges_over(wave, 48, clock);
    ASSERT_EQ(edges.size(), 2U);
    EXPECT_NEAR(edges[0].at, 597.0 * 48000 / PitTimer::kInputHz, 1e-9);
    EXPECT_NEAR(edges[1].at, 1193.0 * 48000 / PitTimer::kInputHz, 1e-9);
    wave.stop();
    EXPECT_FALSE(wave.running());
    EXPECT_TRUE(edges_over(wave, 48, clock).empty());
}

}  // namespace
}  // namespace crendox
