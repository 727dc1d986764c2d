// The window front end's platform on SDL, for the crendox-window program's main.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "audio/background_audio.h"
#include "demo/demo.h"
#include "frontends/common/real_clock.h"
#include "frontends/vga/renderer.h"
#include "frontends/window/sdl_keys.h"
#include "frontends/window/settings.h"
#include "frontends/window/vga_window.h"
#include "platform/platform.h"

namespace crendox {

// Thrown at the program's next key read or screen change once the player has chosen another
// language with the window's key: the program starts again in it.
struct LanguageChanged : std::runtime_error {
    explicit LanguageChanged(std::string chosen)
        : std::runtime_error("the language changed"), language(std::move(chosen)) {}
    std::string language;
};

// The screen, keyboard and clock of the window. The program runs on this thread; whenever it
// blocks, in a key read or a wait, the window presents the screen and takes SDL's events, so
// keys queue and the window stays responsive, and between those moments it sleeps.
class WindowPlatform final : public Screen, public Keyboard, public Clock, public PersonKeys {
public:
    static constexpr std::chrono::milliseconds kBlinkHalfPeriod{kCursorBlinkHalfPeriodMs};
    // A wait this long always shows the screen; shorter ones only once a frame's time has passed.
    static constexpr int kShortWaitMs = 15;
    static constexpr std::chrono::milliseconds kFrameInterval{15};
    // What one press of the keyboard's volume keys changes, out of 100.
    static constexpr int kVolumeStep = 10;

    // The window's keys change `window`, the speaker's volume, and what `settings` remember.
    WindowPlatform(VgaWindow& window, RememberedSettings& settings);

    // The speaker's loudness from 0 to 100 and the mute key's state, for `audio`.
    void hear_through(BackgroundAudio& audio, int volume, bool muted);

    std::uint8_t read_byte() override;
    void wait_ms(int ms) override;
    [[nodiscard]] std::int64_t now_ms() const override { return clock_.now_ms(); }
    [[nodiscard]] RealClock::Moment program_start() const { return clock_.start(); }
    // Program time moves up to now, before the program begins: for a start held back.
    void start_now() { clock_.reanchor(); }
    [[nodiscard]] bool key_typed() override;
    void forget_keys() override { typed_.clear(); }

protected:
    void before_change() override;

private:
    using Moment = RealClock::Moment;
    struct TypedByte {
        std::uint8_t byte = 0;
        Moment arrival{};
    };

    void present(Moment now);
    void present_if_changed(Moment now);
    void follow_blink(Moment now);
    [[nodiscard]] bool cursor_lit(Moment at) const;
    [[nodiscard]] Moment next_blink(Moment after) const;
    void wait_for_events(Moment until);
    void take_pending_events();
    void take(const SDL_Event& event);
    void take_key(const DecodedKey& key, bool repeated);
    void take_command(WindowCommand command);
    void apply_volume();
    void change_volume(int step);
    void choose_next_language();
    // Throws what the player asked for with the window's keys: the break, another language.
    void stop_if_asked();

    VgaWindow& window_;
    RememberedSettings& settings_;
    BackgroundAudio* audio_ = nullptr;
    int volume_ = kFullVolume;
    bool muted_ = false;
    SdlKeyDecoder decoder_;
    RealClock clock_;
    std::deque<TypedByte> typed_;
    Moment blink_origin_;
    Moment last_present_{};
    bool changed_ = true;
    bool shown_lit_ = false;
    bool break_requested_ = false;
    std::optional<std::string> language_chosen_;
};

}  // namespace crendox
