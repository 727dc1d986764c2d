/*
 * Feeds bursts of curses input to curses_key_bytes and compares the result with the bytes a PC
 * keyboard gives: one byte for a character, or a zero byte and a scan code for an extended key. A
 * table of named bursts covers key codes from curses.h, plain characters and sequences that begin
 * with an escape. A separate test covers codes that gain a meaning through a list of RuntimeKey
 * passed along with the burst.
 */
#include "frontends/terminal/curses_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace crendox {
namespace {

using namespace std::string_literals;

// The flag tells a key code from a character, since the same number can be either.
TerminalKey key(std::uint32_t code) { return {true, code}; }
TerminalKey ch(std::uint32_t code) { return {false, code}; }
const TerminalKey kEsc = ch(0x1b);

struct KeyCase {
    const char* name;
    std::vector<TerminalKey> burst;
    // May hold zero bytes, so the table writes such texts with the s suffix: "\0H"s is two bytes,
    // while a plain "\0H" would end at the zero and come out empty.
    std::string bytes;
};

void PrintTo(const KeyCase& key_case, std::ostream* out) { *out << key_case.name; }

class CursesKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(CursesKeys, GiveWhatAPcKeyboardGives) {
    EXPECT_EQ(curses_key_bytes(GetParam().burst), GetParam().bytes);
}

// Function keys run in twelves: plain from 1, Shift from 13, Ctrl from 25, Ctrl+Shift from 37, Alt
// from 49, Alt+Shift from 61, so KEY_F(58) is 48 + 10, Alt+F10. An escape followed by a letter or
// digit in the same burst is Alt with that key, while an escape before a tilde passes as two
// bytes. Escape and a bracket alone is Alt+[, but with parameters and a final A behind it the
// whole sequence is dropped, which leaves the x.
INSTANTIATE_TEST_SUITE_P(
    Table, CursesKeys,
    testing::Values(
        KeyCase{"Up", {key(KEY_UP)}, "\0H"s}, KeyCase{"Down", {key(KEY_DOWN)}, "\0P"s},
        KeyCase{"Left", {key(KEY_LEFT)}, "\0K"s}, KeyCase{"Right", {key(KEY_RIGHT)}, "\0M"s},
        KeyCase{"Home", {key(KEY_HOME)}, "\0G"s}, KeyCase{"End", {key(KEY_END)}, "\0O"s},
        KeyCase{"PgUp", {key(KEY_PPAGE)}, "\0I"s}, KeyCase{"PgDn", {key(KEY_NPAGE)}, "\0Q"s},
        KeyCase{"Ins", {key(KEY_IC)}, "\0R"s}, KeyCase{"Del", {key(KEY_DC)}, "\0S"s},
        KeyCase{"KeypadEnd", {key(KEY_C1)}, "\0O"s}, KeyCase{"ShiftRight", {key(KEY_SRIGHT)}, "\0M"s},
        KeyCase{"F1", {key(KEY_F(1))}, "\0;"s}, KeyCase{"F10", {key(KEY_F(10))}, "\0D"s},
        KeyCase{"F11", {key(KEY_F(11))}, "\0\x85"s}, KeyCase{"F12", {key(KEY_F(12))}, "\0\x86"s},
        KeyCase{"ShiftF1", {key(KEY_F(13))}, "\0T"s}, KeyCase{"ShiftTab", {key(KEY_BTAB)}, "\0\x0f"s},
        KeyCase{"ShiftF12", {key(KEY_F(24))}, "\0\x88"s}, KeyCase{"CtrlF2", {key(KEY_F(26))}, "\0_"s},
        KeyCase{"CtrlShiftF1", {key(KEY_F(37))}, "\0^"s}, KeyCase{"AltF10", {key(KEY_F(58))}, "\0q"s},
        KeyCase{"AltShiftF1", {key(KEY_F(61))}, "\0h"s}, KeyCase{"KeypadCentre", {key(KEY_B2)}, "\0L"s},
        KeyCase{"KeypadEnter", {key(KEY_ENTER)}, "\r"}, KeyCase{"BackspaceKey", {key(KEY_BACKSPACE)}, "\b"},
        KeyCase{"UnknownKeyCode", {key(KEY_MOUSE)}, ""}, KeyCase{"Letters", {ch('S'), ch('n')}, "Sn"},
        KeyCase{"Return", {ch('\r')}, "\r"}, KeyCase{"LineFeedAsEnter", {ch('\n')}, "\r"},
        KeyCase{"DeleteAsBackspace", {ch(0x7f)}, "\b"}, KeyCase{"CtrlH", {ch(8)}, "\b"},
        KeyCase{"Tab", {ch('\t')}, "\t"}, KeyCase{"CtrlAt", {ch(0)}, "\0\x03"s},
        KeyCase{"EAcute", {ch(0xe9)}, "\x82"}, KeyCase{"CCedilla", {ch(0xc7)}, "\x80"},
        KeyCase{"ATildeAsA", {ch(0xe3)}, "a"}, KeyCase{"NoCodePageByte", {ch(0x4e2d)}, ""},
        KeyCase{"EscapeAlone", {kEsc}, "\x1b"}, KeyCase{"AltB", {kEsc, ch('b')}, "\0\x30"s},
        KeyCase{"AltShiftN", {kEsc, ch('N')}, "\0\x31"s}, KeyCase{"AltM", {kEsc, ch('m')}, "\0\x32"s},
        KeyCase{"AltQ", {kEsc, ch('q')}, "\0\x10"s}, KeyCase{"AltL", {kEsc, ch('l')}, "\0\x26"s},
        KeyCase{"AltOne", {kEsc, ch('1')}, "\0\x78"s}, KeyCase{"AltZero", {kEsc, ch('0')}, "\0\x81"s},
        KeyCase{"AltOpenBracket", {kEsc, ch('[')}, "\0\x1a"s},
        KeyCase{"TwoEscapes", {kEsc, kEsc}, "\x1b\x1b"},
        KeyCase{"EscapeThenArrow", {kEsc, key(KEY_UP)}, "\x1b\0H"s},
        KeyCase{"EscapeThenTilde", {kEsc, ch('~')}, "\x1b~"},
        KeyCase{"AltBackspaceAsEscapeDelete", {kEsc, ch(0x7f)}, "\0\x0e"s},
        KeyCase{"AltBackspaceAsEscapeBackspaceKey", {kEsc, key(KEY_BACKSPACE)}, "\0\x0e"s},
        KeyCase{"UnknownControlSequenceDropped",
                {kEsc, ch('['), ch('1'), ch(';'), ch('3'), ch('A'), ch('x')},
                "x"}),
    [](const testing::TestParamInfo<KeyCase>& key_case) { return std::string(key_case.param.name); });

// Codes the terminal library makes up at run time mean a key only once the terminal's
// description has named them; the same code with another meaning on another terminal.
TEST(CursesKeys, RuntimeKeyCodesGiveTheKeyTheTerminalNamedThem) {
    // Lies above the codes curses.h defines, so it cannot be mistaken for a fixed key.
    constexpr std::uint32_t kMadeUp = KEY_MAX + 7;
    const std::vector<RuntimeKey> ctrl_up{{kMadeUp, PcKey::up, PcModifier::ctrl}};
    const std::vector<RuntimeKey> alt_del{{kMadeUp, PcKey::del, PcModifier::alt}};
    const std::vector<TerminalKey> burst{key(kMadeUp), ch('s')};
    // Without a list the code gives nothing, and the s behind it still comes through.
    EXPECT_EQ(curses_key_bytes(burst), "s");
    EXPECT_EQ(curses_key_bytes(burst, ctrl_up), "\0\x8ds"s);
    EXPECT_EQ(curses_key_bytes(burst, alt_del), "\0\xa3s"s);
}

}  // namespace
}  // namespace crendox
