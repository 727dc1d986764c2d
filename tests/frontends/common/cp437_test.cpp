/*
 * Checks the two directions between code page 437 bytes and Unicode characters: the glyph that a
 * byte shows, and the byte that a typed character becomes. Chosen pairs pin down single entries of
 * each direction, while two loops run over the whole byte range, one for the round trip and one
 * for the width on screen. The way back accepts more characters than the way out produces, so it
 * has a table of its own cases.
 */
#include "frontends/common/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <ostream>

namespace crendox {
namespace {

struct GlyphCase {
    std::uint8_t byte;
    char32_t glyph;
};

void PrintTo(const GlyphCase& glyph_case, std::ostream* out) {
    *out << "byte " << static_cast<int>(glyph_case.byte) << " U+" << std::hex
         << static_cast<std::uint32_t>(glyph_case.glyph);
}

class Glyphs : public testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, ShowTheUsualCodePageGlyph) { EXPECT_EQ(cp437_glyph(GetParam().byte), GetParam().glyph); }

INSTANTIATE_TEST_SUITE_P(
    Table, Glyphs,
    testing::Values(GlyphCase{0x00, U' '}, GlyphCase{0x01, U'\u263a'}, GlyphCase{0x0f, U'\u263c'},
                    GlyphCase{0x10, U'\u25ba'}, GlyphCase{0x11, U'\u25c4'}, GlyphCase{0x1e, U'\u25b2'},
                    GlyphCase{0x1f, U'\u25bc'}, GlyphCase{0x20, U' '}, GlyphCase{0x41, U'A'},
                    GlyphCase{0x7e, U'~'}, GlyphCase{0x7f, U'\u2302'}, GlyphCase{0x80, U'\u00c7'},
                    GlyphCase{0x88, U'\u00ea'}, GlyphCase{0xb0, U'\u2591'}, GlyphCase{0xc9, U'\u2554'},
                    GlyphCase{0xdb, U'\u2588'}, GlyphCase{0xe1, U'\u00df'}, GlyphCase{0xe6, U'\u00b5'},
                    GlyphCase{0xea, U'\u03a9'}, GlyphCase{0xfe, U'\u25a0'}, GlyphCase{0xff, U'\u00a0'}));

// The round trip proves that no two of these bytes share a glyph, for one of them would come back
// as the other. Byte 0 is left out because it shows a blank, as 0x20 does, and a blank comes back
// as 0x20.
TEST(GlyphTable, EveryByteButZeroHasAGlyphOfItsOwn) {
    for (int byte = 1; byte < 256; ++byte) {
        const auto value = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(cp437_byte(cp437_glyph(value)), value) << byte;
    }
}

// A glyph two columns wide, or of none, would shift the rest of its row.
TEST(GlyphTable, EveryGlyphIsOneColumnWide) {
    // wcwidth answers by the current locale, and in the plain "C" locale it does not know most of
    // these glyphs, so the test needs a UTF-8 one or has nothing to measure.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp437_glyph(static_cast<std::uint8_t>(byte)))), 1) << byte;
    }
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_CTYPE, "C");
}

struct TypedCase {
    char32_t typed;
    std::optional<std::uint8_t> byte;
};

void PrintTo(const TypedCase& typed_case, std::ostream* out) {
    *out << "U+" << std::hex << static_cast<std::uint32_t>(typed_case.typed);
}

class TypedCharacters : public testing::TestWithParam<TypedCase> {};

// Several characters may lead to one byte: U+25B6 gives 0x10, though that byte shows U+25BA, and a
// letter missing from the code page, such as U+00E3, falls back to its plain 'a'. A character with
// no likeness gives no byte.
TEST_P(TypedCharacters, BecomeTheirByteOrTheConsoleStandIn) {
    EXPECT_EQ(cp437_byte(GetParam().typed), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Table, TypedCharacters,
                         testing::Values(TypedCase{U'\u00e9', 0x82}, TypedCase{U'\u00e3', 'a'},
                                         TypedCase{U'\u00c1', 'A'}, TypedCase{U'\u25b6', 0x10},
                                         TypedCase{U'\u03b2', 0xe1}, TypedCase{U'\u2126', 0xea},
                                         TypedCase{U'\u00a5', 0x9d}, TypedCase{U'\u4e2d', std::nullopt},
                                         TypedCase{U'\0', std::nullopt}));

}  // namespace
}  // namespace crendox
