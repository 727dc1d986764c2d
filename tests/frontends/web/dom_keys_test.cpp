/*
 * Checks the translation of a browser's key names and modifiers into the bytes a PC keyboard would
 * deliver. Both tests run tables through dom_key_bytes, which takes the key and modifiers and
 * returns a string; an empty one means the key gives the program nothing.
 */
#include "frontends/web/dom_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace crendox {
namespace {

using namespace std::string_view_literals;

struct KeyCase {
    // The key as the browser names it: either a word such as "Enter" or the typed character in
    // UTF-8.
    std::string_view key;
    DomModifiers modifiers;
    std::string_view bytes;
};

constexpr DomModifiers kPlain{};
constexpr DomModifiers kShift{.shift = true};
constexpr DomModifiers kCtrl{.ctrl = true};
constexpr DomModifiers kAlt{.alt = true};
constexpr DomModifiers kMeta{.meta = true};

TEST(DomKeys, GiveWhatAPcKeyboardPutsInItsBuffer) {
    // Extended keys give a zero byte and then a code, so those entries need the sv suffix: a plain
    // literal would end at the zero and be empty. Ctrl wins over Shift for Home, and Alt over Ctrl
    // for PageDown. Accented letters become one code page 437 byte, as C3 A7 becomes 87.
    const KeyCase cases[] = {
        {"s", kPlain, "s"},
        {"S", kShift, "S"},
        {"0", kPlain, "0"},
        {" ", kPlain, " "},
        {"~", kShift, "~"},
        {"Enter", kPlain, "\r"},
        {"Escape", kPlain, "\x1b"},
        {"Backspace", kPlain, "\b"},
        {"Tab", kPlain, "\t"},
        {"Tab", kShift, "\0\x0f"sv},
        {"ArrowUp", kPlain, "\0H"sv},
        {"ArrowDown", kPlain, "\0P"sv},
        {"ArrowLeft", kPlain, "\0K"sv},
        {"ArrowRight", kShift, "\0M"sv},
        {"Home", kPlain, "\0G"sv},
        {"End", kPlain, "\0O"sv},
        {"PageUp", kPlain, "\0I"sv},
        {"PageDown", kPlain, "\0Q"sv},
        {"Insert", kPlain, "\0R"sv},
        {"Delete", kPlain, "\0S"sv},
        {"Clear", kPlain, "\0L"sv},
        {"F1", kPlain, "\0;"sv},
        {"F10", kPlain, "\0D"sv},
        {"F1", kShift, "\0T"sv},
        {"ArrowLeft", kAlt, "\0\x9b"sv},
        {"Delete", kCtrl, "\0\x93"sv},
        {"Home", {.shift = true, .ctrl = true}, "\0\x77"sv},
        {"PageDown", {.ctrl = true, .alt = true}, "\0\xa1"sv},
        {"Backspace", kAlt, "\0\x0e"sv},
        {"\xC3\xA7", kPlain, "\x87"},
        {"\xC3\xA9", kPlain, "\x82"},
        {"\xC3\x87", kShift, "\x80"},
        {"\xC2\xBA", kPlain, "\xA7"},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(dom_key_bytes(c.key, c.modifiers), std::string(c.bytes)) << c.key;
    }
}

TEST(DomKeys, LeaveTheBrowsersShortcutsAndUnknownKeysAlone) {
    // Words that name no handled key must not be taken for typed text. The last entries are an
    // empty name, a euro sign, which code page 437 lacks, and a UTF-8 sequence cut after its first
    // byte.
    const KeyCase cases[] = {
        {"F5", kPlain, ""},       {"F11", kPlain, ""},
        {"F12", kPlain, ""},      {"r", kCtrl, ""},
        {"Backspace", kCtrl, ""}, {"Escape", kAlt, ""},
        {"d", kAlt, ""},          {"c", kMeta, ""},
        {"Enter", kCtrl, ""},     {"Shift", kShift, ""},
        {"Control", kCtrl, ""},   {"CapsLock", kPlain, ""},
        {"Dead", kPlain, ""},     {"Unidentified", kPlain, ""},
        {"", kPlain, ""},         {"\xE2\x82\xAC", kPlain, ""},
        {"\xC3", kPlain, ""},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(dom_key_bytes(c.key, c.modifiers), std::string(c.bytes)) << c.key;
    }
}

}  // namespace
}  // namespace crendox
