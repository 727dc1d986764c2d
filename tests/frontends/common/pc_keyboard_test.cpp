/*
 * Checks how keys become the bytes that a PC program reads. Named keys are looked up with a
 * modifier, keys of the letter and digit rows have one function for Alt and one for Ctrl, and
 * typed text goes from UTF-8 to characters and then to code page 437 bytes. A key without a
 * character of its own is sent as two bytes, a zero and then a code, so the expected strings often
 * begin with a zero byte.
 */
#include "frontends/common/pc_keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace crendox {
namespace {

using namespace std::string_literals;

struct NamedKeyCase {
    PcKey key;
    const char* name;
    // The places must keep the order of the modifiers array in the test below, which picks each
    // expected string by the same index.
    std::array<std::string, 4> sends;  // alone, with Shift, with Ctrl, with Alt
};

TEST(PcKeyboard, NamedKeysSendWhatAPcSendsWithEachModifier) {
    // The s suffix keeps the leading zero: a plain literal would be read as a C string and end
    // right there. F1 alone is a zero and ';', which is 0x3b, and with Shift a zero and 'T', 0x54.
    const std::vector<NamedKeyCase> cases{
        {PcKey::escape, "Esc", {"\x1b", "\x1b", "\x1b", "\0\x01"s}},
        {PcKey::backspace, "Backspace", {"\b", "\b", "\x7f", "\0\x0e"s}},
        {PcKey::tab, "Tab", {"\t", "\0\x0f"s, "\0\x94"s, "\0\xa5"s}},
        {PcKey::enter, "Enter", {"\r", "\r", "\n", "\0\x1c"s}},
        {PcKey::f1, "F1", {"\0;"s, "\0T"s, "\0^"s, "\0h"s}},
        {PcKey::f2, "F2", {"\0<"s, "\0U"s, "\0_"s, "\0i"s}},
        {PcKey::f3, "F3", {"\0="s, "\0V"s, "\0`"s, "\0j"s}},
        {PcKey::f4, "F4", {"\0>"s, "\0W"s, "\0a"s, "\0k"s}},
        {PcKey::f5, "F5", {"\0?"s, "\0X"s, "\0b"s, "\0l"s}},
        {PcKey::f6, "F6", {"\0@"s, "\0Y"s, "\0c"s, "\0m"s}},
        {PcKey::f7, "F7", {"\0A"s, "\0Z"s, "\0d"s, "\0n"s}},
        {PcKey::f8, "F8", {"\0B"s, "\0["s, "\0e"s, "\0o"s}},
        {PcKey::f9, "F9", {"\0C"s, "\0\\"s, "\0f"s, "\0p"s}},
        {PcKey::f10, "F10", {"\0D"s, "\0]"s, "\0g"s, "\0q"s}},
        {PcKey::f11, "F11", {"\0\x85"s, "\0\x87"s, "\0\x89"s, "\0\x8b"s}},
        {PcKey::f12, "F12", {"\0\x86"s, "\0\x88"s, "\0\x8a"s, "\0\x8c"s}},
        {PcKey::up, "Up", {"\0H"s, "\0H"s, "\0\x8d"s, "\0\x98"s}},
        {PcKey::down, "Down", {"\0P"s, "\0P"s, "\0\x91"s, "\0\xa0"s}},
        {PcKey::left, "Left", {"\0K"s, "\0K"s, "\0s"s, "\0\x9b"s}},
        {PcKey::right, "Right", {"\0M"s, "\0M"s, "\0t"s, "\0\x9d"s}},
        {PcKey::home, "Home", {"\0G"s, "\0G"s, "\0w"s, "\0\x97"s}},
        {PcKey::end, "End", {"\0O"s, "\0O"s, "\0u"s, "\0\x9f"s}},
        {PcKey::page_up, "PgUp", {"\0I"s, "\0I"s, "\0\x84"s, "\0\x99"s}},
        {PcKey::page_down, "PgDn", {"\0Q"s, "\0Q"s, "\0v"s, "\0\xa1"s}},
        {PcKey::insert, "Ins", {"\0R"s, "\0R"s, "\0\x92"s, "\0\xa2"s}},
        {PcKey::del, "Del", {"\0S"s, "\0S"s, "\0\x93"s, "\0\xa3"s}},
        {PcKey::keypad_centre, "keypad 5", {"\0L"s, "\0L"s, "\0\x8f"s, ""}},
    };
    const std::array modifiers{PcModifier::none, PcModifier::shift, PcModifier::ctrl, PcModifier::alt};
    for (const NamedKeyCase& c : cases) {
        for (std::size_t with = 0; with < modifiers.size(); ++with) {
            EXPECT_EQ(named_key_bytes(c.key, modifiers.at(with)), c.sends.at(with))
                << c.name << " with modifier " << with;
        }
    }
    // Function keys are numbered from 1, not 0; the two ends of the range are checked.
    EXPECT_EQ(function_key(1), PcKey::f1);
    EXPECT_EQ(function_key(12), PcKey::f12);
}

struct RowKeyCase {
    char key;
    std::string alt;
    std::string ctrl;
};

// The first and last key of each row, where an off-by-one would show, and keys with nothing.
TEST(PcKeyboard, RowKeysSendTheirScanCodeWithAltAndTheirControlCharacterWithCtrl) {
    // Codes with Alt run on along a row: 'q' is 0x10 and 'p', nine keys later, 0x19. With Ctrl a
    // letter keeps its low five bits, so 'q', 0x71, becomes 0x11. The digits do not follow that
    // rule: '6' gives 0x1e, and '2' gives two bytes, a zero and 3. 'N' shows that a capital is
    // treated as its small letter, with 0x31 falling just before the 0x32 of 'm'.
    const std::vector<RowKeyCase> cases{
        {'q', "\0\x10"s, "\x11"},
        {'p', "\0\x19"s, "\x10"},
        {'[', "\0\x1a"s, "\x1b"},
        {']', "\0\x1b"s, "\x1d"},
        {'a', "\0\x1e"s, "\x01"},
        {'l', "\0\x26"s, "\x0c"},
        {';', "\0\x27"s, ""},
        {'`', "\0\x29"s, ""},
        {'\\', "\0\x2b"s, "\x1c"},
        {'z', "\0\x2c"s, "\x1a"},
        {'m', "\0\x32"s, "\x0d"},
        {'/', "\0\x35"s, ""},
        {'1', "\0\x78"s, ""},
        {'2', "\0\x79"s, "\0\x03"s},
        {'6', "\0\x7d"s, "\x1e"},
        {'0', "\0\x81"s, ""},
        {'-', "\0\x82"s, "\x1f"},
        {'=', "\0\x83"s, ""},
        {'N', "\0\x31"s, "\x0e"},
        {' ', "", ""},
        {'!', "", ""},
        {'\0', "", ""},
    };
    for (const RowKeyCase& c : cases) {
        EXPECT_EQ(alt_key_bytes(c.key), c.alt) << "Alt+" << c.key;
        EXPECT_EQ(ctrl_key_bytes(c.key), c.ctrl) << "Ctrl+" << c.key;
    }
}

struct TextCase {
    const char* utf8;
    std::u32string characters;
};

TEST(PcKeyboard, Utf8GivesItsCharactersAndSkipsWhatIsMalformed) {
    // Some literals are split before the "a" because a hex escape takes every hex digit that
    // follows, and 'a' is one. Malformed bytes are dropped without losing what comes next, so a
    // lead byte followed by "a" still gives the "a".
    const std::vector<TextCase> cases{
        {"", U""},
        {"Sa", U"Sa"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U""},      // cut short
        {"\xE2\x82", U""},  // cut short after one follower
        {"\xC3"
         "a",
         U"a"},  // a lead without its follower
        {"\x80\xBF"
         "a",
         U"a"},                         // stray followers
        {"\xF8\x88\x80\x80\x80", U""},  // no five-byte sequences
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(utf8_characters(c.utf8), c.characters) << c.utf8;
    }
}

TEST(PcKeyboard, TypedCharactersGiveTheirCodePage437Byte) {
    // Tab and 0x7f give no byte here, since they are control codes and not printed characters; the
    // blank and '~' are the first and last of the plain ASCII range that do.
    const std::vector<std::pair<char32_t, std::optional<std::uint8_t>>> cases{
        {U' ', 0x20},      {U'~', 0x7e},     {U'\t', std::nullopt}, {U'\x7f', std::nullopt},
        {U'\u00E9', 0x82}, {U'\u00E3', 'a'}, {U'\u2591', 0xb0},     {U'\u20AC', std::nullopt},
    };
    for (const auto& [character, byte] : cases) {
        EXPECT_EQ(typed_byte(character), byte) << static_cast<unsigned>(character);
    }
    // The euro sign and the tab vanish from the middle of the text while their neighbours stay:
    // 0x82, the blank, then 0x85.
    EXPECT_EQ(typed_text_bytes("\xC3\xA9 \xE2\x82\xAC\t\xC3\xA0"), "\x82 \x85");
}

}  // namespace
}  // namespace crendox
