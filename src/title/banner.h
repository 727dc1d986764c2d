// The maker's name in block letters, for the title's falling banner and the icon.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace crendox {

// The maker's name in block letters: rows 1 to 5 from the bottom line of the letters up to the
// top line, each letter in a box 6 columns wide with two blank columns between boxes, and row 6
// all blanks, which erases a falling row's trail.
class BannerPicture {
public:
    static constexpr int kWidth = 54;
    static constexpr int kLetterRows = 5;
    static constexpr int kEraser = 6;
    static constexpr int kLetters = 7;
    static constexpr int kBoxWidth = 6;
    static constexpr int kGap = 2;
    static constexpr char kBlock = '\xDB';

    constexpr BannerPicture();

    // Picture row 1 to 6, all 54 cells.
    [[nodiscard]] constexpr std::string_view row(int number) const {
        const auto& cells = rows_[static_cast<std::size_t>(number - 1)];
        return {cells.data(), cells.size()};
    }

private:
    // Top line first, as it reads on the screen; '#' marks a full block.
    static constexpr std::array<std::string_view, kLetterRows> kDrawing{
        " ####   ##  ##  ######  #    #  #####    ####   ##  ##",
        "##  ##  ##  ##    ##    ##  ##  ##  ##  ##  ##   #### ",
        "##  ##  ##  ##    ##    # ## #  #####   ######    ##  ",
        "## ###  ##  ##    ##    #    #  ## ##   ##  ##   #### ",
        " #####   ####   ######  #    #  ##  ##  ##  ##  ##  ##",
    };

    std::array<std::array<char, kWidth>, kEraser> rows_{};
};

static_assert(BannerPicture::kLetters * BannerPicture::kBoxWidth +
                  (BannerPicture::kLetters - 1) * BannerPicture::kGap ==
              BannerPicture::kWidth);

constexpr BannerPicture::BannerPicture() {
    for (int number = 1; number <= kEraser; ++number) {
        auto& cells = rows_[static_cast<std::size_t>(number - 1)];
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const bool block = number <= kLetterRows &&
                               kDrawing[static_cast<std::size_t>(kLetterRows - number)][column] == '#';
            cells[column] = block ? kBlock : ' ';
        }
    }
}

inline constexpr BannerPicture kBannerPicture{};

}  // namespace crendox
