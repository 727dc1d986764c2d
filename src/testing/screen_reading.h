// Small readers of the screen for the rules that state_checks() lists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/language.h"
#include "platform/screen_buffer.h"

namespace crendox {

// The glyphs of `length` cells of a row from `column` (cells off either edge are left out).
[[nodiscard]] std::string text_at(const ScreenBuffer& screen, int row, int column, int length);

// The row holds `text` from `column` on; text that would start or end off the row is not held.
[[nodiscard]] bool reads_at(const ScreenBuffer& screen, int row, int column, std::string_view text);

// The row holds `text` from column 0 and blanks after it.
[[nodiscard]] bool row_reads(const ScreenBuffer& screen, int row, std::string_view text);

// The whole number written at (row, column), or nothing when no digit stands there or the
// column is off the row.
[[nodiscard]] std::optional<int> number_at(const ScreenBuffer& screen, int row, int column);

// `length` cells of a row from `column`: where a rule expects one of its pieces.
struct Span {
    int column;
    int length;
};

// The first column of the row that lies in none of the spans, given from left to right, and is
// not blank, or nothing: the rows that show a problem's pieces show nothing else.
[[nodiscard]] std::optional<int> stray_column(const ScreenBuffer& screen, int row,
                                              std::span<const Span> spans);

// What a rule read from one screen row, read again only when the row has changed since.
template <typename Reading>
class RowReading {
public:
    // The reading of `row`: `read()` when the row changed since the last call, else the last one.
    template <typename Read>
    const Reading& of(const ScreenBuffer& screen, int row, Read read) {
        const std::uint32_t revision = screen.row_revision(row);
        if (revision_ != revision) {
            reading_ = read();
            revision_ = revision;
        }
        return reading_;
    }

private:
    Reading reading_{};
    std::optional<std::uint32_t> revision_;
};

// The texts a rule looks for, as the language shown writes them, looked up again only when the
// language changes: a rule runs at every changed screen of a run. `Texts::in_active_language()`
// looks them up.
template <typename Texts>
class ShownTexts {
public:
    const Texts& get() {
        const std::string_view language = active_language();
        if (language != language_) {
            texts_ = Texts::in_active_language();
            language_ = language;
        }
        return texts_;
    }

private:
    Texts texts_{};
    std::string_view language_;  // empty until the first look-up: no language is
};

}  // namespace crendox
