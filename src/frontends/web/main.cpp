#include <emscripten.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/device_keeper.h"
#include "console/console.h"
#include "console/language.h"
#include "demo/demo.h"
#include "frontends/web/dom_keys.h"
#include "frontends/web/page_view.h"
#include "frontends/web/web_platform.h"
#include "shell/program.h"

namespace {

using crendox::WebPlatform;

// The one platform of the page, reachable from the page's calls below.
WebPlatform* web_platform = nullptr;     // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
crendox::PageView* page_view = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// Where the page writes a key's name, as UTF-8 with a terminating zero.
std::array<char, 64> key_name{};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

EM_JS(void, page_program_ended, (int exit_code), { crendoxPage.programEnded(exit_code); });
EM_JS(int, page_address_has, (const char* name),
      { return new URLSearchParams(location.search).has(UTF8ToString(name)); });
EM_JS(void, page_leave_demo, (), { crendoxPage.playAsPerson(); });
EM_JS(int, page_speaks, (const char* language), { return crendoxPage.language() == UTF8ToString(language); });
EM_JS(void, page_show_answer_keys, (int yes, int no),
      { crendoxPage.showAnswerKeys(String.fromCharCode(yes), String.fromCharCode(no)); });

// The language the page chose (its address's ?lang=, else the one it keeps), and its answer keys
// on the page's key bar.
void speak_the_pages_language() {
    for (const std::string_view language : crendox::language_codes()) {
        if (page_speaks(std::string(language).c_str()) != 0) {
            crendox::choose_language(language);
        }
    }
    page_show_answer_keys(crendox::tr("yes key", "S").front(), crendox::tr("no key", "N").front());
}

// Exception catching is left out of this build, so the demo cannot be unwound: the page is
// replaced instead, and the program waits for that.
[[noreturn]] void hand_over_to_person() {
    page_leave_demo();
    for (;;) {
        emscripten_sleep(1000);
    }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* crendox_web_key_name() { return key_name.data(); }

// A key press of the page; true when the game takes it, so the browser must not act on it.
EMSCRIPTEN_KEEPALIVE int crendox_web_key(int shift, int ctrl, int alt, int meta) {
    key_name.back() = '\0';
    const std::string bytes =
        crendox::dom_key_bytes(key_name.data(), {shift != 0, ctrl != 0, alt != 0, meta != 0});
    if (bytes.empty() || web_platform == nullptr) {
        return 0;
    }
    web_platform->take_keys(bytes);
    return 1;
}

// The frame, its cursor dark, brought up to date with the screen: the number of areas drawn again,
// then each one's x, y, width and height, as ints.
EMSCRIPTEN_KEEPALIVE const int* crendox_web_paint() { return page_view->paint().data(); }

// The 720 x 400 RGBA pixels of the frame.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* crendox_web_frame() { return page_view->frame(); }

// For a page that draws it by script, the CRT look's picture at `crt_rows` rows a line, 720 x 400 *
// crt_rows pixels, drawn again where a change of the frame's area reaches: that picture area, as
// four ints; then the picture's RGBA pixels.
EMSCRIPTEN_KEEPALIVE const int* crendox_web_crt_area(int crt_rows, int x, int y, int width, int height) {
    return page_view->crt_area(crt_rows, {x, y, width, height}).data();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* crendox_web_crt_pixels() { return page_view->crt_pixels(); }

// The picture around the cursor with the cursor lit, which the page shows over the canvas in the
// blink's lit half: its place on the canvas and whether its pixels changed, as five ints (see
// PageView::cursor), then its RGBA pixels.
EMSCRIPTEN_KEEPALIVE const int* crendox_web_cursor(int crt_rows, int across, int down) {
    return page_view->cursor(crt_rows, across, down).data();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* crendox_web_cursor_pixels() { return page_view->cursor_pixels(); }

// The whole frame (`crt_rows` 0) or CRT picture drawn afresh, the cursor lit or not, for the test.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* crendox_web_whole_picture(int crt_rows, int cursor_lit) {
    return page_view->whole_picture(crt_rows, cursor_lit != 0);
}

// The frame's place on a canvas area of device pixels, as eight ints (see PageView::fit).
EMSCRIPTEN_KEEPALIVE const int* crendox_web_fit(int area_width, int area_height, int integer) {
    return page_view->fit(area_width, area_height, integer != 0).data();
}

// What the page shares with the program, as ints: the frame's width and height; the CRT look's
// shares of glow and of the gap's rows above and below, out of the fourth; each half of the
// cursor's blink and the silence after which the speaker's device (here the audio context) sleeps,
// in ms.
EMSCRIPTEN_KEEPALIVE const int* crendox_web_constants() {
    static constexpr std::array<int, 8> kConstants{
        crendox::kFrameWidth,
        crendox::kFrameHeight,
        static_cast<int>(crendox::kCrtGlow),
        static_cast<int>(crendox::kCrtGapAbove),
        static_cast<int>(crendox::kCrtGapBelow),
        static_cast<int>(crendox::kCrtShareOf),
        crendox::kCursorBlinkHalfPeriodMs,
        static_cast<int>(crendox::DeviceKeeper::kSilenceNs / 1'000'000),
    };
    return kConstants.data();
}

// The screen's 25 rows as UTF-8 text, one line each, trailing blanks removed.
EMSCRIPTEN_KEEPALIVE const char* crendox_web_screen_text() { return page_view->text(); }

}  // extern "C"

// A fault of the game cannot be caught here (the build leaves out exception catching): the page
// sees the error and shows it on its end page instead.
int main() {  // NOLINT(bugprone-exception-escape)
    WebPlatform platform;
    crendox::PageView view(platform.buffer());
    web_platform = &platform;
    page_view = &view;
    crendox::attach_platform(platform.platform());
    speak_the_pages_language();
    int exit_code = 0;
    if (page_address_has("demo") != 0) {
        crendox::play_demo(platform.platform(), platform, page_address_has("loop") != 0, hand_over_to_person);
    } else {
        exit_code = crendox::run_crendox();
    }
    page_program_ended(exit_code);
    return exit_code;
}
