// Pixels and frames as PNG files, for the recorder's screenshots and the icon.
#pragma once

#include <stdexcept>
#include <string>

#include "frontends/vga/renderer.h"

namespace crendox {

struct PngNotWritten : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes `width` x `height` RGBA pixels, row by row from the top left, as a PNG; throws
// PngNotWritten with libpng's reason.
void write_png(const Rgba* pixels, int width, int height, const std::string& path);

// Writes the frame as a 720 x 400 RGBA PNG.
void write_png(const Frame& frame, const std::string& path);

}  // namespace crendox
