#include "frontends/common/cp437.h"

#include <algorithm>

#include "frontends/common/cp437_tables.h"

namespace crendox {

char32_t cp437_glyph(std::uint8_t byte) { return cp437_tables::kGlyphs.at(byte); }

std::optional<std::uint8_t> cp437_byte(char32_t code_point) {
    const auto& bytes = cp437_tables::kBytes;
    const auto found = std::lower_bound(
        bytes.begin(), bytes.end(), code_point,
        [](const cp437_tables::ByteOf& entry, char32_t wanted) { return entry.code_point < wanted; });
    if (found == bytes.end() || found->code_point != code_point) {
        return std::nullopt;
    }
    return found->byte;
}

}  // namespace crendox
