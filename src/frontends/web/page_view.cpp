#include "frontends/web/page_view.h"

#include "frontends/common/cp437.h"

namespace crendox {

const std::uint8_t* PageView::render(bool cursor_lit, int crt_rows) {
    render_screen(screen_, vga_font(), kVgaPalette, CursorState{cursor_lit}, frame_);
    const Rgba* pixels = frame_.data();
    if (crt_rows > 0) {
        draw_crt(frame_, 1, crt_rows, crt_picture_);
        pixels = crt_picture_.data();
    }
    static_assert(sizeof(Rgba) == 4);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the page reads the pixels as bytes.
    return reinterpret_cast<const std::uint8_t*>(pixels);
}

const char* PageView::text() {
    text_.clear();
    for (int row = 0; row < kScreenRows; ++row) {
        text_ += cp437_to_utf8(screen_.row_text(row));
        text_ += '\n';
    }
    return text_.c_str();
}

}  // namespace crendox
