// The fuzzer's bytes as keys: most bytes name one of the keys the game's dialogs take, so
// random inputs reach deep into the problems; a few let the next byte pass unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace crendox {

[[nodiscard]] std::string keys_from_fuzz_input(std::span<const std::uint8_t> input);

// The input that keys_from_fuzz_input turns back into `keys`, for seeds made from scripts.
[[nodiscard]] std::vector<std::uint8_t> fuzz_input_from_keys(std::string_view keys);

// A key script as a C++ string literal, for reports of a failing input.
[[nodiscard]] std::string keys_as_literal(std::string_view keys);

}  // namespace crendox
