/*
 * Plays tones by starting the speaker and then waiting out their length. The wait happens with the
 * sound off too, so a tune asks for the same time muted or heard.
 */
#include "console/sound.h"

#include <algorithm>
#include <cmath>

#include "console/console.h"

namespace crendox {

namespace {
constexpr double kLongestWaitMs = 65535.0;
}

void tone(double frequency, double duration) {
    if (sound_on) {
        platform().speaker.start(round_half_away(frequency));
    }
    // The fraction of a millisecond is dropped, not rounded.
    const double whole_ms = std::clamp(std::trunc(duration), 0.0, kLongestWaitMs);
    platform().clock.wait_ms(static_cast<int>(whole_ms));
}

void victory_tune() {
    for (int i = 100; i >= 1; --i) {
        tone(10.0 * i, std::sqrt(101.0 - i) / 10.0 + 10.0);
        tone(10.0 * i + 100.0, 13.0);
        tone(1000.0 - 10.0 * i, 17.0);
    }
    // The step is -62.375, so the 69 tones of a sweep fall from 5000 to 758.5, each waiting 1 ms
    // once its fraction is dropped.
    const double step = (10.0 - 5000.0) / 80.0;
    for (int sweep = 0; sweep < 5; ++sweep) {
        double frequency = 5000.0;
        for (int k = 78; k >= 10; --k) {
            tone(frequency, std::sqrt(80.0 - k) / 10.0 + 1.0);
            frequency += step;
        }
    }
    platform().speaker.stop();
}

}  // namespace crendox
