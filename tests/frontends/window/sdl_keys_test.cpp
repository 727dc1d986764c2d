/*
 * Checks how SDL key presses and typed text become bytes for the program or commands for the
 * window. SDL reports a press and the text it types as separate events, so SdlKeyDecoder has
 * key_down for the first and text_input for the second, and must remember between them whether the
 * press already gave its bytes. Tables cover each call alone, one test covers their order, and the
 * last checks the mapping from characters to code page 437 bytes.
 */
#include "frontends/window/sdl_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/common/cp437.h"

namespace crendox {
namespace {

using namespace std::string_literals;

// Expects bytes for the program and no window command. Bytes that hold a zero must come in as an s
// literal, since a plain one would end at the zero.
DecodedKey sends(std::string bytes) { return {std::move(bytes), WindowCommand::none}; }
// Expects a window command and no bytes, so the program does not see the key.
DecodedKey window(WindowCommand command) { return {{}, command}; }
// The result for a press that has no effect of its own, such as a lone Shift, or whose character
// is left to the text event.
const DecodedKey kNothing{};

struct PressCase {
    const char* name;
    SDL_Keycode key;
    // SDL's modifier bits, where left and right keys and the locks are separate flags that can be
    // combined.
    std::uint16_t modifiers;
    DecodedKey expected;
};

TEST(SdlKeyDecoder, KeyPressesGiveWhatAPcKeyboardSends) {
    // Ctrl with a letter keeps its low five bits, as Z, 5A, gives 1A, while Alt gives zero and a
    // key code. Some keys depend on more than the key itself: keypad 8 is an arrow only without
    // Num Lock, and right Alt, alone or with left Ctrl, leaves 2 to the text event, yet right Alt
    // with Enter still switches full screen. Ctrl+C, Ctrl+Break and Alt+L are taken by the window,
    // so they send no bytes.
    const std::vector<PressCase> cases{
        {"up", SDLK_UP, KMOD_NONE, sends("\0H"s)},
        {"down", SDLK_DOWN, KMOD_NONE, sends("\0P"s)},
        {"left", SDLK_LEFT, KMOD_NONE, sends("\0K"s)},
        {"right", SDLK_RIGHT, KMOD_NONE, sends("\0M"s)},
        {"home", SDLK_HOME, KMOD_NONE, sends("\0G"s)},
        {"end", SDLK_END, KMOD_NONE, sends("\0O"s)},
        {"page up", SDLK_PAGEUP, KMOD_NONE, sends("\0I"s)},
        {"page down", SDLK_PAGEDOWN, KMOD_NONE, sends("\0Q"s)},
        {"insert", SDLK_INSERT, KMOD_NONE, sends("\0R"s)},
        {"delete", SDLK_DELETE, KMOD_NONE, sends("\0S"s)},
        {"ctrl+left", SDLK_LEFT, KMOD_LCTRL, sends("\0s"s)},
        {"keypad 8 without num lock", SDLK_KP_8, KMOD_NONE, sends("\0H"s)},
        {"keypad 8 with num lock types its digit", SDLK_KP_8, KMOD_NUM, kNothing},
        {"keypad point without num lock", SDLK_KP_PERIOD, KMOD_NONE, sends("\0S"s)},
        {"keypad 5 without num lock", SDLK_KP_5, KMOD_NONE, sends("\0L"s)},
        {"alt+up", SDLK_UP, KMOD_LALT, sends("\0\x98"s)},
        {"F1", SDLK_F1, KMOD_NONE, sends("\0;"s)},
        {"F10", SDLK_F10, KMOD_NONE, sends("\0D"s)},
        {"F11", SDLK_F11, KMOD_NONE, sends("\0\x85"s)},
        {"F12", SDLK_F12, KMOD_NONE, sends("\0\x86"s)},
        {"shift+F1", SDLK_F1, KMOD_LSHIFT, sends("\0T"s)},
        {"ctrl+F2", SDLK_F2, KMOD_RCTRL, sends("\0_"s)},
        {"alt+F10", SDLK_F10, KMOD_LALT, sends("\0q"s)},
        {"enter", SDLK_RETURN, KMOD_NONE, sends("\r")},
        {"keypad enter", SDLK_KP_ENTER, KMOD_NUM, sends("\r")},
        {"backspace", SDLK_BACKSPACE, KMOD_NONE, sends("\b")},
        {"tab", SDLK_TAB, KMOD_NONE, sends("\t")},
        {"shift+tab", SDLK_TAB, KMOD_LSHIFT, sends("\0\x0F"s)},
        {"escape", SDLK_ESCAPE, KMOD_NONE, sends("\x1B")},
        {"alt+B", SDLK_b, KMOD_LALT, sends("\0\x30"s)},
        {"alt+Q", SDLK_q, KMOD_LALT, sends("\0\x10"s)},
        {"alt+M", SDLK_m, KMOD_LALT | KMOD_CAPS, sends("\0\x32"s)},
        {"alt+1", SDLK_1, KMOD_LALT, sends("\0\x78"s)},
        {"alt+0", SDLK_0, KMOD_LALT, sends("\0\x81"s)},
        {"alt+[", SDLK_LEFTBRACKET, KMOD_LALT, sends("\0\x1a"s)},
        {"alt+backspace", SDLK_BACKSPACE, KMOD_LALT, sends("\0\x0e"s)},
        {"ctrl+A", SDLK_a, KMOD_LCTRL, sends("\x01")},
        {"ctrl+Z", SDLK_z, KMOD_RCTRL, sends("\x1A")},
        {"ctrl+[", SDLK_LEFTBRACKET, KMOD_LCTRL, sends("\x1B")},
        {"ctrl+2", SDLK_2, KMOD_LCTRL, sends("\0\x03"s)},
        {"altgr as ctrl+right alt types through text", SDLK_2, KMOD_LCTRL | KMOD_RALT, kNothing},
        {"a letter types through text", SDLK_a, KMOD_NONE, kNothing},
        {"altgr+2 types through text", SDLK_2, KMOD_RALT, kNothing},
        {"a shift alone", SDLK_LSHIFT, KMOD_LSHIFT, kNothing},
        {"alt+enter", SDLK_RETURN, KMOD_LALT, window(WindowCommand::toggle_full_screen)},
        {"right alt+enter", SDLK_RETURN, KMOD_RALT, window(WindowCommand::toggle_full_screen)},
        {"scroll lock", SDLK_SCROLLLOCK, KMOD_NONE, window(WindowCommand::toggle_integer_scale)},
        {"shift+scroll lock", SDLK_SCROLLLOCK, KMOD_LSHIFT, window(WindowCommand::toggle_crt)},
        {"pause", SDLK_PAUSE, KMOD_NONE, window(WindowCommand::toggle_mute)},
        {"the keyboard's mute key", SDLK_AUDIOMUTE, KMOD_NONE, window(WindowCommand::toggle_mute)},
        {"the keyboard's louder key", SDLK_VOLUMEUP, KMOD_NONE, window(WindowCommand::louder)},
        {"the keyboard's quieter key", SDLK_VOLUMEDOWN, KMOD_NONE, window(WindowCommand::quieter)},
        {"ctrl+C", SDLK_c, KMOD_LCTRL, window(WindowCommand::break_key)},
        {"ctrl+break", SDLK_PAUSE, KMOD_RCTRL, window(WindowCommand::break_key)},
        {"alt+L", SDLK_l, KMOD_LALT, window(WindowCommand::next_language)},
        {"alt+K", SDLK_k, KMOD_LALT, sends("\0\x25"s)},
    };
    for (const PressCase& c : cases) {
        // A new decoder for each case, because a press that gave bytes changes what the same
        // decoder does with the next text.
        SdlKeyDecoder decoder;
        EXPECT_EQ(decoder.key_down(c.key, c.modifiers), c.expected) << c.name;
    }
}

struct TextCase {
    const char* text;
    std::string expected;
};

TEST(SdlKeyDecoder, TypedTextGivesItsCodePage437Bytes) {
    // Text arrives as UTF-8 and may hold several characters, which keep their order. A character
    // without a byte, a cut sequence or a stray continuation byte gives nothing, but the rest
    // still counts. The literal "\x80" is kept apart from "a" because a hex escape takes in every
    // hex digit that follows.
    const std::vector<TextCase> cases{
        {"S", "S"},
        {"0", "0"},
        {" ", " "},
        {"~", "~"},
        {"\xC3\xA9", "\x82"},              // é
        {"\xC3\xA7", "\x87"},              // ç
        {"\xC3\x87", "\x80"},              // Ç
        {"\xC3\xAA", "\x88"},              // ê
        {"\xC3\xA3", "a"},                 // ã, which the code page shows as a plain a
        {"\xC2\xA7", "\x15"},              // §
        {"\xC3\x9F", "\xE1"},              // ß
        {"\xC2\xA5", "\x9D"},              // ¥, listed for two bytes, goes to its own
        {"\xE2\x82\xAC", ""},              // €, which the code page cannot show
        {"\xC3\xA9\xC3\xA0", "\x82\x85"},  // two characters at once
        {"\xC3", ""},                      // a cut sequence
        {"\x80"
         "a",
         "a"},  // a stray continuation byte
    };
    for (const TextCase& c : cases) {
        SdlKeyDecoder decoder;
        EXPECT_EQ(decoder.text_input(c.text).bytes, c.expected) << c.text;
    }
}

TEST(SdlKeyDecoder, TextAfterAPressThatGaveItsBytesIsSwallowedOnce) {
    SdlKeyDecoder decoder;
    // Alt+B has already sent its two bytes, so the text "b" that follows must not send the letter
    // as well.
    EXPECT_EQ(decoder.key_down(SDLK_b, KMOD_LALT), sends("\0\x30"s));
    EXPECT_EQ(decoder.text_input("b"), kNothing);
    // A plain letter gives nothing on the press, so its text must come through.
    EXPECT_EQ(decoder.key_down(SDLK_c, KMOD_NONE), kNothing);
    EXPECT_EQ(decoder.text_input("c"), sends("c"));
    // No text follows this keypad press, so the mark to swallow is still set when the next key
    // goes down. If that press did not clear it, the "d" would be lost.
    EXPECT_EQ(decoder.key_down(SDLK_KP_4, KMOD_NONE), sends("\0K"s));
    EXPECT_EQ(decoder.key_down(SDLK_d, KMOD_NONE), kNothing) << "a press clears what the last one left";
    EXPECT_EQ(decoder.text_input("d"), sends("d"));
}

TEST(Cp437Input, MapsEveryUpperByteBackFromItsMainCharacter) {
    // A sample of the mapping: both ends of the upper half, some bytes between them, and 01 and
    // 7F, which have graphic characters in this code page.
    const std::vector<std::pair<char32_t, std::uint8_t>> cases{
        {U'\u00C7', 0x80}, {U'\u00FF', 0x98}, {U'\u2591', 0xB0}, {U'\u2588', 0xDB},
        {U'\u03B1', 0xE0}, {U'\u00A0', 0xFF}, {U'\u263A', 0x01}, {U'\u2302', 0x7F},
    };
    for (const auto& [code, byte] : cases) {
        // The cast prints the code point as a number, since C++20 deletes char32_t output to a
        // narrow stream.
        EXPECT_EQ(cp437_byte(code), byte) << static_cast<unsigned>(code);
    }
    // The replacement character has no byte, and the empty optional keeps that apart from a real
    // byte value.
    EXPECT_EQ(cp437_byte(U'\uFFFD'), std::nullopt);
}

}  // namespace
}  // namespace crendox
