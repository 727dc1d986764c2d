// The platform of the tests: key scripts in, a virtual clock, the screen and a speaker log out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/speaker_event.h"

namespace crendox {

// The key script ran out while the program still wanted a key.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the key script ran out: the program waits for another key") {}
};

// The program's virtual time passed the limit set for the run.
struct TimeLimitReached : std::runtime_error {
    TimeLimitReached() : std::runtime_error("the run passed its limit of virtual time") {}
};

// Keys from a script, a clock that only counts, a log of the speaker and the screen model:
// the whole game runs on it in tests, with exact screens, sounds and times.
class ScriptedPlatform final : public Screen, public Keyboard, public Speaker, public Clock {
public:
    // `keys` are the bytes the keyboard delivers; an extended key is a 0 byte then its scan code.
    explicit ScriptedPlatform(std::string_view keys = {});
    ~ScriptedPlatform() override;
    ScriptedPlatform(const ScriptedPlatform&) = delete;
    ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;

    // Connects the console toolkit to this platform with both switches on.
    void attach();

    void type(std::string_view keys);
    void press_extended(std::uint8_t scan_code);
    [[nodiscard]] std::size_t keys_left() const { return keys_.size(); }

    // Called whenever the program is about to block, before each key read and each wait.
    void on_block(std::function<void()> observer) { on_block_ = std::move(observer); }
    void set_time_limit_ms(std::int64_t limit) { time_limit_ms_ = limit; }

    [[nodiscard]] std::string row(int row) const { return buffer().row_text(row); }
    // All 25 rows, trailing blanks removed.
    [[nodiscard]] std::vector<std::string> rows() const;
    [[nodiscard]] const std::vector<SpeakerEvent>& speaker_log() const { return speaker_log_; }
    [[nodiscard]] bool sounding() const { return sounding_hz_ != 0; }
    [[nodiscard]] int sounding_hz() const { return sounding_hz_; }
    // Whether the program told the speaker that the sound is off for the rest of the run.
    [[nodiscard]] bool speaker_switched_off() const { return switched_off_; }
    void switch_off() override { switched_off_ = true; }

    std::uint8_t read_byte() override;
    void wait_ms(int ms) override;
    [[nodiscard]] std::int64_t now_ms() const override { return now_ms_; }

    Platform& platform() { return platform_; }

protected:
    void sound(int hz) override;
    void silence() override;

private:
    void block();

    Platform platform_{*this, *this, *this, *this};
    std::deque<std::uint8_t> keys_;
    std::vector<SpeakerEvent> speaker_log_;
    std::function<void()> on_block_;
    std::int64_t now_ms_ = 0;
    std::int64_t time_limit_ms_ = -1;
    int sounding_hz_ = 0;
    bool switched_off_ = false;
    bool attached_ = false;
};

}  // namespace crendox
