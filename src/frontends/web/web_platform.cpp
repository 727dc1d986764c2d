/*
 * Lets a program that blocks on keys and waits run inside a browser page, by suspending it while
 * the page takes its turn. Changes to the screen set a flag, and the page is told once before the
 * program reads from an empty queue or ends a wait, however many changes there were. Deadlines are
 * program milliseconds added to origin_.
 */
#include "frontends/web/web_platform.h"

#include <emscripten.h>

#include <cmath>

namespace crendox {

namespace {

// The page (index.html's script) does the drawing, the keys and the sound.
EM_JS(void, page_screen_changed, (), { crendoxPage.screenChanged(); });
EM_ASYNC_JS(void, page_next_key, (), { await crendoxPage.nextKey(); });
EM_JS(void, page_speaker, (double time_ms, int hz, double origin_ms),
      { crendoxPage.speaker(time_ms, hz, origin_ms); });

}  // namespace

WebPlatform::WebPlatform() : origin_(emscripten_get_now()), last_yield_(origin_) {}

void WebPlatform::take_keys(std::string_view bytes) { keys_.insert(keys_.end(), bytes.begin(), bytes.end()); }

std::uint8_t WebPlatform::read_byte() {
    if (keys_.empty()) {
        show_changes();
        // Checked again after each wake, since front() on an empty queue is undefined.
        while (keys_.empty()) {
            page_next_key();
        }
        last_yield_ = emscripten_get_now();
        // Time spent waiting for the key is taken into program time, so the next wait counts from
        // about now.
        timeline_.catch_up_to(elapsed_ms());
    }
    const std::uint8_t byte = keys_.front();
    keys_.pop_front();
    return byte;
}

void WebPlatform::wait_ms(int ms) {
    const std::int64_t end_ms = timeline_.advance(ms, elapsed_ms());
    show_changes();
    yield_until(origin_ + static_cast<double>(end_ms));
}

std::int64_t WebPlatform::elapsed_ms() const {
    return static_cast<std::int64_t>(emscripten_get_now() - origin_);
}

void WebPlatform::yield_until(double deadline) {
    const double now = emscripten_get_now();
    if (deadline > now) {
        // Rounded up so as not to ask for too short a sleep: 4.2 ms left becomes 5.
        emscripten_sleep(static_cast<unsigned>(std::ceil(deadline - now)));
    } else if (now - last_yield_ > kLongestWithoutYieldMs) {
        emscripten_sleep(0);
    } else {
        return;
    }
    last_yield_ = emscripten_get_now();
}

void WebPlatform::show_changes() {
    if (changed_) {
        changed_ = false;
        page_screen_changed();
    }
}

void WebPlatform::play(const SpeakerEvent& event) {
    page_speaker(static_cast<double>(event.time_ms), event.hz, origin_);
}

}  // namespace crendox
