// The console toolkit: every cursor move, colour change, key read and beep of the game goes
// through these free functions, which work on the one platform attached at start-up.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace crendox {

// The two switches the opening page sets from the player's answers.
extern bool colour_on;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
extern bool sound_on;   // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The player's answer to the sound question: after a no nothing sounds for the rest of the run,
// and the speaker is told so, that the front end may let its audio device go.
void choose_sound(bool on);

void attach_platform(Platform& platform);
void detach_platform();
[[nodiscard]] Platform& platform();

// Keeps a front end's platform attached for as long as it lives, also when the game throws.
class PlatformAttachment {
public:
    explicit PlatformAttachment(Platform& platform) { attach_platform(platform); }
    ~PlatformAttachment() { detach_platform(); }
    PlatformAttachment(const PlatformAttachment&) = delete;
    PlatformAttachment& operator=(const PlatformAttachment&) = delete;
    PlatformAttachment(PlatformAttachment&&) = delete;
    PlatformAttachment& operator=(PlatformAttachment&&) = delete;
};

// Cell coordinates count from 0: rows 0-24, columns 0-79.
void goto_cell(int row, int column);
void put_char_at(int row, int column, std::uint8_t glyph);
void new_lines(int count);
void clear_screen();
void set_ink(int colour);
void set_paper(int colour);

// Plain writes at the cursor in the current colours, with the console's wrap and scroll.
void write(std::string_view text);
void write_char(std::uint8_t glyph);
// `count` of the one glyph in a row, such as the blanks that wipe a line; none for no count.
void write_repeated(std::uint8_t glyph, int count);
void write_number(long number);
void line_break();

// The ESC key, with which the problems' dialogs abandon an attempt.
inline constexpr std::uint8_t kEscapeKey = 27;

// Arrow keys come back as 'D' up, 'C' down, 'O' left, 'P' right; other extended keys as their scan code.
[[nodiscard]] std::uint8_t get_key();

// A key as get_key reads it, and whether it came as an extended key, whose code may read as a
// letter or a digit that was never typed.
struct KeyPress {
    std::uint8_t key = 0;
    bool extended = false;
    // One of the four arrows, not another extended key whose code reads as the same letter.
    bool arrow = false;
};
[[nodiscard]] KeyPress get_key_press();
void wait_key();

void prompt_beep();
void key_click();
void word_beep();

// e raised to exponent * ln(base), exact for base 2 and whole exponents.
[[nodiscard]] double power(double base, double exponent);

// A real turned into a whole number: to the nearest, halves away from zero.
[[nodiscard]] int round_half_away(double value);

}  // namespace crendox
