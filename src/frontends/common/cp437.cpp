/*
 * Converts between code page 437 bytes and Unicode through two tables, one indexed by the byte and
 * one searched by code point. Text is looked up byte by byte and each glyph is appended as UTF-8.
 * The way back is a binary search, so it depends on its table staying sorted by code point.
 */
#include "frontends/common/cp437.h"

#include <algorithm>

#include "frontends/common/cp437_tables.h"

namespace crendox {

namespace {

// Every glyph of the code page lies in the Basic Multilingual Plane: three bytes at most.
void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // U+00E9 becomes 0xC3 0xA9: 0xE9 >> 6 is 0x03, and its low six bits are 0x29.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

char32_t cp437_glyph(std::uint8_t byte) { return cp437_tables::kGlyphs.at(byte); }

std::string cp437_to_utf8(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        append_utf8(text, cp437_glyph(static_cast<std::uint8_t>(byte)));
    }
    return text;
}

std::optional<std::uint8_t> cp437_byte(char32_t code_point) {
    const auto& bytes = cp437_tables::kBytes;
    const auto found = std::lower_bound(
        bytes.begin(), bytes.end(), code_point,
        [](const cp437_tables::ByteOf& entry, char32_t wanted) { return entry.code_point < wanted; });
    // The search stops at the first entry not below the wanted one, which may be a larger
    // neighbour or the end.
    if (found == bytes.end() || found->code_point != code_point) {
        return std::nullopt;
    }
    return found->byte;
}

}  // namespace crendox
