/*
 * Translates key presses and typed text into the bytes a PC keyboard gives a program, or into
 * commands for the window. key_down() tries the special keys and remembers whether it found one;
 * text_input() then drops the text that belongs to that same press, so that no key counts twice.
 * Other keys give nothing at the press and arrive as text, turned from UTF-8 into code page 437.
 * The caller therefore has to pass on a press before its text.
 */
#include "frontends/window/key_decoder.h"

#include <array>
#include <optional>

#include "frontends/common/cp437.h"

namespace crendox {

namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kCtrlEnter = 10;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kCtrlBackspace = 127;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kScanShiftTab = 15;
constexpr std::uint8_t kScanAltBackspace = 14;

// The scan codes of F1-F12 alone, with Shift, with Ctrl and with Alt.
struct FunctionKeyCodes {
    std::uint8_t plain;
    std::uint8_t shift;
    std::uint8_t ctrl;
    std::uint8_t alt;
};
// Indexed by the distance from F1, so the order of rows matters. F11 and F12 do not carry on the
// numbering of the first ten.
constexpr std::array<FunctionKeyCodes, 12> kFunctionKeys{{
    {59, 84, 94, 104},
    {60, 85, 95, 105},
    {61, 86, 96, 106},
    {62, 87, 97, 107},
    {63, 88, 98, 108},
    {64, 89, 99, 109},
    {65, 90, 100, 110},
    {66, 91, 101, 111},
    {67, 92, 102, 112},
    {68, 93, 103, 113},
    {133, 135, 137, 139},
    {134, 136, 138, 140},
}};

// The editing and cursor keys, the grey ones and the keypad's with Num Lock off.
struct NavigationKey {
    SDL_Keycode grey;
    SDL_Keycode keypad;
    std::uint8_t plain;
    std::uint8_t ctrl;
};
constexpr std::array<NavigationKey, 10> kNavigationKeys{{
    {SDLK_UP, SDLK_KP_8, 72, 141},
    {SDLK_DOWN, SDLK_KP_2, 80, 145},
    {SDLK_LEFT, SDLK_KP_4, 75, 115},
    {SDLK_RIGHT, SDLK_KP_6, 77, 116},
    {SDLK_HOME, SDLK_KP_7, 71, 119},
    {SDLK_END, SDLK_KP_1, 79, 117},
    {SDLK_PAGEUP, SDLK_KP_9, 73, 132},
    {SDLK_PAGEDOWN, SDLK_KP_3, 81, 118},
    {SDLK_INSERT, SDLK_KP_0, 82, 146},
    {SDLK_DELETE, SDLK_KP_PERIOD, 83, 147},
}};

// Alt with a letter gives the scan code of that letter's key, in alphabetical order.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes{30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr std::uint8_t kScanAltOne = 120;  // Alt+1 to Alt+9, then Alt+0 at 129
constexpr std::uint8_t kScanAltZero = 129;

DecodedKey bytes(std::uint8_t byte) { return {std::string(1, static_cast<char>(byte)), WindowCommand::none}; }

DecodedKey extended(std::uint8_t scan_code) {
    // The braces make a string of two characters, a zero and the scan code. In parentheses the
    // zero would be taken as a length and the string would be empty.
    return {std::string{'\0', static_cast<char>(scan_code)}, WindowCommand::none};
}

DecodedKey command(WindowCommand what) { return {{}, what}; }

std::optional<DecodedKey> function_key(SDL_Keycode key, std::uint16_t modifiers) {
    if (key < SDLK_F1 || key > SDLK_F12) {
        return std::nullopt;
    }
    const FunctionKeyCodes& codes = kFunctionKeys[static_cast<std::size_t>(key - SDLK_F1)];
    // Left Alt wins over Ctrl, and Ctrl over Shift: F1 gives 84 with Shift, 94 with Ctrl and
    // Shift, 104 once left Alt is held too.
    if ((modifiers & KMOD_LALT) != 0) {
        return extended(codes.alt);
    }
    if ((modifiers & KMOD_CTRL) != 0) {
        return extended(codes.ctrl);
    }
    return extended((modifiers & KMOD_SHIFT) != 0 ? codes.shift : codes.plain);
}

std::optional<DecodedKey> navigation_key(SDL_Keycode key, std::uint16_t modifiers) {
    const bool num_lock = (modifiers & KMOD_NUM) != 0;
    for (const NavigationKey& nav : kNavigationKeys) {
        // With Num Lock on, a keypad key finds no match here, and its digit can come in as text.
        if (key == nav.grey || (key == nav.keypad && !num_lock)) {
            return extended((modifiers & KMOD_CTRL) != 0 ? nav.ctrl : nav.plain);
        }
    }
    return std::nullopt;
}

std::optional<DecodedKey> alt_key(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        // Alt+C has index 2 and gives scan code 46.
        return extended(kLetterScanCodes[static_cast<std::size_t>(key - SDLK_a)]);
    }
    if (key >= SDLK_1 && key <= SDLK_9) {
        // Alt+3 gives 120 + 2 = 122.
        return extended(static_cast<std::uint8_t>(kScanAltOne + (key - SDLK_1)));
    }
    if (key == SDLK_0) {
        return extended(kScanAltZero);
    }
    if (key == SDLK_BACKSPACE) {
        return extended(kScanAltBackspace);
    }
    return std::nullopt;
}

std::optional<DecodedKey> ctrl_key(SDL_Keycode key) {
    // Has to come before the letters, where Ctrl+C would turn into the byte 3.
    if (key == SDLK_c || key == SDLK_PAUSE) {
        return command(WindowCommand::break_key);
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        // Ctrl+A gives 1 and Ctrl+Z gives 26.
        return bytes(static_cast<std::uint8_t>(key - SDLK_a + 1));
    }
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        return bytes(kCtrlEnter);
    }
    if (key == SDLK_BACKSPACE) {
        return bytes(kCtrlBackspace);
    }
    return std::nullopt;
}

std::optional<DecodedKey> plain_key(SDL_Keycode key, std::uint16_t modifiers) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return bytes(kEnter);
        case SDLK_BACKSPACE: return bytes(kBackspace);
        case SDLK_ESCAPE: return bytes(kEsc);
        case SDLK_TAB: return (modifiers & KMOD_SHIFT) != 0 ? extended(kScanShiftTab) : bytes(kTab);
        case SDLK_SCROLLLOCK: return command(WindowCommand::toggle_integer_scale);
        default: return std::nullopt;
    }
}

std::optional<DecodedKey> decode_press(SDL_Keycode key, std::uint16_t modifiers) {
    // Either Alt key counts here. This is tested first because with right Alt alone Enter would go
    // on to plain_key() and reach the program as 13.
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
        return command(WindowCommand::toggle_full_screen);
    }
    if (auto decoded = function_key(key, modifiers)) {
        return decoded;
    }
    // Comes before the Alt and Ctrl branches, so these keys keep their plain code under Alt.
    if (auto decoded = navigation_key(key, modifiers)) {
        return decoded;
    }
    // The right Alt is AltGr on most layouts, where it types characters of its own.
    if ((modifiers & KMOD_LALT) != 0) {
        // Returns even when nothing is found, so left Alt with Ctrl never gets as far as
        // ctrl_key().
        return alt_key(key);
    }
    if ((modifiers & KMOD_CTRL) != 0) {
        return ctrl_key(key);
    }
    return plain_key(key, modifiers);
}

// Decodes one UTF-8 sequence at `at`, moving past it; malformed bytes give nothing.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at) {
    // Moves on by at least one byte whatever it finds, which is what ends the loop in
    // text_input().
    const auto lead = static_cast<unsigned char>(text[at++]);
    int trailing = 0;
    char32_t code = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        trailing = 3;
        code = lead & 0x07U;
    } else if (lead >= 0xE0) {
        trailing = 2;
        code = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        trailing = 1;
        code = lead & 0x1FU;
    } else if (lead >= 0x80) {
        return std::nullopt;
    }
    for (; trailing > 0; --trailing) {
        // The byte that breaks a sequence is not consumed and is read next as a lead byte: C3
        // followed by 41 loses the C3 but still gives "A".
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0U) != 0x80) {
            return std::nullopt;
        }
        // Each trailing byte adds six bits: E2 82 AC starts as 2, becomes 82 and ends as 20AC, in
        // hexadecimal.
        code = (code << 6U) | (static_cast<unsigned char>(text[at++]) & 0x3FU);
    }
    return code;
}

std::optional<std::uint8_t> typed_byte(char32_t code) {
    if (code >= U' ' && code <= U'~') {
        return static_cast<std::uint8_t>(code);
    }
    // Control characters and 127 are dropped from text; Enter, Tab and their like come from
    // key_down().
    if (code < 0x80) {
        return std::nullopt;
    }
    return cp437_byte(code);
}

}  // namespace

DecodedKey KeyDecoder::key_down(SDL_Keycode key, std::uint16_t modifiers) {
    const std::optional<DecodedKey> decoded = decode_press(key, modifiers);
    // Set afresh at each press, so a key that brings no text, such as F1, does not swallow the
    // letter typed after it.
    text_given_ = decoded.has_value();
    return decoded.value_or(DecodedKey{});
}

DecodedKey KeyDecoder::text_input(std::string_view utf8) {
    DecodedKey decoded;
    if (text_given_) {
        // One press silences one text event; later text without a press of its own still gets
        // through.
        text_given_ = false;
        return decoded;
    }
    for (std::size_t at = 0; at < utf8.size();) {
        if (const auto code = next_code_point(utf8, at)) {
            // A character with no byte in the code page is left out, and the rest of the text is
            // kept.
            if (const auto byte = typed_byte(*code)) {
                decoded.bytes.push_back(static_cast<char>(*byte));
            }
        }
    }
    return decoded;
}

}  // namespace crendox
