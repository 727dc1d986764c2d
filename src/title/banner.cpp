#include "title/banner.h"

#include "console/console.h"
#include "console/sound.h"
#include "title/animations.h"

namespace crendox {

namespace {

constexpr int kBannerColumn = 12;
constexpr int kBottomRow = 20;

// Picture row `number` falls from row 0 to its place, its pitch sliding from 10,000 Hz towards
// 2^(number/2) Hz, and its trail is wiped down to the row above that place.
void drop_picture_row(int number) {
    double frequency = 10000.0;
    const int landing_row = kBottomRow + 1 - number;
    const double step = (10000.0 - power(2.0, number / 2.0)) / (kBottomRow + 1 - number);
    for (int row = 0; row <= landing_row; ++row) {
        goto_cell(row, kBannerColumn);
        write(kBannerPicture.row(number));
        tone(frequency, 9);
        frequency -= step;
    }
    for (int row = 0; row < landing_row; ++row) {
        goto_cell(row, kBannerColumn);
        write(kBannerPicture.row(BannerPicture::kEraser));
    }
}

}  // namespace

void show_banner() {
    set_ink(1);
    for (int number = 1; number <= BannerPicture::kLetterRows; ++number) {
        drop_picture_row(number);
    }
    platform().speaker.stop();
    set_ink(7);
}

}  // namespace crendox
