/*
 * Turns a burst of curses input events into the bytes a PC keyboard gives, with extended keys as 0
 * then a scan code. The burst is read from left to right, and an ESC looks ahead: it may open a
 * control sequence to drop or stand for Alt with the next key. Other events are translated alone,
 * key codes through a table and characters through ASCII or code page 437. Nothing is kept between
 * calls, so an ESC and what belongs to it must arrive in the same burst.
 */
#include "frontends/terminal/pc_keys.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "frontends/common/cp437.h"

namespace crendox {

namespace {

constexpr std::uint32_t kEscape = 0x1b;
constexpr std::uint32_t kDelete = 0x7f;

struct ScanCodeOf {
    std::uint32_t key;
    std::uint8_t scan_code;
};

// Shifted keys give the unshifted key's code, as the grey keys of a PC keyboard do; terminals
// send Shift+F1 to Shift+F12 as F13 to F24.
constexpr std::array<ScanCodeOf, 50> kExtendedKeys{{
    {KEY_UP, 0x48},    {KEY_DOWN, 0x50},      {KEY_LEFT, 0x4b},  {KEY_RIGHT, 0x4d},  {KEY_HOME, 0x47},
    {KEY_END, 0x4f},   {KEY_PPAGE, 0x49},     {KEY_NPAGE, 0x51}, {KEY_IC, 0x52},     {KEY_DC, 0x53},
    {KEY_A1, 0x47},    {KEY_A3, 0x49},        {KEY_B2, 0x4c},    {KEY_C1, 0x4f},     {KEY_C3, 0x51},
    {KEY_SR, 0x48},    {KEY_SF, 0x50},        {KEY_SLEFT, 0x4b}, {KEY_SRIGHT, 0x4d}, {KEY_SHOME, 0x47},
    {KEY_SEND, 0x4f},  {KEY_SPREVIOUS, 0x49}, {KEY_SNEXT, 0x51}, {KEY_SIC, 0x52},    {KEY_SDC, 0x53},
    {KEY_BTAB, 0x0f},  {KEY_F(1), 0x3b},      {KEY_F(2), 0x3c},  {KEY_F(3), 0x3d},   {KEY_F(4), 0x3e},
    {KEY_F(5), 0x3f},  {KEY_F(6), 0x40},      {KEY_F(7), 0x41},  {KEY_F(8), 0x42},   {KEY_F(9), 0x43},
    {KEY_F(10), 0x44}, {KEY_F(11), 0x85},     {KEY_F(12), 0x86}, {KEY_F(13), 0x54},  {KEY_F(14), 0x55},
    {KEY_F(15), 0x56}, {KEY_F(16), 0x57},     {KEY_F(17), 0x58}, {KEY_F(18), 0x59},  {KEY_F(19), 0x5a},
    {KEY_F(20), 0x5b}, {KEY_F(21), 0x5c},     {KEY_F(22), 0x5d}, {KEY_F(23), 0x87},  {KEY_F(24), 0x88},
}};

// A key's scan code is the row's first plus its position in the string, so the order of the
// characters matters: 'd' is at 2 in its row and gives 0x1e + 2 = 0x20.
struct AltRow {
    std::string_view keys;
    std::uint8_t first_scan_code;
};

// The rows of the PC keyboard, whose scan codes run left to right, and the digit row with Alt.
constexpr std::array<AltRow, 5> kAltRows{{
    {"qwertyuiop[]", 0x10},
    {"asdfghjkl;'`", 0x1e},
    {"\\", 0x2b},
    {"zxcvbnm,./", 0x2c},
    {"1234567890-=", 0x78},
}};

// Built from a list of characters because a C string would end at the leading 0.
std::string extended(std::uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

std::optional<std::uint8_t> scan_code_of_key(std::uint32_t key) {
    const auto* found = std::find_if(kExtendedKeys.begin(), kExtendedKeys.end(),
                                     [key](const ScanCodeOf& entry) { return entry.key == key; });
    return found == kExtendedKeys.end() ? std::nullopt : std::optional<std::uint8_t>(found->scan_code);
}

std::optional<std::uint8_t> alt_scan_code(const TerminalKey& key) {
    // Key codes are numbers of another kind, not characters; the upper limit keeps the cast to
    // char from losing bits.
    if (key.is_key_code || key.code > 0x7f) {
        return std::nullopt;
    }
    auto letter = static_cast<char>(key.code);
    // The rows hold lower case only, so 'Q' and 'q' both give 0x10.
    if (letter >= 'A' && letter <= 'Z') {
        letter = static_cast<char>(letter - 'A' + 'a');
    }
    for (const AltRow& row : kAltRows) {
        const std::size_t at = row.keys.find(letter);
        if (at != std::string_view::npos) {
            return static_cast<std::uint8_t>(row.first_scan_code + at);
        }
    }
    return std::nullopt;
}

std::string key_code_bytes(std::uint32_t key) {
    // Enter and Backspace send a plain character, with no 0 in front, so they are answered before
    // the scan code table.
    if (key == KEY_ENTER) {
        return "\r";
    }
    if (key == KEY_BACKSPACE) {
        return "\b";
    }
    const auto scan_code = scan_code_of_key(key);
    return scan_code ? extended(*scan_code) : std::string{};
}

std::string character_bytes(std::uint32_t code) {
    switch (code) {
        // A lone 0 would read as the start of an extended key, so it goes out with a scan code
        // behind it.
        case 0: return extended(0x03);  // Ctrl+@ on a PC
        case '\n': return "\r";
        case kDelete: return "\b";  // what most terminals send for Backspace
        default: break;
    }
    // ASCII passes unchanged, control characters such as Tab and ESC included; from 0x80 up a
    // character needs a code page byte or adds nothing.
    if (code < 0x80) {
        return std::string{static_cast<char>(code)};
    }
    const auto byte = cp437_byte(static_cast<char32_t>(code));
    return byte ? std::string{static_cast<char>(*byte)} : std::string{};
}

std::string key_bytes(const TerminalKey& key) {
    return key.is_key_code ? key_code_bytes(key.code) : character_bytes(key.code);
}

bool is_character(const TerminalKey& key, std::uint32_t code) { return !key.is_key_code && key.code == code; }

// A control sequence the terminal library did not know (ESC [ parameters final): dropped whole.
std::size_t end_of_control_sequence(std::span<const TerminalKey> burst, std::size_t at) {
    // For ESC [ 1 ; 5 A the walk starts at '1', passes "1;5" here, and takes the final 'A' below.
    while (at < burst.size() && !burst[at].is_key_code && burst[at].code >= 0x20 && burst[at].code <= 0x3f) {
        ++at;
    }
    // If a key code or another character ends the parameters instead, it is not consumed, and the
    // caller reads it as an event of its own.
    if (at < burst.size() && !burst[at].is_key_code && burst[at].code >= 0x40 && burst[at].code <= 0x7e) {
        ++at;
    }
    return at;
}

}  // namespace

std::string pc_key_bytes(std::span<const TerminalKey> burst) {
    std::string bytes;
    std::size_t at = 0;
    while (at < burst.size()) {
        const TerminalKey& key = burst[at];
        if (is_character(key, kEscape) && at + 1 < burst.size()) {
            const TerminalKey& next = burst[at + 1];
            // At least one event must follow the '['. When the burst ends there it is Alt+[ and
            // falls through to the rows, giving 0x10 + 10 = 0x1a.
            if (is_character(next, '[') && at + 2 < burst.size()) {
                at = end_of_control_sequence(burst, at + 2);
                continue;
            }
            if (const auto scan_code = alt_scan_code(next)) {
                bytes += extended(*scan_code);
                at += 2;
                continue;
            }
        }
        // An ESC that ends the burst, or stands before an event without an Alt code, is sent as
        // itself; the event after it is read in the next round.
        bytes += key_bytes(key);
        ++at;
    }
    return bytes;
}

}  // namespace crendox
