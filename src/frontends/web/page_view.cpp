/*
 * Turns the text screen into RGBA pixels and small integer tables that stay in members, so that
 * the page can read them by address after the call. paint() must come first after a screen change:
 * crt_area() and cursor() both draw from frame_, which paint() alone brings up to date. Each area
 * that paint() reports can then go to crt_area(), which redraws what that change reaches.
 * whole_picture() draws from the screen into buffers of its own and leaves this incremental state
 * alone.
 */
#include "frontends/web/page_view.h"

#include <algorithm>

#include "frontends/common/cp437.h"

namespace crendox {

namespace {

const std::uint8_t* bytes_of(const Rgba* pixels) {
    // Four bytes a pixel leave no room for padding, so pixel n starts at byte 4 * n.
    static_assert(sizeof(Rgba) == 4);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the page reads the pixels as bytes.
    return reinterpret_cast<const std::uint8_t*>(pixels);
}

// The frame's dots that the cursor's lit underline changes in either look (in the CRT look, as far
// as a change reaches), and one more each way within the frame, so that the edges of its picture,
// which a browser smooths on their own, lie on dots it does not change.
PixelArea around_cursor(const ScreenBuffer& screen) {
    const PixelArea underline{screen.cursor_column() * kCellWidth,
                              (screen.cursor_row() * kCellHeight) + kCursorFirstRow, kCellWidth,
                              kCursorLastRow - kCursorFirstRow + 1};
    // At one row a line, picture rows and frame lines are the same, so the reach can be clamped
    // against the frame's own size.
    const PixelArea reach = crt_reach(underline, 1);
    const int left = std::max(reach.x - 1, 0);
    const int top = std::max(reach.y - 1, 0);
    return {left, top, std::min(reach.x + reach.width + 1, kFrameWidth) - left,
            std::min(reach.y + reach.height + 1, kFrameHeight) - top};
}

}  // namespace

const std::array<int, 1 + (4 * kScreenRows)>& PageView::paint() {
    // Values past 1 + 4 * count are left over from earlier calls, so a reader must go by the
    // count: with two areas, indices 1 to 8 are current.
    const FrameChanges changes = painter_.paint(screen_, CursorState{false}, frame_);
    changed_areas_[0] = changes.count;
    std::size_t at = 1;
    for (const PixelArea& area : changes.drawn()) {
        for (const int value : {area.x, area.y, area.width, area.height}) {
            changed_areas_.at(at++) = value;
        }
    }
    return changed_areas_;
}

const std::uint8_t* PageView::frame() const { return bytes_of(frame_.data()); }

const std::array<int, 4>& PageView::crt_area(int crt_rows, const PixelArea& changed) {
    crt_rows = std::max(crt_rows, 1);
    PixelArea area = crt_reach(changed, crt_rows);
    // A new height leaves no earlier pixels to build on, so the area grows to the whole picture
    // whatever `changed` says.
    if (crt_picture_.height() != kFrameHeight * crt_rows) {
        crt_picture_.resize(kFrameWidth, kFrameHeight * crt_rows);
        area = {0, 0, kFrameWidth, crt_picture_.height()};
    }
    draw_crt_area(frame_, crt_rows, area, crt_picture_);
    crt_drawn_ = {area.x, area.y, area.width, area.height};
    return crt_drawn_;
}

const std::uint8_t* PageView::crt_pixels() const { return bytes_of(crt_picture_.data()); }

const std::array<int, 5>& PageView::cursor(int crt_rows, int across, int down) {
    // The plain frame counts as one row a line, so the sums below serve both looks; `crt_rows`
    // itself still tells which look is drawn. A 10-line area at 3 rows a line and `down` 2 becomes
    // 60 canvas lines.
    const int rows = std::max(crt_rows, 1);
    across = std::max(across, 1);
    down = std::max(down, 1);
    const PixelArea drawn = around_cursor(screen_);
    const int right = drawn.x + drawn.width;
    const int bottom = drawn.y + drawn.height;
    // Its lines and the one below, whose glow a CRT gap shows a share of, with the cursor lit.
    for (int y = drawn.y; y < std::min(bottom + 1, kFrameHeight); ++y) {
        // Just these lines of lit_frame_ are refreshed; the others may hold an older screen and
        // must not be read.
        std::copy_n(&frame_.at(0, y), kFrameWidth, &lit_frame_.at(0, y));
    }
    render_cell(screen_, screen_.cursor_row(), screen_.cursor_column(), CursorState{true}, lit_frame_);
    const int width = drawn.width * across;
    const int height = drawn.height * rows * down;
    // Keeps the last picture for the comparison below. The two buffers trade places, so
    // cursor_pixels() has to be asked for again after each call.
    shown_cursor_pixels_.swap(cursor_pixels_);
    cursor_pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::array<Rgba, kFrameWidth> crt_row{};
    auto out = cursor_pixels_.begin();
    for (int picture_row = drawn.y * rows; picture_row < bottom * rows; ++picture_row) {
        if (crt_rows > 0) {
            draw_crt_row(lit_frame_, rows, picture_row, crt_row, drawn.x, right);
        }
        // Either source is indexed by the frame's column, so x runs from drawn.x and not from 0.
        const Rgba* dots = crt_rows > 0 ? crt_row.data() : &lit_frame_.at(0, picture_row);
        const auto row_start = out;
        for (int x = drawn.x; x < right; ++x) {
            out = std::fill_n(out, across, dots[x]);
        }
        // The first line is already widened, so the other `down` - 1 copies repeat it whole.
        for (int copy = 1; copy < down; ++copy) {
            out = std::copy_n(row_start, width, out);
        }
    }
    // Compares pixels and size but not the position: a cursor that moves between cells that look
    // alike gives 0, with a new x or y.
    const int changed = cursor_pixels_ != shown_cursor_pixels_ ? 1 : 0;
    cursor_place_ = {drawn.x * across, drawn.y * rows * down, width, height, changed};
    return cursor_place_;
}

const std::uint8_t* PageView::cursor_pixels() const { return bytes_of(cursor_pixels_.data()); }

const std::uint8_t* PageView::whole_picture(int crt_rows, bool cursor_lit) {
    // Held in a member because the returned pointer refers to its pixels after the call has ended.
    whole_frame_ = render_screen(screen_, CursorState{cursor_lit});
    if (crt_rows <= 0) {
        return bytes_of(whole_frame_->data());
    }
    draw_crt(*whole_frame_, 1, crt_rows, whole_picture_);
    return bytes_of(whole_picture_.data());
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
        // A blank row still adds its line end, so line n of the text is row n of the screen.
        text_ += cp437_to_utf8(screen_.row_text(row));
        text_ += '\n';
    }
    return text_.c_str();
}

}  // namespace crendox
