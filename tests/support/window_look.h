// A window's size and look, for the tests that draw the frame as a window shows it.
#pragma once

#include <ostream>

#include "frontends/vga/layout.h"
#include "frontends/vga/window_picture.h"

namespace crendox::support {

struct Look {
    int width;
    int height;
    Scaling scaling;
    bool crt;
};

[[nodiscard]] inline WindowPicture picture_of(const Look& look) {
    return {look.width, look.height, look.scaling, look.crt};
}

inline std::ostream& operator<<(std::ostream& out, const Look& look) {
    return out << look.width << " x " << look.height << (look.crt ? ", CRT" : "");
}

}  // namespace crendox::support
