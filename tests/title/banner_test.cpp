/*
 * Checks the banner's picture by itself, then its animation on a scripted platform with its own
 * clock, screen and speaker log. The picture's rows fall one after another from screen row 0, each
 * stopping one row above the last, so picture row n comes to rest on screen row 21 - n. One tone
 * of 9 ms goes with each screen row passed, which ties the screen, the clock and the log together
 * and lets the tests name exact moments.
 */
#include "title/banner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/console.h"
#include "screen_moments.h"
#include "title/animations.h"

namespace crendox {
namespace {

constexpr char kBlock = '\xDB';

TEST(BannerPicture, SevenLettersOfBlocksInTheirBoxesAndABlankEraser) {
    for (int number = 1; number <= BannerPicture::kLetterRows; ++number) {
        const std::string_view row = kBannerPicture.row(number);
        ASSERT_EQ(row.size(), 54U);
        for (std::size_t column = 0; column < row.size(); ++column) {
            // Boxes are 6 columns wide and start every 8, so columns 6 and 7 of each group stay
            // blank. The last box has no gap after it: 6 * 8 + 6 = 54.
            const bool in_gap = column % 8 >= 6;
            EXPECT_TRUE(row[column] == ' ' || (row[column] == kBlock && !in_gap))
                << "row " << number << ", column " << column;
        }
        for (std::size_t box = 0; box < 7; ++box) {
            EXPECT_NE(row.substr(box * 8, 6).find(kBlock), std::string_view::npos)
                << "row " << number << ", letter " << box + 1;
        }
    }
    EXPECT_EQ(kBannerPicture.row(BannerPicture::kEraser), std::string(54, ' '));
}

class Banner : public ::testing::Test {
protected:
    void SetUp() override { platform.attach(); }
    ScriptedPlatform platform;
};

// Picture row 1 lands after 21 tones, at 189 ms, just as row 2 starts its fall from row 0.
TEST_F(Banner, RowsFallAndStackUpFromRow20WithoutTouchingRow22) {
    goto_cell(22, 12);
    write("notice");
    // The copies are taken while the banner runs, so the moments must be set up before
    // show_banner().
    const ScreenMoments moments(platform, {189});
    show_banner();
    EXPECT_EQ(
        rows_of(moments.at(189)),
        screen_of({{0, 12, kBannerPicture.row(2)}, {20, 12, kBannerPicture.row(1)}, {22, 12, "notice"}}));
    EXPECT_EQ(rows_of(platform.buffer()), screen_of({{16, 12, kBannerPicture.row(5)},
                                                     {17, 12, kBannerPicture.row(4)},
                                                     {18, 12, kBannerPicture.row(3)},
                                                     {19, 12, kBannerPicture.row(2)},
                                                     {20, 12, kBannerPicture.row(1)},
                                                     {22, 12, "notice"}}));
    for (int row = 16; row <= 20; ++row) {
        expect_ink(platform.buffer(), {row, 12, kBannerPicture.row(21 - row)}, 1);
    }
    // The falls pass 21, 20, 19, 18 and 17 rows, 95 tones in all, and 95 * 9 = 855 ms.
    EXPECT_EQ(platform.now_ms(), 855);
    EXPECT_FALSE(platform.sounding());
    EXPECT_EQ(platform.buffer().ink(), 7);
}

// Each fall starts at 10,000 Hz; for row 4 the step is exactly 588 Hz, and its last tone, 4 Hz,
// leaves the 592 Hz before it sounding.
TEST_F(Banner, EachFallSlidesDownFrom10000Hz) {
    show_banner();
    const auto& log = platform.speaker_log();
    for (const SpeakerEvent event :
         {SpeakerEvent{0, 10000}, SpeakerEvent{189, 10000}, SpeakerEvent{369, 10000},
          SpeakerEvent{540, 10000}, SpeakerEvent{540 + 9, 9412}, SpeakerEvent{540 + 16 * 9, 592},
          SpeakerEvent{702, 10000}}) {
        EXPECT_NE(std::find(log.begin(), log.end(), event), log.end())
            << event.time_ms << " ms, " << event.hz;
    }
    // The last tone of each of the five falls adds no entry, and the closing stop adds one, which
    // gives 91.
    EXPECT_EQ(log.size(), 95U - 5U + 1U);
    EXPECT_EQ(log.back(), (SpeakerEvent{855, 0}));
}

}  // namespace
}  // namespace crendox
