#include "frontends/web/dom_keys.h"

#include <array>
#include <cstdint>
#include <optional>

#include "frontends/common/cp437.h"

namespace crendox {

namespace {

struct NamedKey {
    std::string_view name;
    std::uint8_t byte;        // the plain byte, or 0 for an extended key
    std::uint8_t scan;        // the scan code of an extended key
    std::uint8_t shift_scan;  // with Shift, where it differs
};

// F5, F11 and F12 stay the browser's: reload, full screen and the developer tools.
constexpr std::array<NamedKey, 24> kNamedKeys{{
    {"Enter", 13, 0, 0},    {"Backspace", 8, 0, 0},   {"Escape", 27, 0, 0},     {"Tab", 9, 0, 15},
    {"ArrowUp", 0, 72, 72}, {"ArrowDown", 0, 80, 80}, {"ArrowLeft", 0, 75, 75}, {"ArrowRight", 0, 77, 77},
    {"Home", 0, 71, 71},    {"End", 0, 79, 79},       {"PageUp", 0, 73, 73},    {"PageDown", 0, 81, 81},
    {"Insert", 0, 82, 82},  {"Delete", 0, 83, 83},    {"F1", 0, 59, 84},        {"F2", 0, 60, 85},
    {"F3", 0, 61, 86},      {"F4", 0, 62, 87},        {"F6", 0, 64, 89},        {"F7", 0, 65, 90},
    {"F8", 0, 66, 91},      {"F9", 0, 67, 92},        {"F10", 0, 68, 93},       {"Clear", 0, 76, 76},
}};

std::string extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

std::optional<std::string> named_key(std::string_view key, bool shift) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.name != key) {
            continue;
        }
        if (named.byte != 0 && !(shift && named.shift_scan != 0)) {
            return std::string(1, static_cast<char>(named.byte));
        }
        const std::uint8_t scan = shift ? named.shift_scan : named.scan;
        return scan == 0 ? std::string{} : extended(scan);
    }
    return std::nullopt;
}

// The one character a printable key's value names, decoded from its UTF-8.
std::optional<char32_t> single_character(std::string_view key) {
    if (key.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<unsigned char>(key[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || key.size() != length) {
        return std::nullopt;
    }
    char32_t code = length == 1 ? lead : lead & (0x7FU >> length);
    for (const char follower : key.substr(1)) {
        const auto byte = static_cast<unsigned char>(follower);
        if ((byte & 0xC0U) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6U) | (byte & 0x3FU);
    }
    return code;
}

}  // namespace

std::string pc_key_bytes(std::string_view key, DomModifiers modifiers) {
    if (modifiers.ctrl || modifiers.alt || modifiers.meta) {
        return {};
    }
    if (auto bytes = named_key(key, modifiers.shift)) {
        return *bytes;
    }
    const auto character = single_character(key);
    if (!character || *character < U' ' || *character == 0x7F) {
        return {};
    }
    if (*character < 0x80) {
        return std::string(key);
    }
    const auto byte = cp437_byte(*character);
    return byte ? std::string(1, static_cast<char>(*byte)) : std::string{};
}

}  // namespace crendox
