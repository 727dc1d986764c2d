/*
 * Converts the screen row by row; each row ends in a line feed, the last one included.
 */
#include "screen_text.h"

#include "frontends/common/cp437.h"

namespace crendox {

std::string screen_as_utf8(const ScreenBuffer& screen) {
    std::string text;
    for (int row = 0; row < kScreenRows; ++row) {
        text += cp437_to_utf8(screen.row_text(row));
        text += '\n';
    }
    return text;
}

}  // namespace crendox
