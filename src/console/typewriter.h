// Pages of running text, printed as a typewriter would: a low beep at the end of each word.
// A marked text ends at its first '#', which is never shown.
#pragma once

#include <span>
#include <string_view>

namespace crendox {

inline constexpr char kTextMarker = '#';

// The maker's credit line of the opening and closing pages: exactly 40 characters.
inline constexpr std::string_view kCreditLine = "  Quimrax Corporation  -  Software, 1993";
static_assert(kCreditLine.size() == 40);

[[nodiscard]] int marked_length(std::string_view text);
void type_text(std::string_view text);
void type_line(std::string_view text);
void show_credit_line();
// The opening and closing pages' text, written from the bottom row so that it grows upwards as
// the screen scrolls: the credit line in its margin, five blank lines, each marked text in the
// active language typed on a line of its own, and three blank lines.
void type_credited_page(std::span<const std::string_view> marked_lines);

}  // namespace crendox
