// How the DOS colours show on an ANSI terminal, for the terminal front end and the recorder's
// casts.
#pragma once

#include <array>

namespace crendox {

// How a DOS colour shows on a terminal: an ANSI colour number and, on a terminal of only
// eight colours, the bold attribute standing in for the bright half.
struct TerminalColour {
    int ansi = 0;
    bool bold = false;
    bool operator==(const TerminalColour&) const = default;
};

// DOS numbers red 4 and blue 1 where ANSI numbers red 1 and blue 4.
inline constexpr std::array<int, 16> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

[[nodiscard]] constexpr TerminalColour terminal_colour(int dos_colour, int colours_available) {
    const int ansi = kAnsiOfDos.at(static_cast<std::size_t>(dos_colour) & 15U);
    if (colours_available >= 16) {
        return {ansi, false};
    }
    return {ansi & 7, ansi >= 8};
}

}  // namespace crendox
