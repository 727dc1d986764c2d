// The bytes a PC keyboard gives for a key, which each front end's key decoder reaches from its own
// library's key names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crendox {

// The keys of a PC keyboard that are named rather than typed. The cursor and editing keys
// stand for both the grey ones and the keypad's with Num Lock off; the keypad's centre is its 5.
enum class PcKey : std::uint8_t {
    escape,
    backspace,
    tab,
    enter,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    keypad_centre,
};

// The modifier a key is pressed with; where several are held, a front end passes the one that
// counts on a PC: Alt before Ctrl, Ctrl before Shift.
enum class PcModifier : std::uint8_t { none, shift, ctrl, alt };

// F1 to F12 by their number.
[[nodiscard]] PcKey function_key(int number);

// What a PC keyboard puts in its buffer for a named key: a character, or an extended key as 0
// then its scan code. Empty where the PC gives nothing (Alt with the keypad's centre).
[[nodiscard]] std::string named_key_bytes(PcKey key, PcModifier modifier = PcModifier::none);

// Alt with a key of the letter, digit or punctuation rows, named by the character it types
// unshifted (either case for letters): 0 then the key's scan code. Empty for other characters.
[[nodiscard]] std::string alt_key_bytes(char key);

// Ctrl with such a key: a letter's control character, the few punctuation keys that have one,
// and Ctrl+2 as 0 then its scan code. Empty for the keys that give nothing with Ctrl.
[[nodiscard]] std::string ctrl_key_bytes(char key);

// The characters of UTF-8 text; a malformed sequence gives none.
[[nodiscard]] std::u32string utf8_characters(std::string_view utf8);

// The byte a typed character puts in the buffer: printable ASCII as itself, anything else as its
// code page 437 byte. None for control characters and for what the code page cannot show.
[[nodiscard]] std::optional<std::uint8_t> typed_byte(char32_t character);

// The bytes of typed UTF-8 text, character by character.
[[nodiscard]] std::string typed_text_bytes(std::string_view utf8);

}  // namespace crendox
