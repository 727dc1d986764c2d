/*
 * Reads a script from left to right in one pass and builds the bytes the keyboard would deliver.
 * parse_key_script() looks at the character at the current index; a backslash or an opening brace
 * goes to a helper, which appends its bytes to keys and returns the index to go on from. What a
 * helper can't read goes to refuse(), which throws, so no partial result gets out.
 */
#include "key_script.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace crendox {

namespace {

struct ExtendedKey {
    std::string_view name;
    std::uint8_t scan_code;
};

// Names are compared exactly, so {UP} is unknown. {up} becomes the two bytes 0 and 72.
constexpr std::array<ExtendedKey, 20> kExtendedKeys{{
    {"up", 72},   {"down", 80}, {"left", 75}, {"right", 77}, {"home", 71}, {"end", 79}, {"pgup", 73},
    {"pgdn", 81}, {"ins", 82},  {"del", 83},  {"f1", 59},    {"f2", 60},   {"f3", 61},  {"f4", 62},
    {"f5", 63},   {"f6", 64},   {"f7", 65},   {"f8", 66},    {"f9", 67},   {"f10", 68},
}};

// The index counts from 0 and the message from 1: a fault at index 0 is told as character 1.
[[noreturn]] void refuse(std::string_view what, std::size_t at) {
    throw std::invalid_argument("key script, character " + std::to_string(at + 1) + ": " + std::string(what));
}

// Gives -1 for anything but a hex digit, which the caller tests for.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The escape at script[at] (a backslash); returns the index after it.
std::size_t take_escape(std::string_view script, std::size_t at, std::string& keys) {
    if (at + 1 >= script.size()) {
        refuse("a lone backslash at the end", at);
    }
    switch (script[at + 1]) {
        case 'n': keys += '\r'; return at + 2;
        case 'e': keys += '\x1b'; return at + 2;
        case 't': keys += '\t'; return at + 2;
        case 'b': keys += '\b'; return at + 2;
        case '\\': keys += '\\'; return at + 2;
        case '{': keys += '{'; return at + 2;
        case 'x': {
            // The bounds tests make a script that ends early, such as \x4, count as a missing
            // digit instead of reading past its end.
            const int high = at + 2 < script.size() ? hex_digit(script[at + 2]) : -1;
            const int low = at + 3 < script.size() ? hex_digit(script[at + 3]) : -1;
            if (high < 0 || low < 0) {
                refuse("\\x needs two hex digits", at);
            }
            // \x1b gives 1 * 16 + 11 = 27.
            keys += static_cast<char>(high * 16 + low);
            return at + 4;
        }
        default: refuse("unknown escape \\" + std::string(1, script[at + 1]), at);
    }
}

// The key name at script[at] (an opening brace); returns the index after it.
std::size_t take_key_name(std::string_view script, std::size_t at, std::string& keys) {
    const std::size_t close = script.find('}', at);
    if (close == std::string_view::npos) {
        refuse("a key name without its closing brace", at);
    }
    // For {up} at index 0 the closing brace is at 3, which leaves 3 - 0 - 1 = 2 characters of
    // name.
    const std::string_view name = script.substr(at + 1, close - at - 1);
    for (const auto& key : kExtendedKeys) {
        if (key.name == name) {
            // Appended as a single char, since a string literal would end at the zero and add
            // nothing.
            keys += '\0';
            keys += static_cast<char>(key.scan_code);
            return close + 1;
        }
    }
    refuse("unknown key {" + std::string(name) + "}", at);
}

}  // namespace

std::string parse_key_script(std::string_view script) {
    std::string keys;
    std::size_t at = 0;
    while (at < script.size()) {
        if (script[at] == '\\') {
            at = take_escape(script, at, keys);
        } else if (script[at] == '{') {
            at = take_key_name(script, at, keys);
        } else {
            // A closing brace with no opening one before it also lands here and is a plain key.
            keys += script[at++];
        }
    }
    return keys;
}

}  // namespace crendox
