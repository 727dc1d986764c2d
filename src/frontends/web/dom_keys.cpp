#include "frontends/web/dom_keys.h"

#include <array>
#include <optional>

#include "frontends/common/pc_keyboard.h"

namespace crendox {

namespace {

struct NamedDomKey {
    std::string_view name;
    PcKey pc_key;
};

// F5, F11 and F12 stay the browser's: reload, full screen and the developer tools. The keypad's
// 5 with Num Lock off is "Clear".
constexpr std::array<NamedDomKey, 24> kNamedKeys{{
    {"Escape", PcKey::escape},
    {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},
    {"Enter", PcKey::enter},
    {"F1", PcKey::f1},
    {"F2", PcKey::f2},
    {"F3", PcKey::f3},
    {"F4", PcKey::f4},
    {"F6", PcKey::f6},
    {"F7", PcKey::f7},
    {"F8", PcKey::f8},
    {"F9", PcKey::f9},
    {"F10", PcKey::f10},
    {"ArrowUp", PcKey::up},
    {"ArrowDown", PcKey::down},
    {"ArrowLeft", PcKey::left},
    {"ArrowRight", PcKey::right},
    {"Home", PcKey::home},
    {"End", PcKey::end},
    {"PageUp", PcKey::page_up},
    {"PageDown", PcKey::page_down},
    {"Insert", PcKey::insert},
    {"Delete", PcKey::del},
    {"Clear", PcKey::keypad_centre},
}};

std::optional<PcKey> pc_key_of(std::string_view name) {
    for (const NamedDomKey& entry : kNamedKeys) {
        if (entry.name == name) {
            return entry.pc_key;
        }
    }
    return std::nullopt;
}

// Ctrl and Alt are the browser's, but with the cursor and editing keys, and Alt with Backspace,
// which are the program's as in the other front ends (the page then keeps them from the browser).
bool for_the_program(PcKey key, PcModifier modifier) {
    const bool cursor_or_editing = key >= PcKey::up && key <= PcKey::del;
    return modifier == PcModifier::none || modifier == PcModifier::shift || cursor_or_editing ||
           (key == PcKey::backspace && modifier == PcModifier::alt);
}

// The one modifier that counts on a PC: Alt before Ctrl, Ctrl before Shift.
PcModifier modifier_of(DomModifiers modifiers) {
    if (modifiers.alt) {
        return PcModifier::alt;
    }
    if (modifiers.ctrl) {
        return PcModifier::ctrl;
    }
    return modifiers.shift ? PcModifier::shift : PcModifier::none;
}

}  // namespace

std::string dom_key_bytes(std::string_view key, DomModifiers modifiers) {
    if (modifiers.meta) {
        return {};
    }
    const PcModifier modifier = modifier_of(modifiers);
    if (const auto pc_key = pc_key_of(key)) {
        return for_the_program(*pc_key, modifier) ? named_key_bytes(*pc_key, modifier) : std::string{};
    }
    if (modifiers.ctrl || modifiers.alt) {
        return {};
    }
    // Any other value that is one character is the character typed; longer ones name keys
    // such as Shift that give nothing.
    const std::u32string characters = utf8_characters(key);
    const auto byte = characters.size() == 1 ? typed_byte(characters.front()) : std::nullopt;
    return byte ? std::string(1, static_cast<char>(*byte)) : std::string{};
}

}  // namespace crendox
