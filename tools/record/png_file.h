#pragma once

#include <stdexcept>
#include <string>

#include "frontends/window/renderer.h"

namespace crendox {

struct PngNotWritten : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes the frame as a 720 x 400 RGBA PNG; throws PngNotWritten with libpng's reason.
void write_png(const Frame& frame, const std::string& path);

}  // namespace crendox
