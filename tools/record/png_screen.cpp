/*
 * Renders the screen once with the cursor shown, then writes that frame as it is or, with crt, a
 * picture drawn from it at double size.
 */
#include "png_screen.h"

#include "frontends/vga/crt.h"
#include "frontends/vga/renderer.h"
#include "png_file.h"

namespace crendox {

void write_screen_png(const ScreenBuffer& screen, const std::string& path, bool crt) {
    const Frame frame = render_screen(screen, CursorState{true});
    if (!crt) {
        write_png(frame, path);
        return;
    }
    Picture picture;
    draw_crt(frame, 2, 2, picture);
    write_png(picture.data(), picture.width(), picture.height(), path);
}

}  // namespace crendox
