// The platform of the web page, for the page's main: screen, keys, clock and speaker in the browser.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "demo/demo.h"
#include "frontends/common/program_timeline.h"
#include "frontends/common/timed_speaker.h"
#include "platform/platform.h"
#include "platform/speaker_sink.h"

namespace crendox {

// The four interfaces in a web page. The game's blocking key reads and waits become yields
// to the browser (Asyncify), during which the page delivers keys and draws the screen; the
// speaker's events go to the page's audio worklet with the moment program time began.
class WebPlatform final : public Screen,
                          public Keyboard,
                          public Clock,
                          public SpeakerSink,
                          public PersonKeys {
public:
    // Even a run of waits that are all behind time lets the page draw this often.
    static constexpr double kLongestWithoutYieldMs = 30.0;

    WebPlatform();

    // The page's keys, as the bytes a PC keyboard gives.
    void take_keys(std::string_view bytes);

    std::uint8_t read_byte() override;
    void wait_ms(int ms) override;
    [[nodiscard]] std::int64_t now_ms() const override { return timeline_.now_ms(); }
    void play(const SpeakerEvent& event) override;
    [[nodiscard]] bool key_typed() override { return !keys_.empty(); }
    void forget_keys() override { keys_.clear(); }

    Platform& platform() { return platform_; }

protected:
    void before_change() override { changed_ = true; }

private:
    void show_changes();
    [[nodiscard]] std::int64_t elapsed_ms() const;
    void yield_until(double deadline);

    TimedSpeaker speaker_{*this, *this};
    Platform platform_{*this, *this, speaker_, *this};
    std::deque<std::uint8_t> keys_;
    double origin_ = 0.0;  // the browser's clock at program time 0
    ProgramTimeline timeline_;
    double last_yield_ = 0.0;
    bool changed_ = true;
};

}  // namespace crendox
