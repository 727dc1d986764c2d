#include "frontends/web/page_view.h"

#include <algorithm>
#include <span>

#include "frontends/common/cp437.h"

namespace crendox {

namespace {

const std::uint8_t* bytes_of(const Rgba* pixels) {
    static_assert(sizeof(Rgba) == 4);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the page reads the pixels as bytes.
    return reinterpret_cast<const std::uint8_t*>(pixels);
}

}  // namespace

const std::array<int, 2>& PageView::paint(bool cursor_lit) {
    const FrameChanges changes = painter_.paint(screen_, CursorState{cursor_lit}, frame_);
    changed_rows_ = {0, 0};
    if (changes.count > 0) {
        const PixelArea& last = changes.drawn().back();
        changed_rows_ = {changes.drawn().front().y, last.y + last.height};
    }
    return changed_rows_;
}

const std::uint8_t* PageView::frame() const { return bytes_of(frame_.data()); }

const std::uint8_t* PageView::crt_picture(int crt_rows, int first, int end) {
    crt_rows = std::max(crt_rows, 1);
    if (crt_picture_.height() != kFrameHeight * crt_rows) {
        crt_picture_.resize(kFrameWidth, kFrameHeight * crt_rows);
        first = 0;
        end = crt_picture_.height();
    }
    for (int y = std::max(first, 0); y < std::min(end, crt_picture_.height()); ++y) {
        draw_crt_row(frame_, crt_rows, y, std::span<Rgba, kFrameWidth>(&crt_picture_.at(0, y), kFrameWidth));
    }
    return bytes_of(crt_picture_.data());
}

const std::array<int, 8>& PageView::fit(int area_width, int area_height, bool integer) {
    const FrameLayout layout =
        fit_frame(area_width, area_height, integer ? Scaling::integer : Scaling::aspect);
    fitted_ = {layout.x,
               layout.y,
               layout.width,
               layout.height,
               layout.smoothed ? 1 : 0,
               layout.sharp_width,
               layout.sharp_height,
               crt_rows_per_line(layout)};
    return fitted_;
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
