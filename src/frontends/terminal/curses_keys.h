// The terminal's key decoder: from the terminal library's input events to the bytes a PC keyboard
// gives, for the terminal front end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontends/common/pc_keyboard.h"

namespace crendox {

// One input event as the terminal library reports it: a character, or a key code such as
// KEY_UP or KEY_F(1).
struct TerminalKey {
    bool is_key_code = false;
    std::uint32_t code = 0;
};

// A key code the terminal library makes up when it starts, for a key that only the terminal's
// description names, such as kUP5 for Ctrl+Up: the PC key it stands for and its modifier.
struct RuntimeKey {
    std::uint32_t code = 0;
    PcKey pc_key = PcKey::up;
    PcModifier modifier = PcModifier::none;
};

// The codes that this terminal gives to the cursor and editing keys pressed with Shift, Ctrl or
// Alt; asks the terminal library, so only once it has started.
[[nodiscard]] std::vector<RuntimeKey> modified_key_codes();

// The bytes a PC keyboard gives for the events that arrived together: extended keys as 0 then
// their scan code (`runtime_keys` add the ones with modifiers), Alt+letter as 0 then the letter
// key's scan code (an ESC with the letter right behind it, and ESC with DEL is Alt+Backspace),
// typed accented letters as their code page 437 byte. Keys a PC has no code for give nothing.
[[nodiscard]] std::string curses_key_bytes(std::span<const TerminalKey> burst,
                                           std::span<const RuntimeKey> runtime_keys = {});

}  // namespace crendox
