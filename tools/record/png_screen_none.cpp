/*
 * Defines the same function as png_screen.cpp, so a program links one of the two; this one throws
 * whatever it is given.
 */
#include <stdexcept>

#include "png_screen.h"

namespace crendox {

void write_screen_png(const ScreenBuffer& /*screen*/, const std::string& /*path*/, bool /*crt*/) {
    throw std::runtime_error("this build has no PNG output (it needs libpng-dev and console-data)");
}

}  // namespace crendox
