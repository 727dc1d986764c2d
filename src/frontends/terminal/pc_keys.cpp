#include "frontends/terminal/pc_keys.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <optional>

#include "frontends/common/pc_keyboard.h"

namespace crendox {

namespace {

constexpr std::uint32_t kEscape = 0x1b;
constexpr std::uint32_t kDelete = 0x7f;

struct PcKeyOf {
    std::uint32_t key;
    PcKey pc_key;
    PcModifier modifier = PcModifier::none;
};

// The terminal library's names of the cursor, editing and keypad keys. Shifted keys give the
// unshifted key's code, as the grey keys of a PC keyboard do.
constexpr std::array<PcKeyOf, 28> kNamedKeys{{
    {KEY_UP, PcKey::up},
    {KEY_DOWN, PcKey::down},
    {KEY_LEFT, PcKey::left},
    {KEY_RIGHT, PcKey::right},
    {KEY_HOME, PcKey::home},
    {KEY_END, PcKey::end},
    {KEY_PPAGE, PcKey::page_up},
    {KEY_NPAGE, PcKey::page_down},
    {KEY_IC, PcKey::insert},
    {KEY_DC, PcKey::del},
    {KEY_A1, PcKey::home},
    {KEY_A3, PcKey::page_up},
    {KEY_B2, PcKey::keypad_centre},
    {KEY_C1, PcKey::end},
    {KEY_C3, PcKey::page_down},
    {KEY_SR, PcKey::up, PcModifier::shift},
    {KEY_SF, PcKey::down, PcModifier::shift},
    {KEY_SLEFT, PcKey::left, PcModifier::shift},
    {KEY_SRIGHT, PcKey::right, PcModifier::shift},
    {KEY_SHOME, PcKey::home, PcModifier::shift},
    {KEY_SEND, PcKey::end, PcModifier::shift},
    {KEY_SPREVIOUS, PcKey::page_up, PcModifier::shift},
    {KEY_SNEXT, PcKey::page_down, PcModifier::shift},
    {KEY_SIC, PcKey::insert, PcModifier::shift},
    {KEY_SDC, PcKey::del, PcModifier::shift},
    {KEY_BTAB, PcKey::tab, PcModifier::shift},
    {KEY_ENTER, PcKey::enter},
    {KEY_BACKSPACE, PcKey::backspace},
}};

// Terminals number the function keys on in dozens: F13 to F24 are Shift+F1 to Shift+F12, then
// Ctrl, Ctrl+Shift, Alt and Alt+Shift; the PC counts the strongest modifier held.
constexpr int kFunctionKeysPerModifier = 12;
constexpr std::array kFunctionKeyModifiers{PcModifier::none, PcModifier::shift, PcModifier::ctrl,
                                           PcModifier::ctrl, PcModifier::alt,   PcModifier::alt};

std::optional<PcKeyOf> numbered_function_key(std::uint32_t key) {
    if (key < static_cast<std::uint32_t>(KEY_F(1)) || key > static_cast<std::uint32_t>(KEY_F(63))) {
        return std::nullopt;
    }
    const int past_f1 = static_cast<int>(key - KEY_F(1));
    const auto dozen = static_cast<std::size_t>(past_f1 / kFunctionKeysPerModifier);
    return PcKeyOf{key, function_key((past_f1 % kFunctionKeysPerModifier) + 1),
                   kFunctionKeyModifiers.at(dozen)};
}

std::optional<PcKeyOf> pc_key_of(std::uint32_t key) {
    if (auto f_key = numbered_function_key(key)) {
        return f_key;
    }
    const auto* found = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                     [key](const PcKeyOf& entry) { return entry.key == key; });
    return found == kNamedKeys.end() ? std::nullopt : std::optional<PcKeyOf>(*found);
}

std::string key_code_bytes(std::uint32_t key) {
    const auto pc_key = pc_key_of(key);
    return pc_key ? named_key_bytes(pc_key->pc_key, pc_key->modifier) : std::string{};
}

std::string character_bytes(std::uint32_t code) {
    switch (code) {
        case 0: return ctrl_key_bytes('2');  // Ctrl+@, which a PC has on its 2
        case '\n': return named_key_bytes(PcKey::enter);
        case kDelete: return named_key_bytes(PcKey::backspace);  // what most terminals send for it
        default: break;
    }
    if (code < 0x20) {
        return std::string{static_cast<char>(code)};  // Ctrl with a key, Tab, Esc
    }
    const auto byte = typed_byte(static_cast<char32_t>(code));
    return byte ? std::string{static_cast<char>(*byte)} : std::string{};
}

std::string key_bytes(const TerminalKey& key) {
    return key.is_key_code ? key_code_bytes(key.code) : character_bytes(key.code);
}

bool is_character(const TerminalKey& key, std::uint32_t code) { return !key.is_key_code && key.code == code; }

// Alt with a key of the rows, as the terminal sends it: ESC, then the key's character.
std::string alt_bytes(const TerminalKey& key) {
    if (key.is_key_code || key.code > 0x7f) {
        return {};
    }
    return alt_key_bytes(static_cast<char>(key.code));
}

// A control sequence the terminal library did not know (ESC [ parameters final): dropped whole.
std::size_t end_of_control_sequence(std::span<const TerminalKey> burst, std::size_t at) {
    while (at < burst.size() && !burst[at].is_key_code && burst[at].code >= 0x20 && burst[at].code <= 0x3f) {
        ++at;
    }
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
            if (is_character(next, '[') && at + 2 < burst.size()) {
                at = end_of_control_sequence(burst, at + 2);
                continue;
            }
            if (const std::string alt = alt_bytes(next); !alt.empty()) {
                bytes += alt;
                at += 2;
                continue;
            }
        }
        bytes += key_bytes(key);
        ++at;
    }
    return bytes;
}

}  // namespace crendox
