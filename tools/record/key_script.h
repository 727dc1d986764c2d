// Key scripts as the keyboard delivers them, for crendox-record.
#pragma once

#include <string>
#include <string_view>

namespace crendox {

// The keys of a script as the keyboard delivers them. Every character is its own key, except:
//   \n Enter (13)   \e ESC (27)   \t Tab (9)   \b Backspace (8)   \xHH the byte HH
//   \\ a backslash  \{ a brace
//   {up} {down} {left} {right} {home} {end} {pgup} {pgdn} {ins} {del} {f1} ... {f10}:
//   an extended key, that is 0 then its PC scan code.
// Throws std::invalid_argument, naming the place, for an escape or key name it does not know.
[[nodiscard]] std::string parse_key_script(std::string_view script);

}  // namespace crendox
