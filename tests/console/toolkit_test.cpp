/*
 * Checks the console's basic calls through their effects on a scripted platform: the cells and
 * cursor of its screen buffer, the keys left in its queue, its clock and its speaker log. Keys are
 * queued beforehand as the bytes a DOS program reads, an extended key being a zero byte and then
 * its scan code. The last two tests cover plain arithmetic and need no platform.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "testing/scripted_platform.h"

namespace crendox {
namespace {

using namespace std::string_view_literals;

class Toolkit : public ::testing::Test {
protected:
    void SetUp() override { platform.attach(); }
    ScriptedPlatform platform;
    [[nodiscard]] const ScreenBuffer& screen() const { return platform.buffer(); }
};

// The screen has rows 0 to 24 and columns 0 to 79, so 25 and 80 are the first values outside. A
// bad row or column leaves both parts of the cursor alone.
TEST_F(Toolkit, GotoCellCountsFromZeroAndIgnoresCellsOutsideTheScreen) {
    goto_cell(3, 7);
    EXPECT_EQ(screen().cursor_row(), 3);
    EXPECT_EQ(screen().cursor_column(), 7);
    goto_cell(25, 0);
    goto_cell(0, 80);
    goto_cell(-1, 5);
    EXPECT_EQ(screen().cursor_row(), 3);
    EXPECT_EQ(screen().cursor_column(), 7);
}

TEST_F(Toolkit, FiveBreaksFromRow23ScrollFourRows) {
    goto_cell(0, 0);
    write("first");
    goto_cell(4, 0);
    write("fifth");
    goto_cell(23, 0);
    // The first break moves from row 23 to 24; the other four scroll, which brings row 4 up to row
    // 0.
    new_lines(5);
    EXPECT_EQ(screen().cursor_row(), 24);
    EXPECT_EQ(platform.row(0), "fifth");
}

TEST_F(Toolkit, NewLinesOfZeroOrANegativeCountWriteNothing) {
    goto_cell(10, 4);
    new_lines(0);
    new_lines(-3);
    EXPECT_EQ(screen().cursor_row(), 10);
    EXPECT_EQ(screen().cursor_column(), 4);
}

TEST_F(Toolkit, WriteRepeatedWritesItsCountOfTheGlyphAndNothingForNone) {
    goto_cell(2, 3);
    write_repeated(0xDB, 4);
    write_repeated('-', 0);
    write_repeated('-', -2);
    write_repeated(' ', 2);
    write_char('x');
    // Three blank columns, four blocks and two spaces put the x in column 9 and leave the cursor
    // in 10.
    EXPECT_EQ(platform.row(2), "   \xDB\xDB\xDB\xDB  x");
    EXPECT_EQ(screen().cursor_column(), 10);
}

// Writing the last cell moves the cursor past the end of the screen, so all rows go up by one: the
// Z ends in row 23 and the T is lost.
TEST_F(Toolkit, PutCharAtTheLastCellScrollsTheScreen) {
    put_char_at(0, 0, 'T');
    put_char_at(24, 79, 'Z');
    EXPECT_EQ(platform.row(0), "");
    EXPECT_EQ(screen().cell(23, 79).glyph, 'Z');
    EXPECT_EQ(screen().cursor_row(), 24);
}

TEST_F(Toolkit, WithColourOffInkAndPaperStayAsTheyWere) {
    set_ink(7);
    set_paper(1);
    // From here on the calls for 14 and 4 must have no effect; clearing and writing still use 7 on
    // 1.
    colour_on = false;
    set_ink(14);
    set_paper(4);
    clear_screen();
    write("a");
    EXPECT_EQ(screen().cell(0, 0), (Cell{'a', 7, 1}));
    EXPECT_EQ(screen().cell(12, 40), (Cell{' ', 7, 1}));
}

// A view carries its length, which the sv literals take from the source. A plain C string would
// end at the zero byte that begins an extended key.
struct KeyCase {
    std::string_view pressed;
    std::uint8_t expected;
};

// Only the four arrows are translated. Other extended keys give their scan code as it is, so End
// reads as 'O', just as the Left arrow does.
TEST_F(Toolkit, GetKeyTranslatesArrowsAndPassesOtherScanCodesThrough) {
    const std::vector<KeyCase> cases{
        {"\0H"sv, 'D'},    {"\0P"sv, 'C'},    {"\0K"sv, 'O'},    {"\0M"sv, 'P'},  // arrows
        {"D"sv, 'D'},      {"C"sv, 'C'},      {"O"sv, 'O'},      {"P"sv, 'P'},    // typed letters
        {"\0O"sv, 'O'},                                                           // End
        {"\0D"sv, 'D'},                                                           // F10
        {"\0S"sv, 'S'},                                                           // Delete
        {"\0G"sv, 'G'},                                                           // Home
        {"\0;"sv, ';'},                                                           // F1
        {"\0\x30"sv, '0'}, {"\0\x31"sv, '1'}, {"\0\x32"sv, '2'},                  // Alt+B, Alt+N, Alt+M
        {"\x1b"sv, 27},
    };
    for (const auto& [pressed, expected] : cases) {
        platform.type(pressed);
        EXPECT_EQ(get_key(), expected) << "keys of length " << pressed.size();
        // Both bytes of an extended key must be taken, or the scan code would be read as the next
        // key.
        EXPECT_EQ(platform.keys_left(), 0U);
    }
}

// F9 and the Down arrow both read as 'C'; the flags tell them apart from each other and from the
// typed letter. Cases that leave out the third value expect no arrow.
TEST_F(Toolkit, GetKeyPressTellsAnExtendedKeyFromTheLetterItReadsAs) {
    const std::vector<std::pair<std::string_view, KeyPress>> cases{
        {"\0P"sv, {'C', true, true}},  // the Down arrow
        {"\0C"sv, {'C', true}},        // F9
        {"C"sv, {'C', false}},         // the letter typed
        {"\0R"sv, {'R', true}},        // Insert
        {"\0\x31"sv, {'1', true}},     // Alt+N
        {"1"sv, {'1', false}},
    };
    for (const auto& [pressed, expected] : cases) {
        platform.type(pressed);
        const KeyPress key = get_key_press();
        EXPECT_EQ(key.key, expected.key) << "keys of length " << pressed.size();
        EXPECT_EQ(key.extended, expected.extended) << "keys of length " << pressed.size();
        EXPECT_EQ(key.arrow, expected.arrow) << "keys of length " << pressed.size();
    }
    // Six keys at 10 ms a click: an extended key clicks once, not once per byte.
    EXPECT_EQ(platform.now_ms(), 6 * 10);  // each clicks once, as get_key does
}

TEST_F(Toolkit, GetKeyClicksOnceBetweenTheTwoReadsOfAnExtendedKey) {
    platform.type("\0H"sv);
    // Noting the queue's length at each block shows the order of the steps: 2 before the first
    // read, then 1 both during the click and before the second read.
    std::vector<std::size_t> keys_left_at_waits;
    platform.on_block([&] { keys_left_at_waits.push_back(platform.keys_left()); });
    (void)get_key();
    // Blocks: the first read, the click's wait, the second read.
    EXPECT_EQ(keys_left_at_waits, (std::vector<std::size_t>{2, 1, 1}));
    EXPECT_EQ(platform.speaker_log(), (std::vector<SpeakerEvent>{{0, 400}, {10, 0}}));
}

// wait_key takes just the zero byte. get_key then sees the scan code alone and returns it
// untranslated: 'H' for the Up arrow, not 'D'.
TEST_F(Toolkit, AnArrowAtWaitKeyLeavesItsScanCodeForTheNextRead) {
    for (const auto& [scan, letter] : {std::pair{'H', 'H'}, {'P', 'P'}, {'K', 'K'}, {'M', 'M'}}) {
        platform.press_extended(static_cast<std::uint8_t>(scan));
        wait_key();
        EXPECT_EQ(get_key(), letter);
    }
}

struct BeepCase {
    void (*beep)();
    int hz;
    int ms;
};

TEST_F(Toolkit, TheThreeBeepsHaveTheirPitchAndLengthAndKeepTheirPauseWhenSilent) {
    for (const auto& [beep, hz, ms] :
         {BeepCase{prompt_beep, 400, 100}, BeepCase{key_click, 400, 10}, BeepCase{word_beep, 100, 100}}) {
        for (const bool sound : {true, false}) {
            // A new platform for each run starts with its clock at 0 and an empty log, so times
            // can be compared directly.
            ScriptedPlatform fresh;
            fresh.attach();
            sound_on = sound;
            beep();
            EXPECT_EQ(fresh.now_ms(), ms);
            // With the sound off a stop may still be logged, so only a first event with a pitch
            // counts as a start.
            const bool started = !fresh.speaker_log().empty() && fresh.speaker_log().front().hz != 0;
            EXPECT_EQ(started, sound);
            if (sound) {
                EXPECT_EQ(fresh.speaker_log(), (std::vector<SpeakerEvent>{{0, hz}, {ms, 0}}));
            }
            EXPECT_FALSE(fresh.sounding());
        }
    }
}

// Whole powers of two are compared for equality, not closeness: 2^11 must be exactly 2048. The
// other cases allow a small error.
TEST(Power, IsExactForBaseTwoAndWholeExponents) {
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(power(2, n), static_cast<double>(1 << n)) << "2^" << n;
    }
    EXPECT_NEAR(power(2, 0.5), 1.41421356, 1e-8);
    EXPECT_NEAR(power(3, 2), 9.0, 1e-12);
}

// -2.5 gives -3, where adding a half and rounding down would give -2.
TEST(RoundHalfAway, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(round_half_away(758.5), 759);
    EXPECT_EQ(round_half_away(2.5), 3);
    EXPECT_EQ(round_half_away(-2.5), -3);
    EXPECT_EQ(round_half_away(2.49), 2);
}

}  // namespace
}  // namespace crendox
