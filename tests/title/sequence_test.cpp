/*
 * Plays the whole title, from the maker's line through the banner and slogans to the prompt, and
 * checks its length, sound, final screen and handling of keys. The scripted platform calls a hook
 * at each wait and key read, which the tests use to record times, inspect the screen or type a key
 * in mid-run. The sequence ends by reading a key, so a test either supplies one or expects
 * ScriptExhausted and then examines the screen left behind. Expected times are sums of the parts'
 * lengths, 4831 ms in all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "screen_moments.h"
#include "title/banner.h"
#include "title/maker_line.h"
#include "title/title.h"

namespace crendox {
namespace {

// The maker's line (two passes and the drop), the banner, the two slogans and the prompt beep.
constexpr std::int64_t kNominalMs = 231 + 231 + 847 + 855 + 1150 + 1417 + 100;
// The beep is the last 100 ms, so it starts at 4731 ms.
constexpr std::int64_t kPromptBeepAt = kNominalMs - 100;

class TitleSequence : public ::testing::Test {
protected:
    void SetUp() override { platform.attach(); }

    // Plays the sequence with a key ready, noting the moment of every wait and key read.
    std::vector<std::int64_t> play_timeline() {
        std::vector<std::int64_t> blocks;
        platform.on_block([&] { blocks.push_back(platform.now_ms()); });
        // The key is queued before the run, because the final read would otherwise throw and no
        // timeline would be returned.
        platform.type(" ");
        run_title_sequence();
        return blocks;
    }

    ScriptedPlatform platform;
};

std::vector<std::int64_t> stop_times(const std::vector<SpeakerEvent>& log) {
    std::vector<std::int64_t> times;
    for (const SpeakerEvent& event : log) {
        // A frequency of 0 is how the log records the speaker being stopped.
        if (event.hz == 0) {
            times.push_back(event.time_ms);
        }
    }
    return times;
}

// Each animation stops the speaker as it ends; between them only the drop is silent.
const std::vector<std::int64_t> kStops{462, 2164, 3314, kPromptBeepAt, kNominalMs};

TEST_F(TitleSequence, PlaysForItsNominalLengthWithEachAnimationsSound) {
    play_timeline();
    EXPECT_EQ(platform.now_ms(), kNominalMs);
    EXPECT_EQ(platform.keys_left(), 0U);
    const auto& log = platform.speaker_log();
    EXPECT_EQ(stop_times(log), kStops);
    // The flight's last two steps ask for 12 Hz and 0 Hz, so its 48 Hz sounds on until the wipe.
    const std::vector<SpeakerEvent> kMarks{{0, 5000},    {210, 48},    {231, 5000},         {1309, 10000},
                                           {2164, 1021}, {3314, 5000}, {kPromptBeepAt, 400}};
    for (const SpeakerEvent& mark : kMarks) {
        EXPECT_NE(std::find(log.begin(), log.end(), mark), log.end()) << mark.time_ms << " ms, " << mark.hz;
    }
    const auto after_48 = std::find(log.begin(), log.end(), SpeakerEvent{210, 48}) + 1;
    ASSERT_NE(after_48, log.end());
    // The entry right after 48 Hz must be the wipe's first tone, which shows that the requests for
    // 12 Hz and 0 Hz left nothing in the log, not even a stop.
    EXPECT_EQ(*after_48, (SpeakerEvent{231, 5000}));
    // 2 x 31 flight tones, 90 banner tones, 23 and 1,417 slogan tones, the beep and the stops.
    EXPECT_EQ(log.size(), 62U + 90U + 23U + 1417U + 1U + kStops.size());
}

TEST_F(TitleSequence, WithTheSoundOffTakesTheSameWaitsInSilence) {
    // The run with sound comes first, on the fixture's platform; the second platform then starts
    // with its own clock at zero, so the two lists of times can be compared directly.
    const std::vector<std::int64_t> with_sound = play_timeline();
    ScriptedPlatform silent;
    silent.attach();
    sound_on = false;
    std::vector<std::int64_t> without_sound;
    silent.on_block([&] { without_sound.push_back(silent.now_ms()); });
    silent.type(" ");
    run_title_sequence();
    EXPECT_EQ(without_sound, with_sound);
    EXPECT_EQ(silent.now_ms(), kNominalMs);
    EXPECT_EQ(stop_times(silent.speaker_log()), kStops);
    // The stops are still sent with the sound off, so they are all that the log holds.
    EXPECT_EQ(silent.speaker_log().size(), kStops.size());
}

TEST_F(TitleSequence, WaitsForTheKeyOnTheFinishedScreen) {
    // No key was typed, so the read at the end throws. The clock still reaches the full length,
    // which shows that the beep is over before the key is asked for.
    EXPECT_THROW(run_title_sequence(), ScriptExhausted);
    const ScreenBuffer& screen = platform.buffer();
    const Placed alphabet{10, 12, "PENSAR E' A NOSSA PROFISSAO"};
    const Placed sliding{12, 12, "DEIXE-NOS PENSAR POR VOCE"};
    const Placed notice{22, 12, kNoticeLine};
    EXPECT_EQ(rows_of(screen), screen_of({alphabet,
                                          sliding,
                                          {16, 12, kBannerPicture.row(5)},
                                          {17, 12, kBannerPicture.row(4)},
                                          {18, 12, kBannerPicture.row(3)},
                                          {19, 12, kBannerPicture.row(2)},
                                          {20, 12, kBannerPicture.row(1)},
                                          notice}));
    expect_ink(screen, alphabet, 2);
    expect_ink(screen, sliding, 12);
    for (int row = 16; row <= 20; ++row) {
        expect_ink(screen, {row, 12, kBannerPicture.row(21 - row)}, 1);
    }
    expect_ink(screen, notice, 7);
    EXPECT_EQ(screen.cursor_row(), 22);
    EXPECT_EQ(screen.cursor_column(), 66);
    EXPECT_EQ(platform.now_ms(), kNominalMs);
}

TEST_F(TitleSequence, WithColoursOffEverythingIsInk7) {
    colour_on = false;
    int coloured_cells = 0;
    platform.on_block([&] {
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < kScreenColumns; ++column) {
                const Cell& cell = platform.buffer().cell(row, column);
                // Counted at every block, so colours that appear only in passing, such as the
                // name's ink 14 during the wipe, are caught too. Blanks are left out because their
                // ink does not show.
                coloured_cells += cell.glyph != ' ' && cell.ink != 7 ? 1 : 0;
            }
        }
    });
    EXPECT_THROW(run_title_sequence(), ScriptExhausted);
    EXPECT_EQ(coloured_cells, 0);
    // A block of the banner must be on the screen, or a run that drew nothing would also count
    // zero coloured cells.
    EXPECT_EQ(platform.buffer().cell(16, 13).glyph, 0xDB);
}

TEST_F(TitleSequence, AKeyPressedDuringTheAnimationsEndsTheWaitAfterItsBeep) {
    bool pressed = false;
    platform.on_block([&] {
        // The first block at or after 1000 ms falls within the drop, which lasts from 462 to 1309
        // ms. The flag keeps later blocks from typing more keys, so keys_left() can reach 0.
        if (!pressed && platform.now_ms() >= 1000) {
            platform.type("x");
            pressed = true;
        }
    });
    run_title_sequence();
    // The early key cuts nothing short: it waits in the queue until the read after the beep.
    EXPECT_EQ(platform.now_ms(), kNominalMs);
    EXPECT_EQ(platform.keys_left(), 0U);
    const auto& log = platform.speaker_log();
    ASSERT_GE(log.size(), 2U);
    EXPECT_EQ(log[log.size() - 2], (SpeakerEvent{kPromptBeepAt, 400}));
    EXPECT_EQ(log.back(), (SpeakerEvent{kNominalMs, 0}));
}

}  // namespace
}  // namespace crendox
