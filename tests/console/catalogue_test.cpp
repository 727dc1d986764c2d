/*
 * Holds the translation catalogues against the source code. The sources under CRENDOX_SOURCE_DIR
 * are scanned for tr( and pt( calls, LiteralReader decodes the literals in them, and the resulting
 * keys are compared with the catalogues' entries in both directions: none missing, none left over.
 * The scan runs once and its result is shared by the tests. A second group switches the active
 * language and checks what tr() returns, going back to the original language after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/language.h"

namespace crendox {
namespace {

// A text the code shows through tr() or marks with pt(): its bytes, and where and how it is written.
struct WrappedText {
    // The decoded bytes, as tr() looks them up; a context stands in front, parted from the text by
    // the byte 4.
    std::string key;
    // The lines for the catalogue, with escapes left as the source writes them, so that they can
    // be pasted in.
    std::string spelling;
    // File and line, in the form src/dir/name.cpp:12.
    std::string place;
};

// Reads C string literals as the compiler does: escapes turned into their bytes.
class LiteralReader {
public:
    // Keeps only a view, so the source must outlive the reader. The position is that of the first
    // argument, just past the call's parenthesis.
    LiteralReader(std::string_view source, std::size_t at) : source_(source), at_(at) {}

    // Adjacent literals, joined; nothing when the code there is not a literal.
    std::optional<std::string> literals(std::string& spelling) {
        skip_blanks();
        // A variable or an expression ends up here, as in tr(text): its value can't be read from
        // the source.
        if (at_ >= source_.size() || source_[at_] != '"') {
            return std::nullopt;
        }
        std::string bytes;
        while (at_ < source_.size() && source_[at_] == '"') {
            const std::size_t start = at_;
            bytes += literal();
            // Takes the text between the quotes. A literal "ab" at 10 leaves at_ at 14, and the
            // two characters from 11 on are copied. literal() has to run first, as it moves at_.
            spelling += source_.substr(start + 1, at_ - start - 2);
            skip_blanks();
        }
        return bytes;
    }

    // Steps over the character only when it comes next. Blanks before it are consumed either way.
    bool takes(char ch) {
        skip_blanks();
        if (at_ < source_.size() && source_[at_] == ch) {
            ++at_;
            return true;
        }
        return false;
    }

private:
    // Line breaks count as blanks, so a text split over several lines is read as one. The cast is
    // needed because isspace is undefined for negative char values.
    void skip_blanks() {
        while (at_ < source_.size() && std::isspace(static_cast<unsigned char>(source_[at_])) != 0) {
            ++at_;
        }
    }

    // One literal from its opening quote to past its closing one.
    std::string literal() {
        std::string bytes;
        ++at_;
        while (at_ < source_.size() && source_[at_] != '"') {
            if (source_[at_] != '\\') {
                bytes += source_[at_++];
                continue;
            }
            ++at_;
            // The escape is consumed whole, so an escaped quote never reaches the loop's test and
            // doesn't end the literal.
            bytes += escaped();
        }
        ++at_;
        return bytes;
    }

    // Called with at_ just past the backslash; leaves it after the escape's last character.
    char escaped() {
        const char ch = source_[at_++];
        if (ch == 'x') {
            // A hex escape has no fixed length in C++: it takes hex digits for as long as they
            // follow.
            return digits(16, source_.size());
        }
        if (ch >= '0' && ch <= '7') {
            // The digit already read is part of the number, so step back to it. An octal escape
            // takes at most three: \1014 gives 101 octal, 65 or 'A', and leaves the 4 as text.
            --at_;
            return digits(8, at_ + 3);
        }
        static const std::map<char, char> kSimple{{'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'a', '\a'},
                                                  {'b', '\b'}, {'f', '\f'}, {'v', '\v'}};
        const auto simple = kSimple.find(ch);
        // What is not in the table stands for itself, as the quote and the backslash do.
        return simple != kSimple.end() ? simple->second : ch;
    }

    // Reads digits up to `end` or the first character that is none in this base. For \xDB the
    // value goes 13, then 13 * 16 + 11 = 219, which becomes one byte.
    char digits(int base, std::size_t end) {
        int value = 0;
        for (; at_ < std::min(end, source_.size()); ++at_) {
            const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(source_[at_])));
            // The base itself marks a character that is no digit, so the one test below stops at
            // letters, quotes and digits too large for the base, such as 8 in octal.
            const int digit = std::isdigit(static_cast<unsigned char>(ch)) != 0 ? ch - '0'
                              : ch >= 'a' && ch <= 'f'                          ? ch - 'a' + 10
                                                                                : base;
            if (digit >= base) {
                break;
            }
            value = value * base + digit;
        }
        return static_cast<char>(value);
    }

    std::string_view source_;
    std::size_t at_;
};

// Tells a call of tr or pt from the tail of a longer name: the "tr(" in "ptr(" follows a letter
// and is passed over.
bool starts_a_name(std::string_view source, std::size_t at) {
    return at == 0 ||
           (std::isalnum(static_cast<unsigned char>(source[at - 1])) == 0 && source[at - 1] != '_');
}

// The text a call's arguments name, when they are literals: tr("context", "text") gives the
// context's key. Its spelling is the catalogue entry's, up to the msgstr.
std::optional<WrappedText> wrapped_by(LiteralReader& reader) {
    WrappedText text;
    std::string first_spelling;
    std::optional<std::string> first = reader.literals(first_spelling);
    if (!first) {
        return std::nullopt;
    }
    // Without a comma the only literal is the text itself.
    if (!reader.takes(',')) {
        text.key = *first;
        text.spelling.append("msgid \"").append(first_spelling).append("\"");
        return text;
    }
    std::string key_spelling;
    const std::optional<std::string> key = reader.literals(key_spelling);
    // A literal followed by something else gives no key, so the call is skipped.
    if (!key) {
        return std::nullopt;
    }
    // tr("yes key", "S") gets the key "yes key\4S", the form in which gettext joins a context and
    // its text.
    text.key.append(*first).append(1, '\4').append(*key);
    text.spelling.append("msgctxt \"")
        .append(first_spelling)
        .append("\"\nmsgid \"")
        .append(key_spelling)
        .append("\"");
    return text;
}

// Every tr("...") and pt("...") of one source file.
void gather_wrapped(const std::filesystem::path& file, std::vector<WrappedText>& found) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    const std::string source = contents.str();
    const std::string name = "src/" + file.lexically_relative(CRENDOX_SOURCE_DIR).string();
    for (const std::string_view call : {"tr(", "pt("}) {
        // The search goes on one character after each find, whether or not that find was a wrapped
        // text.
        for (std::size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
            LiteralReader reader(source, at + call.size());
            std::optional<WrappedText> text = starts_a_name(source, at) ? wrapped_by(reader) : std::nullopt;
            if (text) {
                // The line number is the count of line breaks before the call, plus one.
                const auto line =
                    std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(at), '\n');
                text->place = name + ":" + std::to_string(line + 1);
                found.push_back(*text);
            }
        }
    }
}

std::vector<WrappedText> wrapped_texts() {
    std::vector<WrappedText> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CRENDOX_SOURCE_DIR)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".cpp" || extension == ".h") {
            gather_wrapped(entry.path(), found);
        }
    }
    return found;
}

// Scans the source tree on the first call only. The list then lives to the end of the program, so
// tests may keep views into its keys.
const std::vector<WrappedText>& every_wrapped_text() {
    static const std::vector<WrappedText> texts = wrapped_texts();
    return texts;
}

// Guards the tests below: if the scan found nothing, the search for missing entries would pass
// without checking a thing. One text without a context and one with it show that both forms are
// read.
TEST(Catalogues, TheCodeWrapsTheTextsTheyTranslate) {
    // The menu's heading is one text the code surely shows through the catalogues.
    EXPECT_TRUE(std::ranges::any_of(
        every_wrapped_text(), [](const WrappedText& text) { return text.key == " PROBLEMAS DISPONIVEIS:"; }));
    EXPECT_TRUE(std::ranges::any_of(every_wrapped_text(),
                                    [](const WrappedText& text) { return text.key == "yes key\4S"; }));
}

// The failure lists the missing entries as they go into the catalogue, ready to translate.
TEST(Catalogues, EveryCatalogueTranslatesEveryTextTheCodeWraps) {
    for (const Catalogue& catalogue : catalogues()) {
        std::set<std::string_view> keys;
        for (const CatalogueEntry& entry : catalogue.entries) {
            keys.insert(entry.key);
        }
        // Sorted by place, as each entry begins with it. A text wrapped in two places is listed
        // twice, once for each.
        std::set<std::string> missing;
        for (const WrappedText& text : every_wrapped_text()) {
            if (!keys.contains(text.key)) {
                missing.insert("# " + text.place + "\n" + text.spelling + "\nmsgstr \"\"\n");
            }
        }
        std::string listing;
        for (const std::string& entry : missing) {
            listing += "\n" + entry;
        }
        EXPECT_TRUE(missing.empty()) << "data/lang/" << catalogue.language << ".po lacks " << missing.size()
                                     << " texts:\n"
                                     << listing;
    }
}

// The opposite direction: an entry whose text was changed or removed in the code would never be
// shown again.
TEST(Catalogues, EveryEntryIsATextTheCodeStillWraps) {
    std::set<std::string_view> wrapped;
    for (const WrappedText& text : every_wrapped_text()) {
        wrapped.insert(text.key);
    }
    for (const Catalogue& catalogue : catalogues()) {
        for (const CatalogueEntry& entry : catalogue.entries) {
            EXPECT_TRUE(wrapped.contains(entry.key))
                << "data/lang/" << catalogue.language << ".po: no code shows \"" << entry.key << "\"";
        }
    }
}

// A typed text ends at its '#', and a key the player presses is one letter.
TEST(Catalogues, TextsKeepTheFormOfTheirKeys) {
    for (const Catalogue& catalogue : catalogues()) {
        for (const auto& [key, text] : catalogue.entries) {
            // Checked both ways: a translation may neither lose the '#' nor gain one that its key
            // lacks.
            const bool marked = key.find('#') != std::string_view::npos;
            EXPECT_EQ(text.find('#') != std::string_view::npos, marked)
                << catalogue.language << ": \"" << text << "\" for \"" << key << "\"";
            // The byte 4 occurs in keys with a context, and each of those must translate to a
            // single byte.
            if (key.find('\4') != std::string_view::npos) {
                EXPECT_EQ(text.size(), 1U) << catalogue.language << ": the key \"" << text << "\"";
            }
        }
    }
}

// The active language is shared by the whole program. TearDown also runs after a failed ASSERT, so
// a test that stops halfway doesn't leave English on for the next.
class ActiveLanguage : public ::testing::Test {
protected:
    void TearDown() override { choose_language(kOriginalLanguage); }
};

TEST_F(ActiveLanguage, TheOriginalShowsEveryKeyItself) {
    const std::string_view key = " PROBLEMAS DISPONIVEIS:";
    EXPECT_EQ(active_language(), "pt");
    // The same address, not just equal text: the key comes back as it is, without a copy.
    EXPECT_EQ(tr(key).data(), key.data());
    EXPECT_EQ(tr("yes key", "S"), "S");
    EXPECT_EQ(tr("no such text"), "no such text");
}

TEST_F(ActiveLanguage, EnglishShowsItsCataloguesTexts) {
    ASSERT_TRUE(choose_language("en"));
    EXPECT_EQ(active_language(), "en");
    EXPECT_EQ(tr(" PROBLEMAS DISPONIVEIS:"), " PROBLEMS ON OFFER:");
    EXPECT_EQ(tr("yes key", "S"), "Y");
    EXPECT_EQ(tr("no key", "N"), "N");
    // Without the context a key is another text; an unknown text stays as the code wrote it.
    EXPECT_EQ(tr("S"), "S");
    EXPECT_EQ(tr("no such context", "S"), "S");
    // Choosing the original again must undo the translation.
    ASSERT_TRUE(choose_language("pt"));
    EXPECT_EQ(tr(" PROBLEMAS DISPONIVEIS:"), " PROBLEMAS DISPONIVEIS:");
}

TEST_F(ActiveLanguage, AnUnknownCodeChangesNothing) {
    // Starts from English, so that falling back to the original language would show as a change.
    ASSERT_TRUE(choose_language("en"));
    // "EN" and "en " show that a code must match exactly, in case and in length.
    for (const std::string_view code : {"", "fr", "EN", "en "}) {
        EXPECT_FALSE(choose_language(code)) << code;
        EXPECT_EQ(active_language(), "en") << code;
    }
    EXPECT_EQ(std::vector<std::string_view>(language_codes().begin(), language_codes().end()),
              (std::vector<std::string_view>{"pt", "en"}));
}

}  // namespace
}  // namespace crendox
