#include "screen_text.h"

#include <iconv.h>

#include <array>
#include <cstdint>

namespace crendox {

namespace {

// The glyphs of the control codes and of 0x7F, which iconv turns into controls.
constexpr std::array<char32_t, 32> kLowGlyphs{
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t kHouse = U'\u2302';

std::string utf8(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// The upper half from the C library's CP437 converter; a byte it cannot convert shows as '?'.
std::string upper_glyph(std::uint8_t glyph) {
    iconv_t converter = iconv_open("UTF-8", "CP437");
    // iconv_open reports failure as the pointer value -1.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return "?";
    }
    char in = static_cast<char>(glyph);
    std::array<char, 8> out{};
    char* in_at = &in;
    char* out_at = out.data();
    std::size_t in_left = 1;
    std::size_t out_left = out.size();
    const std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1)) {
        return "?";
    }
    return {out.data(), out.size() - out_left};
}

std::array<std::string, 256> make_glyph_table() {
    std::array<std::string, 256> table;
    for (std::size_t glyph = 0; glyph < table.size(); ++glyph) {
        if (glyph < kLowGlyphs.size()) {
            table[glyph] = utf8(kLowGlyphs[glyph]);
        } else if (glyph == 0x7F) {
            table[glyph] = utf8(kHouse);
        } else if (glyph < 0x80) {
            table[glyph] = std::string(1, static_cast<char>(glyph));
        } else {
            table[glyph] = upper_glyph(static_cast<std::uint8_t>(glyph));
        }
    }
    return table;
}

}  // namespace

std::string screen_as_utf8(const ScreenBuffer& screen) {
    static const std::array<std::string, 256> glyphs = make_glyph_table();
    std::string text;
    for (int row = 0; row < kScreenRows; ++row) {
        for (const char glyph : screen.row_text(row)) {
            text += glyphs[static_cast<std::uint8_t>(glyph)];
        }
        text += '\n';
    }
    return text;
}

}  // namespace crendox
