#include "fuzz_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "console/language.h"

namespace crendox {

namespace {

using namespace std::string_view_literals;

// Bytes from here up let the next byte through as it is, whatever key it makes.
constexpr std::uint8_t kFirstRawPrefix = 0xF0;

// The keys of the questions, the menu and the five problems, the digits twice for their weight;
// extended keys are 0 then their scan code: the arrows, Delete, and Alt+B, Alt+N, Alt+M,
// which get_key turns into 'S', '0', '1' and '2'. The answers are the original's letters.
constexpr std::array kGameKeys{
    "0"sv,   "1"sv,   "2"sv,   "3"sv,   "4"sv,      "5"sv,      "6"sv,      "7"sv, "8"sv, "9"sv,
    "0"sv,   "1"sv,   "2"sv,   "3"sv,   "4"sv,      "5"sv,      "6"sv,      "7"sv, "8"sv, "9"sv,
    "S"sv,   "s"sv,   "N"sv,   "n"sv,   " "sv,      "\x1b"sv,   "\r"sv,     "R"sv, "G"sv, "C"sv,
    "D"sv,   "O"sv,   "P"sv,   "r"sv,   "g"sv,      "c"sv,      "d"sv,      "o"sv, "p"sv, "\0H"sv,
    "\0P"sv, "\0K"sv, "\0M"sv, "\0S"sv, "\0\x30"sv, "\0\x31"sv, "\0\x32"sv,
};
static_assert(kGameKeys.size() < kFirstRawPrefix);
constexpr std::size_t kFirstAnswer = 20;
static_assert(kGameKeys[kFirstAnswer] == "S" && kGameKeys[kFirstAnswer + 3] == "n");

using GameKeys = std::array<std::string, kGameKeys.size()>;

// The game's keys with the answers in the active language's letters.
GameKeys game_keys() {
    GameKeys keys;
    std::ranges::copy(kGameKeys, keys.begin());
    const std::array answers{tr("yes key", "S").front(), tr("no key", "N").front()};
    for (std::size_t a = 0; a < answers.size(); ++a) {
        keys[kFirstAnswer + 2 * a] = std::string(1, answers[a]);
        keys[kFirstAnswer + 2 * a + 1] =
            std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(answers[a]))));
    }
    return keys;
}

}  // namespace

std::string_view fuzz_language(std::span<const std::uint8_t> input) {
    const std::span<const std::string_view> codes = language_codes();
    return input.empty() ? kOriginalLanguage : codes[input[0] % codes.size()];
}

std::string keys_from_fuzz_input(std::span<const std::uint8_t> input) {
    const GameKeys game = game_keys();
    std::string keys;
    for (std::size_t i = 1; i < input.size(); ++i) {
        if (input[i] >= kFirstRawPrefix) {
            if (++i < input.size()) {
                keys += static_cast<char>(input[i]);
            }
        } else {
            keys += game[input[i] % game.size()];
        }
    }
    return keys;
}

std::vector<std::uint8_t> fuzz_input_from_keys(std::string_view keys) {
    const std::span<const std::string_view> codes = language_codes();
    std::vector<std::uint8_t> input{
        static_cast<std::uint8_t>(std::ranges::find(codes, active_language()) - codes.begin())};
    const GameKeys game = game_keys();
    std::size_t i = 0;
    while (i < keys.size()) {
        std::size_t found = game.size();
        for (std::size_t k = 0; k < game.size() && found == game.size(); ++k) {
            if (keys.substr(i).starts_with(game[k])) {
                found = k;
            }
        }
        if (found < game.size()) {
            input.push_back(static_cast<std::uint8_t>(found));
            i += game[found].size();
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
