/*
 * Writes RGBA pixels as a PNG through libpng's simplified interface, turning its failure result
 * into an exception that carries the path and the reason.
 */
#include "png_file.h"

#include <png.h>

namespace crendox {

void write_png(const Rgba* pixels, int width, int height, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // libpng counts the stride in components, which are single bytes in this format.
    const int pitch = width * static_cast<int>(sizeof(Rgba));
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels, pitch, nullptr) == 0) {
        throw PngNotWritten(path + ": " + static_cast<const char*>(image.message));
    }
}

void write_png(const Frame& frame, const std::string& path) {
    write_png(frame.data(), kFrameWidth, kFrameHeight, path);
}

}  // namespace crendox
