// The screen's rows as UTF-8 text, for crendox-record.
#pragma once

#include <string>

#include "platform/screen_buffer.h"

namespace crendox {

// The screen's 25 rows as UTF-8 text, each code page 437 glyph as the character it shows,
// trailing blanks removed.
[[nodiscard]] std::string screen_as_utf8(const ScreenBuffer& screen);

}  // namespace crendox
