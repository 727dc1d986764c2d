// The fuzzer's bytes as a language and keys: most bytes name one of the keys the game's dialogs
// take, so random inputs reach deep into the problems; a few let the next byte pass unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace crendox {

// The language an input plays in: its first byte names one of the languages (by its low bit
// while there are two).
[[nodiscard]] std::string_view fuzz_language(std::span<const std::uint8_t> input);

// The keys of the bytes after the first, in the active language: the bytes that answer the
// questions stand for its yes and no letters.
[[nodiscard]] std::string keys_from_fuzz_input(std::span<const std::uint8_t> input);

// The input that plays `keys` in the active language, for seeds made from scripts.
[[nodiscard]] std::vector<std::uint8_t> fuzz_input_from_keys(std::string_view keys);

// A key script as a C++ string literal, for reports of a failing input.
[[nodiscard]] std::string keys_as_literal(std::string_view keys);

}  // namespace crendox
