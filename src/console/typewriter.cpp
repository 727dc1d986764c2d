/*
 * Prints marked texts character by character, beeping where a word ends, and lays out the credited
 * pages from them. Each text is cut at its marker or at the length limit before anything is
 * written.
 */
#include "console/typewriter.h"

#include <algorithm>
#include <cstdint>

#include "console/console.h"
#include "console/language.h"

namespace crendox {

namespace {

constexpr int kLongestText = 255;
constexpr std::string_view kCreditMargin = "     ";

bool is_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

}  // namespace

// A text without a marker is printed whole, up to the 255 characters a text may hold.
int marked_length(std::string_view text) {
    const std::size_t end = std::min(text.find(kTextMarker), text.size());
    return static_cast<int>(std::min<std::size_t>(end, kLongestText));
}

void type_text(std::string_view text) {
    const auto length = static_cast<std::size_t>(marked_length(text));
    for (std::size_t i = 0; i < length; ++i) {
        // The beep comes before the character that follows a word: "um dois." beeps at the space
        // and at the full stop. A text that ends on a letter gets no beep for its last word.
        if (i > 0 && !is_letter(text[i]) && is_letter(text[i - 1])) {
            word_beep();
        }
        write_char(static_cast<std::uint8_t>(text[i]));
    }
}

void type_line(std::string_view text) {
    type_text(text);
    line_break();
}

void show_credit_line() {
    set_ink(9);
    write(kCreditLine);
    line_break();
    set_ink(7);
}

void type_credited_page(std::span<const std::string_view> marked_lines) {
    goto_cell(23, 0);
    write(kCreditMargin);
    show_credit_line();
    new_lines(5);
    for (const std::string_view text : marked_lines) {
        // Translation comes before the cut, so the marker inside the translated text decides where
        // the line ends.
        type_line(tr(text));
    }
    new_lines(3);
}

}  // namespace crendox
