/*
 * Passes a frame's pixels to libpng's simplified API, which writes the file in one call and
 * returns 0 on failure, with the reason in image.message.
 */
#include "png_file.h"

#include <png.h>

namespace crendox {

void write_png(const Frame& frame, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kFrameWidth;
    image.height = kFrameHeight;
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, frame.data(), Frame::pitch_bytes(), nullptr) == 0) {
        throw PngNotWritten(path + ": " + static_cast<const char*>(image.message));
    }
}

}  // namespace crendox
