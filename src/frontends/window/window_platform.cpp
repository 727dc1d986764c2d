/*
 * Runs the window from inside the program's own blocking calls: key reads, waits and key checks
 * drain SDL's events, which become queued bytes or window commands. Commands act at once on the
 * window, the volume and the settings, but a break or a new language is only noted, and
 * stop_if_asked throws it at the next key read or screen change. Screen changes merely set
 * `changed_`; the picture is drawn later, when a read or a wait finds it set or the cursor's blink
 * has turned.
 */
#include "frontends/window/window_platform.h"

#include <algorithm>

#include "console/language.h"

namespace crendox {

namespace {

using std::chrono::steady_clock;

constexpr std::chrono::milliseconds kSleepMargin{2};

}  // namespace

WindowPlatform::WindowPlatform(VgaWindow& window, RememberedSettings& settings)
    : window_(window), settings_(settings), blink_origin_(steady_clock::now()) {}

void WindowPlatform::hear_through(BackgroundAudio& audio, int volume, bool muted) {
    audio_ = &audio;
    volume_ = volume;
    muted_ = muted;
    apply_volume();
}

// A change of volume also ends the mute, as on a music player.
void WindowPlatform::change_volume(int step) {
    // A step past either end stops there: from 5, a step of -10 gives 0.
    volume_ = std::clamp(volume_ + step, 0, kFullVolume);
    muted_ = false;
    apply_volume();
    settings_.remember(&WindowSettings::volume, volume_);
    settings_.remember(&WindowSettings::muted, false);
}

// The language after the one shown, in the build's order, round to the first again.
void WindowPlatform::choose_next_language() {
    const auto codes = language_codes();
    // A choice not yet thrown counts as the one shown, so two quick presses move on by two
    // languages.
    const std::string shown = language_chosen_.value_or(std::string(active_language()));
    const auto at = std::ranges::find(codes, shown);
    const std::string_view next = at == codes.end() || at + 1 == codes.end() ? codes.front() : *(at + 1);
    language_chosen_ = std::string(next);
    settings_.remember(&WindowSettings::language, std::string(next));
}

void WindowPlatform::apply_volume() {
    if (audio_ != nullptr) {
        // Muting leaves `volume_` alone, so ending the mute brings back the earlier loudness.
        audio_->set_volume(muted_ ? 0.0F : speaker_volume(volume_));
    }
}

// A break goes before a language change, and its flag is never cleared, so later reads and screen
// changes throw again. A language change is thrown once, and the keys queued before it are dropped
// so that the restarted program does not read them.
void WindowPlatform::stop_if_asked() {
    if (break_requested_) {
        throw BreakRequested();
    }
    if (language_chosen_) {
        std::string chosen = *language_chosen_;
        language_chosen_.reset();
        typed_.clear();
        throw LanguageChanged(std::move(chosen));
    }
}

void WindowPlatform::before_change() {
    stop_if_asked();
    changed_ = true;
}

std::uint8_t WindowPlatform::read_byte() {
    take_pending_events();
    stop_if_asked();
    // Shown before blocking, so that the player sees what the program wrote before it asked for a
    // key.
    present_if_changed(steady_clock::now());
    while (typed_.empty()) {
        wait_for_events(next_blink(steady_clock::now()));
        stop_if_asked();
        follow_blink(steady_clock::now());
    }
    const TypedByte typed = typed_.front();
    typed_.pop_front();
    // The clock gets the moment the key arrived, not the moment it is read; the two differ for a
    // key typed ahead.
    clock_.reanchor_to(typed.arrival);
    return typed.byte;
}

// Sleeps in SDL's event wait until just before the deadline, waking for events and the
// cursor blink, then sleeps the last moment on the monotonic clock to end the wait exactly.
void WindowPlatform::wait_ms(int ms) {
    // The deadline is fixed first, so handling events and drawing use up part of the wait instead
    // of lengthening it.
    const Moment deadline = clock_.advance(ms);
    take_pending_events();
    // A pending request ends the wait early without throwing; the next key read or screen change
    // throws it.
    if (break_requested_ || language_chosen_) {
        return;
    }
    Moment now = steady_clock::now();
    // With back-to-back waits of 5 ms, a changing screen is shown at about every third one.
    if (ms >= kShortWaitMs || now - last_present_ >= kFrameInterval) {
        present_if_changed(now);
    }
    // With 50 ms to go and no blink due, the event wait runs for up to 48 ms and the clock sleeps
    // the last 2; with 2 ms or less, the loop is skipped.
    for (now = steady_clock::now(); now + kSleepMargin < deadline; now = steady_clock::now()) {
        wait_for_events(std::min(deadline - kSleepMargin, next_blink(now)));
        if (break_requested_ || language_chosen_) {
            return;
        }
        follow_blink(steady_clock::now());
    }
    clock_.sleep_until(deadline);
}

bool WindowPlatform::key_typed() {
    take_pending_events();
    return !typed_.empty();
}

void WindowPlatform::present(Moment now) {
    shown_lit_ = cursor_lit(now);
    window_.show(buffer(), CursorState{shown_lit_});
    changed_ = false;
    last_present_ = now;
}

void WindowPlatform::present_if_changed(Moment now) {
    if (changed_ || cursor_lit(now) != shown_lit_) {
        present(now);
    }
}

// Only the cursor changes when the blink turns; other changes wait for their own present.
void WindowPlatform::follow_blink(Moment now) {
    if (cursor_lit(now) != shown_lit_) {
        present(now);
    }
}

// Counts whole half periods since the origin: the cursor is lit during the even ones, starting
// with 0.
bool WindowPlatform::cursor_lit(Moment at) const { return (at - blink_origin_) / kBlinkHalfPeriod % 2 == 0; }

// The result is later than `after` even when that falls exactly on a turn, so a wait until then is
// not empty.
WindowPlatform::Moment WindowPlatform::next_blink(Moment after) const {
    return blink_origin_ + ((after - blink_origin_) / kBlinkHalfPeriod + 1) * kBlinkHalfPeriod;
}

void WindowPlatform::wait_for_events(Moment until) {
    // Rounded up, since SDL takes whole milliseconds: 0.4 ms left becomes 1, where rounding down
    // to 0 would make the callers' loops spin.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - steady_clock::now()).count();
    SDL_Event event;
    if (left > 0 && SDL_WaitEventTimeout(&event, static_cast<int>(left)) == 1) {
        take(event);
    }
    take_pending_events();
}

void WindowPlatform::take_pending_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        take(event);
    }
}

void WindowPlatform::take(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: break_requested_ = true; break;
        case SDL_KEYDOWN:
            take_key(decoder_.key_down(event.key.keysym.sym, event.key.keysym.mod), event.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            take_key(decoder_.text_input(static_cast<const char*>(event.text.text)), false);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                window_.redraw();
            }
            break;
        // SDL sends this when the contents of render targets are lost, so the picture has to be
        // drawn again.
        case SDL_RENDER_TARGETS_RESET: window_.redraw(); break;
        default: break;
    }
}

void WindowPlatform::take_key(const DecodedKey& key, bool repeated) {
    // All bytes of one key share an arrival time, so the second byte of an extended key does not
    // move the clock further.
    const Moment arrival = steady_clock::now();
    for (const char byte : key.bytes) {
        typed_.push_back({static_cast<std::uint8_t>(byte), arrival});
    }
    // A held key goes on queueing bytes, but its command runs once; otherwise holding the mute key
    // would flip the sound on and off.
    if (!repeated) {
        take_command(key.command);
    }
}

// Each change the player makes with the window's keys is remembered for the next run.
void WindowPlatform::take_command(WindowCommand command) {
    switch (command) {
        case WindowCommand::toggle_full_screen:
            window_.toggle_full_screen();
            // Read back after the toggle, so the setting remembered is the state the window
            // reports.
            settings_.remember(&WindowSettings::full_screen, window_.look().full_screen);
            break;
        case WindowCommand::toggle_integer_scale:
            window_.toggle_scaling();
            settings_.remember(&WindowSettings::scaling, window_.look().scaling);
            break;
        case WindowCommand::toggle_crt:
            window_.toggle_crt();
            settings_.remember(&WindowSettings::crt, window_.look().crt);
            break;
        case WindowCommand::toggle_mute:
            muted_ = !muted_;
            apply_volume();
            settings_.remember(&WindowSettings::muted, muted_);
            break;
        case WindowCommand::louder:
        case WindowCommand::quieter:
            change_volume(command == WindowCommand::louder ? kVolumeStep : -kVolumeStep);
            break;
        case WindowCommand::next_language: choose_next_language(); break;
        case WindowCommand::break_key: break_requested_ = true; break;
        case WindowCommand::none: break;
    }
}

}  // namespace crendox
