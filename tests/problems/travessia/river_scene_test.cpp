/*
 * Checks the river scene cell by cell, comparing glyph, ink and paper with tables built by the
 * helpers. Rows 20 to 23 come from one shared table, while each test supplies its own row 19,
 * which changes as the boat moves and the cat is loaded or unloaded. The fixture tests that draw
 * the scene reset the crossing first and then call the drawing methods directly. The in-play test
 * instead feeds a key script to the whole problem and inspects the screen left when the keys run
 * out. The last test covers the instruction page, its scrolling and its typing pace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "problems/travessia/travessia.h"
#include "support/screen_checks.h"

namespace crendox {
namespace {

using support::Cells;
using support::expect_cells;

bool play_until_keys_run_out(ScriptedPlatform& platform) {
    return support::play_until_keys_run_out(platform, play_travessia);
}

constexpr int kGrey = 7;
constexpr int kGreen = 2;

// One byte fills one cell, so the length of the result is the number of columns it covers.
std::string shade(int count) { return std::string(static_cast<std::size_t>(count), '\xB2'); }

constexpr std::string_view kWater = "ssssssssssssssssssssssssssssssssssss";
// The row builder swaps exactly 36 shade cells for this text. With 35 glyphs the row would shrink
// to 78 cells and the right bank, cut from column 58 on, would come out one cell short.
static_assert(kWater.size() == 36);

// Bank row A: shade with the key digits under the blank of "- -" and under each label.
std::string bank_row_with_digits() {
    std::string row = shade(79);
    // Leaves shade in columns 0 to 21 and 58 to 78, the two banks, with the water between them.
    row.replace(22, 36, kWater);
    // Each right-hand digit stands 61 columns after its left-hand twin, because the right labels
    // start at column 61: '2' is at 9 under GATO on the left and at 9 + 61 = 70 on the right.
    constexpr std::array<std::pair<int, char>, 8> kDigits{
        {{1, '0'}, {4, '1'}, {9, '2'}, {14, '3'}, {62, '0'}, {65, '1'}, {70, '2'}, {75, '3'}}};
    for (const auto& [column, digit] : kDigits) {
        row[static_cast<std::size_t>(column)] = digit;
    }
    return row;
}

// Rows 20 to 23, the same in every drawing of the scene.
std::vector<Cells> banks_water_and_legend() {
    const std::string row_a = bank_row_with_digits();
    std::string legend = "   1,2,3 - COLOCAR/RETIRAR    SPACE - ATRAVESSAR";
    // The legend's paper is green, so the blanks after the text are visible cells too and are
    // checked up to column 78.
    legend.resize(79, ' ');
    // A run carries a single ink and paper, so rows 20 and 21 are split where the colours change:
    // 22 cells of bank, 36 of water and 21 of bank make up the 79.
    return {
        {20, 0, row_a.substr(0, 22), kGreen, 0}, {20, 22, std::string(kWater), kGrey, 1},
        {20, 58, row_a.substr(58), kGreen, 0},   {21, 0, shade(22), kGreen, 0},
        {21, 22, std::string(kWater), kGrey, 1}, {21, 58, shade(21), kGreen, 0},
        {22, 0, shade(79), kGreen, 0},           {23, 0, legend, 0, kGreen},
    };
}

// Row 19 between the two banks' labels (columns 18 to 60), with the boat standing at `column`.
std::string between_banks(int column, std::string_view boat) {
    std::string cells(43, ' ');
    // Columns are absolute, so 18 is subtracted to index the string: a boat at 21 starts at offset
    // 3 and one at 46 at offset 28. The boat is 13 glyphs wide and ends at offset 40 in the second
    // case, inside the 43 cells, so the length stays the same.
    cells.replace(static_cast<std::size_t>(column - 18), boat.size(), boat);
    return cells;
}

class RiverScene : public ::testing::Test {
protected:
    // The drawing methods take no platform argument, so the scripted one has to be attached before
    // a test body draws anything.
    void SetUp() override { platform.attach(); }
    ScriptedPlatform platform;
    Travessia travessia;
};

TEST_F(RiverScene, FirstDrawingThenTheFirstCrossingToTheLeftLanding) {
    travessia.reset_crossing();
    clear_screen();
    travessia.draw_river_scene();
    expect_cells(platform, banks_water_and_legend());
    expect_cells(platform, {{19, 0, "- -RATO-GATO-CAO -", kGrey, 0},
                            {19, 61, "- -    -    -    -", kGrey, 0},
                            {19, 46, " \\__ _ _ __/ ", kGrey, 0}});
    // The boat starts at column 46, the right landing, so the 28 cells from 18 to 45 must be
    // blank.
    EXPECT_EQ(platform.row(19).substr(18, 28), std::string(28, ' '));
    // The ink left behind matters: the crossing below is expected to show the boat in this green,
    // although the scene itself drew it in grey.
    EXPECT_EQ(platform.buffer().ink(), kGreen);
    EXPECT_EQ(platform.buffer().paper(), 0);

    travessia.sail_boat();
    EXPECT_EQ(travessia.state().boat_side, kLeftBank);
    expect_cells(platform, {{19, 21, " \\__ _ _ __/ ", kGreen, 0}});
    // Covers the whole gap between the labels, so remains of the boat at column 46 or along its
    // way would fail here.
    EXPECT_EQ(platform.row(19).substr(18, 43), between_banks(21, " \\__ _ _ __/ "));
    expect_cells(platform, banks_water_and_legend());
}

// The runs in row_19 check colours at chosen places; between_labels checks the glyphs of the whole
// gap, including the cells that no run mentions.
struct SceneCase {
    std::string_view name;
    std::string_view keys;
    std::vector<Cells> row_19;
    std::string between_labels;
};

// Within an attempt the labels follow a scene drawing and so are green; the boat is light grey
// when the scene draws it and green once it has crossed.
TEST(RiverSceneInPlay, RowNineteenBeforeAndAfterACrossing) {
    // The scripts grow by one step each. The boat starts on the right, so the first space takes it
    // to the left landing, '2' loads the cat, the second space carries it back to column 46, and
    // the last '2' puts it ashore, where GATO appears among the right labels.
    const std::vector<SceneCase> cases{
        {"cat loaded at the left landing",
         " 2",
         {{19, 0, "- -RATO-    -CAO -", kGreen, 0},
          {19, 61, "- -    -    -    -", kGreen, 0},
          {19, 21, " \\__ _G_ __/ ", kGrey, 0}},
         between_banks(21, " \\__ _G_ __/ ")},
        {"cat carried to the right landing",
         " 2 ",
         {{19, 0, "- -RATO-    -CAO -", kGreen, 0},
          {19, 61, "- -    -    -    -", kGreen, 0},
          {19, 46, " \\__ _G_ __/ ", kGreen, 0}},
         between_banks(46, " \\__ _G_ __/ ")},
        {"cat unloaded on the right bank",
         " 2 2",
         {{19, 0, "- -RATO-    -CAO -", kGreen, 0},
          {19, 61, "- -    -GATO-    -", kGreen, 0},
          {19, 46, " \\__ _ _ __/ ", kGrey, 0}},
         between_banks(46, " \\__ _ _ __/ ")},
    };
    for (const auto& [name, keys, row_19, between_labels] : cases) {
        SCOPED_TRACE(name);
        ScriptedPlatform platform(keys);
        // False means that the problem was still asking for a key. A true result would leave
        // another screen to look at, so the test stops there.
        ASSERT_FALSE(play_until_keys_run_out(platform));
        expect_cells(platform, row_19);
        EXPECT_EQ(platform.row(19).substr(18, 43), between_labels);
        expect_cells(platform, banks_water_and_legend());
        // Row 9 lies above the rows of the scene; its text must still be there in green while the
        // scene is redrawn below.
        EXPECT_EQ(platform.buffer().cell(9, 5), (Cell{'Q', kGreen, 0}));
    }
}

TEST_F(RiverScene, WithColoursOffTheSameCellsComeInTheDefaultColours) {
    colour_on = false;
    travessia.reset_crossing();
    travessia.draw_river_scene();
    std::vector<Cells> expected = banks_water_and_legend();
    expected.push_back({19, 0, "- -RATO-GATO-CAO -", kGrey, 0});
    expected.push_back({19, 46, " \\__ _ _ __/ ", kGrey, 0});
    // Only ink and paper are replaced, so glyphs and positions are still held to the same tables
    // as the coloured drawing.
    for (Cells& cells : expected) {
        cells.ink = kGrey;
        cells.paper = 0;
    }
    expect_cells(platform, expected);
}

TEST_F(RiverScene, InstructionPageIsTypedUpwardsFromTheBottomAfterThePreviousScreenScrollsAway) {
    travessia.reset_crossing();
    travessia.draw_river_scene();
    // With no key scripted, the page throws when it waits for one, which leaves the finished page
    // on the screen to be examined.
    EXPECT_THROW(Travessia::show_travessia_page(), ScriptExhausted);
    const std::vector<std::string> page{">TRAVESSIA",
                                        "",
                                        "",
                                        ">TENS UM RATO, UM GATO E UM CAO.",
                                        " TRANSPORTA-OS PARA A OUTRA MARGEM...",
                                        " MAS NAO OS DEIXES COMEREM-SE UNS AOS OUTROS.",
                                        "",
                                        ">YOU HAVE A MOUSE, A CAT AND A DOG...",
                                        " CROSS THE RIVER... BUT DON'T LET THEM EAT THENSELFS.",
                                        "",
                                        "PRIME UMA TECLA"};
    // The page has 11 rows and fills 14 to 24, so the rows above it show whether the old scene has
    // scrolled away completely.
    for (int row = 0; row < 14; ++row) {
        EXPECT_EQ(platform.row(row), "") << row;
    }
    for (int row = 14; row < 25; ++row) {
        EXPECT_EQ(platform.row(row), page[static_cast<std::size_t>(row - 14)]) << row;
    }
    EXPECT_EQ(platform.buffer().cell(14, 0).ink, kGreen);
    EXPECT_EQ(platform.buffer().cell(17, 0).ink, kGrey);
    EXPECT_EQ(platform.buffer().cell(24, 0).ink, kGreen);
    // The prompt fills columns 0 to 14. Row text leaves out trailing blanks, so the blank after
    // the prompt can only be checked as a cell.
    EXPECT_EQ(platform.buffer().cell(24, 15), (Cell{' ', kGreen, 0}));
    // Typed word by word: a 100 Hz beep at each of the page's 45 word ends, then the prompt beep.
    const auto& log = platform.speaker_log();
    // The prompt beep must have another pitch, or the count would be 46.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const SpeakerEvent& event) { return event.hz == 100; }), 45);
    // The last event is the speaker going silent: 45 words of 100 ms and a prompt beep of 100 ms
    // end at 4600.
    EXPECT_EQ(log.back(), (SpeakerEvent{45 * 100 + 100, 0}));
    EXPECT_EQ(platform.now_ms(), 45 * 100 + 100);

    // The second call types the page again from its start, and this time the key lets it return
    // with a cleared screen and grey ink.
    platform.type(" ");
    Travessia::show_travessia_page();
    for (int row = 0; row < kScreenRows; ++row) {
        EXPECT_EQ(platform.row(row), "") << row;
    }
    EXPECT_EQ(platform.buffer().ink(), kGrey);
}

}  // namespace
}  // namespace crendox
