#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace crendox {

// One input event as the terminal library reports it: a character, or a key code such as
// KEY_UP or KEY_F(1).
struct TerminalKey {
    bool is_key_code = false;
    std::uint32_t code = 0;
};

// The bytes a PC keyboard gives for the events that arrived together: extended keys as 0 then
// their scan code, Alt+letter as 0 then the letter key's scan code (an ESC with the letter right
// behind it), typed accented letters as their code page 437 byte. Keys a PC has no code for
// give nothing.
[[nodiscard]] std::string pc_key_bytes(std::span<const TerminalKey> burst);

}  // namespace crendox
