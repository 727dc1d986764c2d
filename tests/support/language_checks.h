// Checks that a translated page keeps its Portuguese page's layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/language.h"
#include "support/screen_checks.h"
#include "testing/scripted_platform.h"

namespace crendox::support {

// Plays each test in English and gives the original back after it.
class InEnglish : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(choose_language("en")); }
    void TearDown() override { choose_language(kOriginalLanguage); }
};

// Runs `play` in `language` on `keys` (the active language comes back after it). Entry i is the
// screen as the program asks for key i; the last entry, the screen where the keys ran out or
// the program ended.
inline std::vector<ScreenBuffer> pages_at_each_key(std::string_view language, std::string_view keys,
                                                   void (*play)()) {
    const std::string before(active_language());
    EXPECT_TRUE(choose_language(language)) << language;
    ScriptedPlatform platform(keys);
    std::vector<ScreenBuffer> pages(keys.size() + 1);
    platform.on_block([&] { pages[keys.size() - platform.keys_left()] = platform.buffer(); });
    play_until_keys_run_out(platform, play);
    pages.back() = platform.buffer();
    choose_language(before);
    return pages;
}

// Word ends the typewriter beeps at: a letter followed by anything else within the marked part.
inline int word_ends(std::string_view text) {
    const auto is_letter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); };
    const std::string_view marked = text.substr(0, text.find('#'));
    int ends = 0;
    for (std::size_t i = 1; i < marked.size(); ++i) {
        ends += is_letter(marked[i - 1]) && !is_letter(marked[i]) ? 1 : 0;
    }
    return ends;
}

// Gathers, at each word beep while a page is typed, the glyph typed just before it.
inline void gather_letters_before_word_beeps(ScriptedPlatform& platform, std::string& letters) {
    constexpr int kWordBeepHz = 100;
    platform.on_block([&platform, &letters] {
        const ScreenBuffer& screen = platform.buffer();
        if (platform.sounding_hz() == kWordBeepHz && screen.cursor_column() > 0) {
            letters += static_cast<char>(screen.cell(screen.cursor_row(), screen.cursor_column() - 1).glyph);
        }
    });
}

// The code page's boxes, blocks, arrows and symbols, of which drawings are made.
inline bool is_drawing(std::uint8_t glyph) {
    return (glyph >= 1 && glyph < ' ') || (glyph >= 0xB0 && glyph <= 0xDF);
}

inline bool is_blank(const ScreenBuffer& screen, int row) {
    for (const Cell& cell : screen.row_cells(row)) {
        if (cell.glyph != ' ' && cell.glyph != 0) {
            return false;
        }
    }
    return true;
}

// The inks of a row's visible glyphs.
inline std::set<int> inks_of(const ScreenBuffer& screen, int row) {
    std::set<int> inks;
    for (const Cell& cell : screen.row_cells(row)) {
        if (cell.glyph != ' ' && cell.glyph != 0) {
            inks.insert(cell.ink);
        }
    }
    return inks;
}

// The same rows hold text, every cell keeps its paper, every drawing cell stays as it was (so
// no text runs over a drawing), a row shows no ink its Portuguese row lacks, and the cursor
// waits on the same row. A text too long for its row would move the rows below it.
inline void expect_same_layout(const ScreenBuffer& portuguese, const ScreenBuffer& translated,
                               std::string_view page) {
    for (int row = 0; row < kScreenRows; ++row) {
        EXPECT_EQ(is_blank(translated, row), is_blank(portuguese, row)) << page << ", row " << row;
        const std::set<int> inks = inks_of(portuguese, row);
        for (const int ink : inks_of(translated, row)) {
            EXPECT_TRUE(inks.contains(ink)) << page << ", row " << row << ": ink " << ink;
        }
        for (int column = 0; column < kScreenColumns; ++column) {
            const Cell& original = portuguese.cell(row, column);
            const Cell& cell = translated.cell(row, column);
            EXPECT_EQ(cell.paper, original.paper) << page << ", row " << row << " column " << column;
            if (is_drawing(original.glyph) || is_drawing(cell.glyph)) {
                EXPECT_EQ(cell, original) << page << ", row " << row << " column " << column;
            }
        }
    }
    EXPECT_EQ(translated.cursor_row(), portuguese.cursor_row()) << page;
}

// Plays the same run in Portuguese and in the translation, each on its own keys (the same
// number of them), and checks every page the two show as they ask for each key.
inline void expect_same_pages(std::string_view portuguese_keys, std::string_view translated_keys,
                              void (*play)(), std::string_view language = "en") {
    ASSERT_EQ(portuguese_keys.size(), translated_keys.size());
    const std::vector<ScreenBuffer> portuguese = pages_at_each_key(kOriginalLanguage, portuguese_keys, play);
    const std::vector<ScreenBuffer> translated = pages_at_each_key(language, translated_keys, play);
    for (std::size_t i = 0; i < portuguese.size(); ++i) {
        expect_same_layout(portuguese[i], translated[i], "the page at key " + std::to_string(i));
    }
}

}  // namespace crendox::support
