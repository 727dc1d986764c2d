#include "fuzz_keys.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace crendox {

namespace {

using namespace std::string_view_literals;

// Bytes from here up let the next byte through as it is, whatever key it makes.
constexpr std::uint8_t kFirstRawPrefix = 0xF0;

// The keys of the questions, the menu and the five problems, the digits twice for their weight;
// extended keys are 0 then their scan code: the arrows, Delete, and Alt+B, Alt+N, Alt+M,
// which get_key turns into 'S', '0', '1' and '2'.
constexpr std::array kGameKeys{
    "0"sv,   "1"sv,   "2"sv,   "3"sv,   "4"sv,      "5"sv,      "6"sv,      "7"sv, "8"sv, "9"sv,
    "0"sv,   "1"sv,   "2"sv,   "3"sv,   "4"sv,      "5"sv,      "6"sv,      "7"sv, "8"sv, "9"sv,
    "S"sv,   "s"sv,   "N"sv,   "n"sv,   " "sv,      "\x1b"sv,   "\r"sv,     "R"sv, "G"sv, "C"sv,
    "D"sv,   "O"sv,   "P"sv,   "r"sv,   "g"sv,      "c"sv,      "d"sv,      "o"sv, "p"sv, "\0H"sv,
    "\0P"sv, "\0K"sv, "\0M"sv, "\0S"sv, "\0\x30"sv, "\0\x31"sv, "\0\x32"sv,
};
static_assert(kGameKeys.size() < kFirstRawPrefix);

}  // namespace

std::string keys_from_fuzz_input(std::span<const std::uint8_t> input) {
    std::string keys;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] >= kFirstRawPrefix) {
            if (++i < input.size()) {
                keys += static_cast<char>(input[i]);
            }
        } else {
            keys += kGameKeys[input[i] % kGameKeys.size()];
        }
    }
    return keys;
}

std::vector<std::uint8_t> fuzz_input_from_keys(std::string_view keys) {
    std::vector<std::uint8_t> input;
    std::size_t i = 0;
    while (i < keys.size()) {
        std::size_t found = kGameKeys.size();
        for (std::size_t k = 0; k < kGameKeys.size() && found == kGameKeys.size(); ++k) {
            if (keys.substr(i).starts_with(kGameKeys[k])) {
                found = k;
            }
        }
        if (found < kGameKeys.size()) {
            input.push_back(static_cast<std::uint8_t>(found));
            i += kGameKeys[found].size();
        } else {
            input.push_back(kFirstRawPrefix);
            input.push_back(static_cast<std::uint8_t>(keys[i]));
            ++i;
        }
    }
    return input;
}

std::string keys_as_literal(std::string_view keys) {
    std::string literal = "\"";
    bool after_escape = false;
    for (const char key : keys) {
        const auto code = static_cast<unsigned char>(key);
        const bool plain = code >= 0x20 && code < 0x7F && key != '"' && key != '\\';
        if (plain) {
            // A hex escape would swallow a hex digit that follows it, so the literal is split there.
            if (after_escape && std::isxdigit(code) != 0) {
                literal += "\"\"";
            }
            literal += key;
        } else {
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", code);
            literal += escaped.data();
        }
        after_escape = !plain;
    }
    return literal + "\"";
}

}  // namespace crendox
