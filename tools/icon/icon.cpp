// crendox-icon: the program's icon, drawn by the window's renderer from the first block letter
// of the title banner in the banner's blue, as a square PNG of the size asked.

#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/vga/renderer.h"
#include "png_file.h"
#include "title/banner.h"

namespace crendox {
namespace {

constexpr int kLetterColumns = BannerPicture::kBoxWidth;
constexpr int kLetterRows = BannerPicture::kLetterRows;
// The letter is taller than wide: the square's side is its height and half a row of margin
// above and below, so that 32 and 48 pixels are a third and a half of it.
constexpr int kMargin = kCellHeight / 2;
constexpr int kSide = (kLetterRows * kCellHeight) + (2 * kMargin);
constexpr int kBannerInk = 1;
constexpr int kSmallest = 16;
constexpr int kLargest = 1024;

ScreenBuffer letter_screen() {
    ScreenBuffer screen;
    screen.set_ink(kBannerInk);
    for (int row = 1; row <= kLetterRows; ++row) {
        screen.move_cursor(1, row);
        // The picture counts its rows from the bottom line of the letters.
        screen.write(kBannerPicture.row(kLetterRows + 1 - row).substr(0, kLetterColumns));
    }
    return screen;
}

// The letter's cells as the window shows them, centred on a square of the screen's black.
std::vector<Rgba> square_picture() {
    const Frame frame = render_screen(letter_screen(), CursorState{false});
    std::vector<Rgba> square(static_cast<std::size_t>(kSide) * kSide, kVgaPalette[0]);
    const int left = (kSide - kLetterColumns * kCellWidth) / 2;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kLetterColumns * kCellWidth; ++x) {
            square[(static_cast<std::size_t>(y) * kSide) + static_cast<std::size_t>(left + x)] =
                frame.at(x, y);
        }
    }
    return square;
}

// Nearest neighbour keeps the blocks' edges sharp at every size.
std::vector<Rgba> scaled(const std::vector<Rgba>& square, int size) {
    std::vector<Rgba> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int from_x = x * kSide / size;
            const int from_y = y * kSide / size;
            pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size)) +
                   static_cast<std::size_t>(x)] =
                square[(static_cast<std::size_t>(from_y) * kSide) + static_cast<std::size_t>(from_x)];
        }
    }
    return pixels;
}

int size_of(const std::string& text) {
    std::size_t used = 0;
    const int size = std::stoi(text, &used);
    if (used != text.size() || size < kSmallest || size > kLargest) {
        throw std::invalid_argument("the size must be a whole number from 16 to 1024");
    }
    return size;
}

}  // namespace
}  // namespace crendox

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: crendox-icon SIZE OUT.png\n";
        return 2;
    }
    try {
        const int size = crendox::size_of(argv[1]);
        crendox::write_png(crendox::scaled(crendox::square_picture(), size).data(), size, size, argv[2]);
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << "crendox-icon: " << error.what() << "\n";
        return 2;
    }
}
