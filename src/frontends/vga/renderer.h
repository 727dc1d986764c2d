// The 80 x 25 screen as the VGA text mode's pixels, cursor included, for the window, the page, the
// screenshots and the icon.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "frontends/vga/font.h"
#include "frontends/vga/layout.h"
#include "frontends/vga/palette.h"
#include "platform/screen_buffer.h"

namespace crendox {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = kGlyphHeight;
inline constexpr int kFrameWidth = kScreenColumns * kCellWidth;
inline constexpr int kFrameHeight = kScreenRows * kCellHeight;
inline constexpr int kCursorFirstRow = 14;
inline constexpr int kCursorLastRow = 15;
// Each half of the cursor's blink, lit and dark, in milliseconds.
inline constexpr int kCursorBlinkHalfPeriodMs = 267;

// The 720 x 400 pixels of the text mode, row by row from the top left.
class Frame {
public:
    Frame() : pixels_(static_cast<std::size_t>(kFrameWidth) * kFrameHeight) {}

    [[nodiscard]] Rgba& at(int x, int y) { return pixels_[index_of(x, y)]; }
    [[nodiscard]] const Rgba& at(int x, int y) const { return pixels_[index_of(x, y)]; }
    [[nodiscard]] const Rgba* data() const { return pixels_.data(); }
    static constexpr int pitch_bytes() { return kFrameWidth * static_cast<int>(sizeof(Rgba)); }

private:
    static std::size_t index_of(int x, int y) {
        return static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x);
    }

    std::vector<Rgba> pixels_;
};

// Whether the blinking underline is in its lit half; it stands at the screen's cursor.
struct CursorState {
    bool lit = true;
};

// Draws every cell as the VGA text mode does: 9 x 16 dots, the ninth column a copy of the
// eighth for the line-drawing glyphs 0xC0-0xDF and paper otherwise, and the cursor as the two
// bottom rows of its cell in that cell's ink.
void render_screen(const ScreenBuffer& screen, const Font& font, const Palette& palette, CursorState cursor,
                   Frame& frame);

[[nodiscard]] Frame render_screen(const ScreenBuffer& screen, CursorState cursor);

// Draws one cell of the screen again, its cursor's underline where the screen's cursor stands and
// `cursor` is lit.
void render_cell(const ScreenBuffer& screen, int row, int column, CursorState cursor, Frame& frame);

// The frame areas one paint drew again: for each text row that changed, the span from its first
// to its last changed cell.
struct FrameChanges {
    std::array<PixelArea, kScreenRows> areas{};
    int count = 0;
    int cells = 0;
    [[nodiscard]] std::span<const PixelArea> drawn() const& {
        return std::span(areas).first(static_cast<std::size_t>(count));
    }
    // A span into a paint's result that is about to go would dangle.
    [[nodiscard]] std::span<const PixelArea> drawn() const&& = delete;
};

// A frame kept up to date with the screen, drawing again only the cells that changed since the
// last paint, the cursor's when it moved or blinked, so that a blink costs one cell.
class FramePainter {
public:
    FrameChanges paint(const ScreenBuffer& screen, CursorState cursor, Frame& frame);

private:
    std::array<Cell, static_cast<std::size_t>(kScreenRows* kScreenColumns)> shown_{};
    int lit_cursor_ = -1;  // the cell whose cursor was drawn lit, if any
    bool drawn_ = false;
};

}  // namespace crendox
