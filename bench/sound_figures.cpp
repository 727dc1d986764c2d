#include "sound_figures.h"

#include <algorithm>
#include <ctime>

#include "audio/render.h"
#include "console/console.h"
#include "console/sound.h"
#include "frontends/common/real_clock.h"
#include "pseudo_terminal.h"
#include "testing/scripted_platform.h"

namespace crendox::bench {

namespace {

// A clock that sleeps n ms from whenever it is called.
class RelativeClock final : public Clock {
public:
    void wait_ms(int ms) override {
        const timespec length{ms / 1000, (ms % 1000) * 1'000'000L};
        nanosleep(&length, nullptr);
        program_ms_ += ms;
    }
    [[nodiscard]] std::int64_t now_ms() const override { return program_ms_; }

private:
    std::int64_t program_ms_ = 0;
};

class BlankScreen final : public Screen {};

class NoKeys final : public Keyboard {
public:
    std::uint8_t read_byte() override { return ' '; }
};

class NoSpeaker final : public Speaker {
protected:
    void sound(int /*hz*/) override {}
    void silence() override {}
};

}  // namespace

Tune victory_tune_log() {
    ScriptedPlatform scripted;
    scripted.attach();
    victory_tune();
    return {scripted.speaker_log(), scripted.now_ms()};
}

double synthesiser_speed(int sample_rate) {
    const Tune tune = victory_tune_log();
    double best_seconds = 1e300;
    for (int round = 0; round < 20; ++round) {
        const std::int64_t start = monotonic_ns();
        const std::vector<float> samples = render_speaker_log(tune.log, sample_rate, tune.end_ms);
        best_seconds = std::min(best_seconds, static_cast<double>(monotonic_ns() - start) / 1e9);
        if (samples.empty()) {
            return 0;
        }
    }
    return static_cast<double>(tune.end_ms) / 1000.0 / best_seconds;
}

double plain_sleeps_drift_ms() {
    BlankScreen screen;
    NoKeys keys;
    NoSpeaker speaker;
    RelativeClock clock;
    Platform platform{screen, keys, speaker, clock};
    attach_platform(platform);
    const std::int64_t start = monotonic_ns();
    victory_tune();
    const double real_ms = static_cast<double>(monotonic_ns() - start) / 1e6;
    detach_platform();
    return real_ms - static_cast<double>(clock.now_ms());
}

double real_clock_drift_ms(int waits) {
    RealClock clock;
    for (int wait = 0; wait < waits; ++wait) {
        clock.wait_ms(1);
    }
    return static_cast<double>(clock.elapsed_ns()) / 1e6 - static_cast<double>(clock.now_ms());
}

}  // namespace crendox::bench
