#include "sound_figures.h"

#include <algorithm>
#include <ctime>

#include "audio/render_log.h"
#include "console/console.h"
#include "console/sound.h"
#include "frontends/common/real_clock.h"
#include "frontends/common/timed_speaker.h"
#include "pseudo_terminal.h"
#include "shell/program.h"
#include "testing/kept_device.h"
#include "testing/key_scripts.h"
#include "testing/playthrough.h"
#include "testing/scripted_platform.h"

namespace crendox::bench {

namespace {

// A clock that sleeps n ms from whenever it is called.
class RelativeClock final : public Clock {
public:
    void wait_ms(int ms) override {
        // Split because the nanosecond field must stay below one second: 1500 ms becomes 1 s and
        // 500,000,000 ns.
        const timespec length{ms / 1000, (ms % 1000) * 1'000'000L};
        nanosleep(&length, nullptr);
        // Counts the time asked for, not the time slept, so that every oversleep adds to the
        // drift.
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

// The script's keys, each after the player has taken `pace_ms` over it.
class PacedKeys final : public Keyboard {
public:
    PacedKeys(ScriptedPlatform& script, int pace_ms) : script_(script), pace_ms_(pace_ms) {}
    std::uint8_t read_byte() override {
        // The pace passes on the script's clock, which is also the one the speaker and the
        // platform get, so it counts as program time.
        script_.wait_ms(pace_ms_);
        return script_.read_byte();
    }

private:
    ScriptedPlatform& script_;
    int pace_ms_;
};

}  // namespace

DeviceUse device_use_over_a_playthrough(int pace_ms) {
    std::string keys(kToFirstMenu);
    for (int problem = 1; problem <= 5; ++problem) {
        keys += std::to_string(problem) + std::string(solution_keys(problem));
    }
    ScriptedPlatform script(keys + " ");
    PacedKeys paced(script, pace_ms);
    kept::KeptDevice device;
    TimedSpeaker speaker(script, device);
    Platform platform{script, paced, speaker, script};
    {
        const PlatformAttachment attachment(platform);
        sound_on = true;
        colour_on = true;
        try {
            (void)run_crendox();
        } catch (const ScriptExhausted&) {
            // The finale's last key, if it wants one, is not needed for the count.
        }
    }
    // Runs the device on for 5 s of program time, so that a close falling due after the last key
    // is still counted.
    device.run_until((script.now_ms() + 5000) * kept::kNsPerMs);
    return {device.device().opens, device.device().closes, script.now_ms()};
}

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
            // Nothing rendered would look very fast, so it counts as speed 0.
            return 0;
        }
    }
    // Seconds of tune over seconds of the fastest round: 10 s rendered in 0.02 s would give 500.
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
    // Detached before the local parts it was built from go out of scope.
    detach_platform();
    return real_ms - static_cast<double>(clock.now_ms());
}

double real_clock_drift_ms(int waits) {
    RealClock clock;
    for (int wait = 0; wait < waits; ++wait) {
        clock.wait_ms(1);
    }
    // Positive when the clock's own timeline has fallen behind real time.
    return static_cast<double>(clock.elapsed_ns()) / 1e6 - static_cast<double>(clock.now_ms());
}

}  // namespace crendox::bench
