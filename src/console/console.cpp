/*
 * Carries out the console toolkit's calls on the screen, keyboard, clock and speaker of one
 * attached platform. They reach it through platform(), so a front end must attach one first. Two
 * global switches filter the output: colour changes are dropped while colour_on is false, and
 * beeps become silent pauses while sound_on is false. Key reads also click, so reading a key holds
 * the caller for the length of a beep.
 */
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace crendox {

bool colour_on = true;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
bool sound_on = true;   // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

namespace {

Platform* attached = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// A zero byte from the keyboard announces that a scan code follows as the next byte.
constexpr std::uint8_t kExtendedKey = 0;
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanRight = 77;

// The three fixed beeps share one shape; the pause is taken even with the sound off.
void beep(int hz, int ms) {
    if (sound_on) {
        platform().speaker.start(hz);
    }
    platform().clock.wait_ms(ms);
    platform().speaker.stop();
}

bool is_arrow(std::uint8_t scan) {
    return scan == kScanUp || scan == kScanDown || scan == kScanLeft || scan == kScanRight;
}

// Scan 72 becomes 'D', which is 68, but a scan code of 68 also passes through as 68; only is_arrow
// on the raw scan tells them apart.
std::uint8_t translate_scan_code(std::uint8_t scan) {
    switch (scan) {
        case kScanUp: return 'D';
        case kScanDown: return 'C';
        case kScanLeft: return 'O';
        case kScanRight: return 'P';
        default: return scan;
    }
}

}  // namespace

// Keeps only the address, so the platform must outlive its attachment; a second call replaces the
// first.
void attach_platform(Platform& platform) { attached = &platform; }

void detach_platform() { attached = nullptr; }

Platform& platform() {
    if (attached == nullptr) {
        throw std::logic_error("the console toolkit has no platform attached");
    }
    return *attached;
}

// The screen takes column first and counts from 1: row 0, column 79 becomes move_cursor(80, 1).
void goto_cell(int row, int column) { platform().screen.move_cursor(column + 1, row + 1); }

void put_char_at(int row, int column, std::uint8_t glyph) {
    goto_cell(row, column);
    write_char(glyph);
}

void new_lines(int count) {
    for (int i = 0; i < count; ++i) {
        line_break();
    }
}

void clear_screen() { platform().screen.clear(); }

void set_ink(int colour) {
    if (colour_on) {
        platform().screen.set_ink(colour);
    }
}

void set_paper(int colour) {
    if (colour_on) {
        platform().screen.set_paper(colour);
    }
}

void write(std::string_view text) { platform().screen.write(text); }

void write_char(std::uint8_t glyph) { platform().screen.write(glyph); }

void write_repeated(std::uint8_t glyph, int count) {
    // A negative count would turn into a huge size in the cast, hence the clamp to 0.
    write(std::string(static_cast<std::size_t>(std::max(count, 0)), static_cast<char>(glyph)));
}

void write_number(long number) { write(std::to_string(number)); }

void line_break() { platform().screen.line_break(); }

std::uint8_t get_key() { return get_key_press().key; }

KeyPress get_key_press() {
    const std::uint8_t key = platform().keyboard.read_byte();
    key_click();
    if (key == kExtendedKey) {
        const std::uint8_t scan = platform().keyboard.read_byte();
        return {translate_scan_code(scan), true, is_arrow(scan)};
    }
    return {key, false};
}

void wait_key() {
    prompt_beep();
    (void)platform().keyboard.read_byte();
}

void choose_sound(bool on) {
    sound_on = on;
    if (!on) {
        platform().speaker.switch_off();
    }
}

void prompt_beep() { beep(400, 100); }

void key_click() { beep(400, 10); }

void word_beep() { beep(100, 100); }

double power(double base, double exponent) {
    // exp(n * ln 2) falls just short of 2^n for several n, and the Hanoi limits need it exact.
    if (base == 2.0 && exponent == std::trunc(exponent) && std::fabs(exponent) < 1000.0) {
        // Exponent 10 gives exactly 1024; the bound of 1000 keeps the cast and the result in
        // range.
        return std::ldexp(1.0, static_cast<int>(exponent));
    }
    // A negative base gives NaN here, even for a whole exponent.
    return std::exp(exponent * std::log(base));
}

// 2.5 gives 3 and -2.5 gives -3; the result must fit an int.
int round_half_away(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace crendox
