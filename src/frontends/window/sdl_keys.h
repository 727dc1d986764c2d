// The window's key decoder: from SDL's key presses and text input to the bytes a PC keyboard
// gives, and the keys the window keeps for itself, for the window front end.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace crendox {

// Keys the window keeps for itself instead of passing them to the program.
enum class WindowCommand {
    none,
    toggle_full_screen,
    toggle_integer_scale,
    toggle_crt,
    toggle_mute,
    louder,
    quieter,
    next_language,
    break_key
};

// What one keyboard event means: the bytes a PC keyboard would put in the buffer (an
// extended key is 0 then its scan code), or a command for the window.
struct DecodedKey {
    std::string bytes;
    WindowCommand command = WindowCommand::none;
    bool operator==(const DecodedKey&) const = default;
};

// Printable characters come from the text, so the player's layout and accents count; a press that
// already gave its bytes (Alt+letter, say) swallows the text that SDL sends after it.
class SdlKeyDecoder {
public:
    DecodedKey key_down(SDL_Keycode key, std::uint16_t modifiers);
    DecodedKey text_input(std::string_view utf8);

private:
    bool text_given_ = false;
};

}  // namespace crendox
