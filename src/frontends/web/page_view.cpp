#include "frontends/web/page_view.h"

#include "frontends/common/cp437.h"

namespace crendox {

const std::uint8_t* PageView::render(bool cursor_lit) {
    render_screen(screen_, vga_font(), kVgaPalette, CursorState{cursor_lit}, frame_);
    static_assert(sizeof(Rgba) == 4);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the page reads the pixels as bytes.
    return reinterpret_cast<const std::uint8_t*>(frame_.data());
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
