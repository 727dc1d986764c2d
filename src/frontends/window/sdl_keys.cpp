#include "frontends/window/sdl_keys.h"

#include <array>
#include <optional>

#include "frontends/common/pc_keyboard.h"

namespace crendox {

namespace {

struct NamedSdlKey {
    SDL_Keycode key = SDLK_UNKNOWN;
    PcKey pc_key = PcKey::escape;
    bool keypad = false;  // the keypad's, which count with Num Lock off
};

// SDL's names of the keys a PC names, but for the function keys.
constexpr std::array<NamedSdlKey, 26> kNamedKeys{{
    {SDLK_ESCAPE, PcKey::escape},
    {SDLK_BACKSPACE, PcKey::backspace},
    {SDLK_TAB, PcKey::tab},
    {SDLK_RETURN, PcKey::enter},
    {SDLK_KP_ENTER, PcKey::enter},
    {SDLK_UP, PcKey::up},
    {SDLK_DOWN, PcKey::down},
    {SDLK_LEFT, PcKey::left},
    {SDLK_RIGHT, PcKey::right},
    {SDLK_HOME, PcKey::home},
    {SDLK_END, PcKey::end},
    {SDLK_PAGEUP, PcKey::page_up},
    {SDLK_PAGEDOWN, PcKey::page_down},
    {SDLK_INSERT, PcKey::insert},
    {SDLK_DELETE, PcKey::del},
    {SDLK_KP_8, PcKey::up, true},
    {SDLK_KP_2, PcKey::down, true},
    {SDLK_KP_4, PcKey::left, true},
    {SDLK_KP_6, PcKey::right, true},
    {SDLK_KP_7, PcKey::home, true},
    {SDLK_KP_1, PcKey::end, true},
    {SDLK_KP_9, PcKey::page_up, true},
    {SDLK_KP_3, PcKey::page_down, true},
    {SDLK_KP_0, PcKey::insert, true},
    {SDLK_KP_PERIOD, PcKey::del, true},
    {SDLK_KP_5, PcKey::keypad_centre, true},
}};

DecodedKey command(WindowCommand what) { return {{}, what}; }

// A press that gives no bytes leaves its key to the text SDL sends after it.
std::optional<DecodedKey> sends(std::string bytes) {
    return bytes.empty() ? std::nullopt : std::optional<DecodedKey>({std::move(bytes), WindowCommand::none});
}

// The right Alt is AltGr on most layouts, where it types characters of its own.
bool left_alt(std::uint16_t modifiers) { return (modifiers & KMOD_LALT) != 0; }
bool ctrl(std::uint16_t modifiers) { return (modifiers & KMOD_CTRL) != 0; }

PcModifier modifier_of(std::uint16_t modifiers) {
    if (left_alt(modifiers)) {
        return PcModifier::alt;
    }
    if (ctrl(modifiers)) {
        return PcModifier::ctrl;
    }
    return (modifiers & KMOD_SHIFT) != 0 ? PcModifier::shift : PcModifier::none;
}

std::optional<PcKey> pc_key_of(SDL_Keycode key, std::uint16_t modifiers) {
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return function_key(static_cast<int>(key - SDLK_F1) + 1);
    }
    const bool num_lock = (modifiers & KMOD_NUM) != 0;
    for (const NamedSdlKey& entry : kNamedKeys) {
        if (entry.key == key && !(entry.keypad && num_lock)) {
            return entry.pc_key;
        }
    }
    return std::nullopt;
}

// Alt or Ctrl with a key of the rows, whose SDL name is the character it types unshifted.
// Ctrl with the right Alt is AltGr on some systems, which types.
std::string row_key_bytes(SDL_Keycode key, std::uint16_t modifiers) {
    if (key <= 0 || key >= 0x80) {
        return {};
    }
    const auto character = static_cast<char>(key);
    if (left_alt(modifiers)) {
        return alt_key_bytes(character);
    }
    const bool alt_graph = (modifiers & KMOD_RALT) != 0;
    return ctrl(modifiers) && !alt_graph ? ctrl_key_bytes(character) : std::string{};
}

std::optional<DecodedKey> window_command(SDL_Keycode key, std::uint16_t modifiers) {
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
        return command(WindowCommand::toggle_full_screen);
    }
    if (left_alt(modifiers)) {
        // Alt+L read as an extended key no dialog of the program takes.
        return key == SDLK_l && !ctrl(modifiers) ? std::optional(command(WindowCommand::next_language))
                                                 : std::nullopt;
    }
    if (ctrl(modifiers) && (key == SDLK_c || key == SDLK_PAUSE)) {
        return command(WindowCommand::break_key);
    }
    if (!ctrl(modifiers) && key == SDLK_SCROLLLOCK) {
        return command((modifiers & KMOD_SHIFT) != 0 ? WindowCommand::toggle_crt
                                                     : WindowCommand::toggle_integer_scale);
    }
    // The PC's BIOS kept Pause to itself, so no program ever read it: no dialog can mean anything by it.
    if (!ctrl(modifiers) && (key == SDLK_PAUSE || key == SDLK_AUDIOMUTE)) {
        return command(WindowCommand::toggle_mute);
    }
    // The keyboard's own volume keys, where the desktop does not keep them for its mixer.
    if (key == SDLK_VOLUMEUP || key == SDLK_VOLUMEDOWN) {
        return command(key == SDLK_VOLUMEUP ? WindowCommand::louder : WindowCommand::quieter);
    }
    return std::nullopt;
}

std::optional<DecodedKey> decode_press(SDL_Keycode key, std::uint16_t modifiers) {
    if (auto decoded = window_command(key, modifiers)) {
        return decoded;
    }
    if (const auto pc_key = pc_key_of(key, modifiers)) {
        return sends(named_key_bytes(*pc_key, modifier_of(modifiers)));
    }
    return sends(row_key_bytes(key, modifiers));
}

}  // namespace

DecodedKey SdlKeyDecoder::key_down(SDL_Keycode key, std::uint16_t modifiers) {
    const std::optional<DecodedKey> decoded = decode_press(key, modifiers);
    text_given_ = decoded.has_value();
    return decoded.value_or(DecodedKey{});
}

DecodedKey SdlKeyDecoder::text_input(std::string_view utf8) {
    if (text_given_) {
        text_given_ = false;
        return {};
    }
    return {typed_text_bytes(utf8), WindowCommand::none};
}

}  // namespace crendox
