#include "frontends/common/pc_keyboard.h"

#include <array>

#include "frontends/common/cp437.h"

namespace crendox {

namespace {

// One key press in the buffer: a character, or 0 then a scan code; nothing where both are 0.
struct Sends {
    std::uint8_t character = 0;
    std::uint8_t scan_code = 0;
};

constexpr Sends character(std::uint8_t byte) { return {byte, 0}; }
constexpr Sends extended(std::uint8_t scan_code) { return {0, scan_code}; }
constexpr Sends kNothing{};

std::string bytes_of(Sends sent) {
    if (sent.character != 0) {
        return {static_cast<char>(sent.character)};
    }
    if (sent.scan_code == 0) {
        return {};
    }
    return {'\0', static_cast<char>(sent.scan_code)};
}

// What each named key sends alone, with Shift, with Ctrl and with Alt, in the order of PcKey.
// The keys beyond the first PC's (F11, F12, Ctrl or Alt with the cursor keys) send what the
// later keyboards do.
constexpr std::array<std::array<Sends, 4>, 27> kNamedKeys{{
    {character(0x1b), character(0x1b), character(0x1b), extended(0x01)},  // Esc
    {character(0x08), character(0x08), character(0x7f), extended(0x0e)},  // Backspace
    {character(0x09), extended(0x0f), extended(0x94), extended(0xa5)},    // Tab
    {character(0x0d), character(0x0d), character(0x0a), extended(0x1c)},  // Enter
    {extended(0x3b), extended(0x54), extended(0x5e), extended(0x68)},     // F1
    {extended(0x3c), extended(0x55), extended(0x5f), extended(0x69)},
    {extended(0x3d), extended(0x56), extended(0x60), extended(0x6a)},
    {extended(0x3e), extended(0x57), extended(0x61), extended(0x6b)},
    {extended(0x3f), extended(0x58), extended(0x62), extended(0x6c)},
    {extended(0x40), extended(0x59), extended(0x63), extended(0x6d)},
    {extended(0x41), extended(0x5a), extended(0x64), extended(0x6e)},
    {extended(0x42), extended(0x5b), extended(0x65), extended(0x6f)},
    {extended(0x43), extended(0x5c), extended(0x66), extended(0x70)},
    {extended(0x44), extended(0x5d), extended(0x67), extended(0x71)},  // F10
    {extended(0x85), extended(0x87), extended(0x89), extended(0x8b)},  // F11
    {extended(0x86), extended(0x88), extended(0x8a), extended(0x8c)},  // F12
    {extended(0x48), extended(0x48), extended(0x8d), extended(0x98)},  // Up
    {extended(0x50), extended(0x50), extended(0x91), extended(0xa0)},  // Down
    {extended(0x4b), extended(0x4b), extended(0x73), extended(0x9b)},  // Left
    {extended(0x4d), extended(0x4d), extended(0x74), extended(0x9d)},  // Right
    {extended(0x47), extended(0x47), extended(0x77), extended(0x97)},  // Home
    {extended(0x4f), extended(0x4f), extended(0x75), extended(0x9f)},  // End
    {extended(0x49), extended(0x49), extended(0x84), extended(0x99)},  // PgUp
    {extended(0x51), extended(0x51), extended(0x76), extended(0xa1)},  // PgDn
    {extended(0x52), extended(0x52), extended(0x92), extended(0xa2)},  // Ins
    {extended(0x53), extended(0x53), extended(0x93), extended(0xa3)},  // Del
    {extended(0x4c), extended(0x4c), extended(0x8f), kNothing},        // the keypad's 5
}};
static_assert(kNamedKeys.size() == static_cast<std::size_t>(PcKey::keypad_centre) + 1,
              "a row for every PcKey");

struct KeyRow {
    std::string_view keys;
    std::uint8_t first_scan_code;
};

// The rows of the PC keyboard, whose scan codes run left to right, and the digit row, whose
// codes with Alt come after all the others.
constexpr std::array<KeyRow, 5> kAltRows{{
    {"qwertyuiop[]", 0x10},
    {"asdfghjkl;'`", 0x1e},
    {"\\", 0x2b},
    {"zxcvbnm,./", 0x2c},
    {"1234567890-=", 0x78},
}};

char lower_case(char key) { return key >= 'A' && key <= 'Z' ? static_cast<char>(key - 'A' + 'a') : key; }

// How many bytes follow a UTF-8 lead byte, and the bits it carries; none for a byte that
// cannot lead.
struct Lead {
    int followers;
    char32_t bits;
};
std::optional<Lead> lead_of(unsigned char byte) {
    if (byte < 0x80) {
        return Lead{0, byte};
    }
    if (byte < 0xC0 || byte >= 0xF8) {
        return std::nullopt;
    }
    if (byte < 0xE0) {
        return Lead{1, byte & 0x1FU};
    }
    return byte < 0xF0 ? Lead{2, byte & 0x0FU} : Lead{3, byte & 0x07U};
}

bool is_follower(unsigned char byte) { return (byte & 0xC0U) == 0x80; }

}  // namespace

PcKey function_key(int number) { return static_cast<PcKey>(static_cast<int>(PcKey::f1) + number - 1); }

std::string named_key_bytes(PcKey key, PcModifier modifier) {
    return bytes_of(kNamedKeys.at(static_cast<std::size_t>(key)).at(static_cast<std::size_t>(modifier)));
}

std::string alt_key_bytes(char key) {
    for (const KeyRow& row : kAltRows) {
        const std::size_t at = row.keys.find(lower_case(key));
        if (at != std::string_view::npos) {
            return bytes_of(extended(static_cast<std::uint8_t>(row.first_scan_code + at)));
        }
    }
    return {};
}

std::string ctrl_key_bytes(char key) {
    const char lower = lower_case(key);
    if (lower >= 'a' && lower <= 'z') {
        return bytes_of(character(static_cast<std::uint8_t>(lower - 'a' + 1)));
    }
    switch (key) {
        case '2': return bytes_of(extended(0x03));
        case '[': return bytes_of(character(0x1b));
        case '\\': return bytes_of(character(0x1c));
        case ']': return bytes_of(character(0x1d));
        case '6': return bytes_of(character(0x1e));
        case '-': return bytes_of(character(0x1f));
        default: return {};
    }
}

std::u32string utf8_characters(std::string_view utf8) {
    std::u32string characters;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = lead_of(static_cast<unsigned char>(utf8[at++]));
        if (!lead) {
            continue;
        }
        char32_t code = lead->bits;
        int followers = lead->followers;
        for (; followers > 0 && at < utf8.size() && is_follower(static_cast<unsigned char>(utf8[at]));
             --followers) {
            code = (code << 6U) | (static_cast<unsigned char>(utf8[at++]) & 0x3FU);
        }
        if (followers == 0) {
            characters.push_back(code);
        }
    }
    return characters;
}

std::optional<std::uint8_t> typed_byte(char32_t character) {
    if (character >= U' ' && character <= U'~') {
        return static_cast<std::uint8_t>(character);
    }
    return character < 0x80 ? std::nullopt : cp437_byte(character);
}

std::string typed_text_bytes(std::string_view utf8) {
    std::string bytes;
    for (const char32_t character : utf8_characters(utf8)) {
        if (const auto byte = typed_byte(character)) {
            bytes.push_back(static_cast<char>(*byte));
        }
    }
    return bytes;
}

}  // namespace crendox
