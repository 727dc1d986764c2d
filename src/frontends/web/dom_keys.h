// The page's key decoder: from a browser key press to the bytes a PC keyboard gives, for the web
// front end.
#pragma once

#include <string>
#include <string_view>

namespace crendox {

// The modifier keys held during a browser key press (AltGr already taken out by the page).
struct DomModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The bytes a PC keyboard would put in its buffer for a browser key press, named by the
// event's `key` value ("ArrowUp", "Enter", "a", "ç"): an extended key is 0 then its scan code, a
// typed character its code page 437 byte.
// Ctrl and Alt count only with the cursor and editing keys (and Alt with Backspace); the other
// presses with them, and all with Meta, are left to the browser, whose shortcuts the game needs
// none of, and give nothing.
[[nodiscard]] std::string dom_key_bytes(std::string_view key, DomModifiers modifiers);

}  // namespace crendox
