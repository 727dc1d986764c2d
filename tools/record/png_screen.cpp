#include "png_screen.h"

#include "frontends/vga/renderer.h"
#include "png_file.h"

namespace crendox {

void write_screen_png(const ScreenBuffer& screen, const std::string& path) {
    write_png(render_screen(screen, CursorState{true}), path);
}

}  // namespace crendox
