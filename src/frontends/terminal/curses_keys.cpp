#include "frontends/terminal/curses_keys.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace crendox {

namespace {

constexpr std::uint32_t kEscape = 0x1b;
constexpr std::uint32_t kDelete = 0x7f;

struct NamedCursesKey {
    std::uint32_t key;
    PcKey pc_key;
    PcModifier modifier = PcModifier::none;
};

// The terminal library's names of the cursor, editing and keypad keys. Shifted keys give the
// unshifted key's code, as the grey keys of a PC keyboard do.
constexpr std::array<NamedCursesKey, 28> kNamedKeys{{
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

std::optional<NamedCursesKey> numbered_function_key(std::uint32_t key) {
    if (key < static_cast<std::uint32_t>(KEY_F(1)) || key > static_cast<std::uint32_t>(KEY_F(63))) {
        return std::nullopt;
    }
    const int past_f1 = static_cast<int>(key - KEY_F(1));
    const auto dozen = static_cast<std::size_t>(past_f1 / kFunctionKeysPerModifier);
    return NamedCursesKey{key, function_key((past_f1 % kFunctionKeysPerModifier) + 1),
                          kFunctionKeyModifiers.at(dozen)};
}

// The terminal description's names of the cursor and editing keys with modifiers: the key's
// name, then a digit for what is held (none: Shift, 3 Alt, 4 Alt+Shift, 5 Ctrl, 6 Ctrl+Shift,
// 7 Ctrl+Alt, 8 all three); the PC counts the strongest.
constexpr std::array<std::pair<const char*, PcKey>, 10> kModifiedKeyNames{{
    {"kUP", PcKey::up},
    {"kDN", PcKey::down},
    {"kLFT", PcKey::left},
    {"kRIT", PcKey::right},
    {"kHOM", PcKey::home},
    {"kEND", PcKey::end},
    {"kPRV", PcKey::page_up},
    {"kNXT", PcKey::page_down},
    {"kIC", PcKey::insert},
    {"kDC", PcKey::del},
}};
constexpr std::array<std::pair<const char*, PcModifier>, 7> kModifierSuffixes{{
    {"", PcModifier::shift},
    {"3", PcModifier::alt},
    {"4", PcModifier::alt},
    {"5", PcModifier::ctrl},
    {"6", PcModifier::ctrl},
    {"7", PcModifier::alt},
    {"8", PcModifier::alt},
}};

std::optional<NamedCursesKey> pc_key_of(std::uint32_t key, std::span<const RuntimeKey> runtime_keys) {
    if (auto f_key = numbered_function_key(key)) {
        return f_key;
    }
    const auto* found = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                                     [key](const NamedCursesKey& entry) { return entry.key == key; });
    if (found != kNamedKeys.end()) {
        return *found;
    }
    const auto runtime = std::ranges::find(runtime_keys, key, &RuntimeKey::code);
    return runtime == runtime_keys.end()
               ? std::nullopt
               : std::optional<NamedCursesKey>({key, runtime->pc_key, runtime->modifier});
}

std::string key_code_bytes(std::uint32_t key, std::span<const RuntimeKey> runtime_keys) {
    const auto pc_key = pc_key_of(key, runtime_keys);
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

std::string key_bytes(const TerminalKey& key, std::span<const RuntimeKey> runtime_keys) {
    return key.is_key_code ? key_code_bytes(key.code, runtime_keys) : character_bytes(key.code);
}

bool is_character(const TerminalKey& key, std::uint32_t code) { return !key.is_key_code && key.code == code; }

// Alt with a key of the rows or with Backspace, as the terminal sends it: ESC, then the key's
// character (DEL for Backspace, which the terminal library may have named KEY_BACKSPACE).
std::string alt_bytes(const TerminalKey& key) {
    if (is_character(key, kDelete) || (key.is_key_code && key.code == KEY_BACKSPACE)) {
        return named_key_bytes(PcKey::backspace, PcModifier::alt);
    }
    if (key.is_key_code || key.code > kDelete) {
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

std::vector<RuntimeKey> modified_key_codes() {
    std::vector<RuntimeKey> found;
    for (const auto& [name, pc_key] : kModifiedKeyNames) {
        for (const auto& [suffix, modifier] : kModifierSuffixes) {
            const std::string capability = std::string(name) + suffix;
            // tigetstr gives (char*)-1 for a name that is no string capability.
            const char* sequence = tigetstr(capability.c_str());
            if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) {  // NOLINT
                continue;
            }
            if (const int code = key_defined(sequence); code > 0) {
                found.push_back({static_cast<std::uint32_t>(code), pc_key, modifier});
            }
        }
    }
    return found;
}

std::string curses_key_bytes(std::span<const TerminalKey> burst, std::span<const RuntimeKey> runtime_keys) {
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
        bytes += key_bytes(key, runtime_keys);
        ++at;
    }
    return bytes;
}

}  // namespace crendox
