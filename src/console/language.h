// The program's texts in the language the player chose. Game code writes every text in
// Portuguese, the original, and shows it through tr(); each other language has a catalogue
// (data/lang/<code>.po) that gives its own text for each Portuguese key.
#pragma once

#include <span>
#include <string_view>

namespace crendox {

inline constexpr std::string_view kOriginalLanguage = "pt";

// One text of a catalogue: a key given a context reads context, '\4', Portuguese text.
struct CatalogueEntry {
    std::string_view key;
    std::string_view text;
};

struct Catalogue {
    std::string_view language;
    std::span<const CatalogueEntry> entries;
};

// The catalogues the build read, one per language besides the original.
[[nodiscard]] std::span<const Catalogue> catalogues();

// The codes --language takes: the original's first, then the catalogues' in the build's order.
[[nodiscard]] std::span<const std::string_view> language_codes();

// Makes `language` the one every text is shown in; false, and nothing changed, for a code
// that names no language.
bool choose_language(std::string_view language);
[[nodiscard]] std::string_view active_language();

// Marks a Portuguese text as a key where a table of texts is built at compile time; the code
// that shows an entry of the table passes it through tr().
consteval std::string_view pt(std::string_view key) { return key; }

// The active language's text for a Portuguese key: in Portuguese, the key itself.
[[nodiscard]] std::string_view tr(std::string_view key);
// The same for a key whose sense its context names, as the letter that answers yes.
[[nodiscard]] std::string_view tr(std::string_view context, std::string_view key);

}  // namespace crendox
