#pragma once

#include <string>

#include "platform/screen_buffer.h"

namespace crendox {

// Writes the screen as the window shows it, cursor included, as a PNG; throws when it cannot.
void write_screen_png(const ScreenBuffer& screen, const std::string& path);

}  // namespace crendox
