// The screen as the window shows it, as a PNG, for crendox-record --png.
#pragma once

#include <string>

#include "platform/screen_buffer.h"

namespace crendox {

// Writes the screen as the window shows it, cursor included, as a PNG; throws when it cannot.
// With `crt`, at twice the size with the CRT look: scan lines and a slight glow.
void write_screen_png(const ScreenBuffer& screen, const std::string& path, bool crt = false);

}  // namespace crendox
