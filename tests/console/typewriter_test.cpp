/*
 * Types marked texts onto a scripted platform and checks what reaches the screen, when the speaker
 * beeps and how much program time has passed. A '#' ends the part that is printed. Each case
 * attaches a fresh platform, so row 0, the cursor and the clock start anew, and then sets the
 * global sound or colour switch where the case needs it.
 */
#include "console/typewriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "testing/scripted_platform.h"

namespace crendox {
namespace {

struct TypeCase {
    std::string text;
    std::string printed;
    std::vector<std::int64_t> beep_starts;  // ms of each word beep
};

std::vector<std::int64_t> word_beep_starts(const ScriptedPlatform& platform) {
    std::vector<std::int64_t> starts;
    for (const auto& event : platform.speaker_log()) {
        // Only the 100 Hz tones count as word beeps; the log also holds other events, such as the
        // silences with hz 0.
        if (event.hz == 100) {
            starts.push_back(event.time_ms);
        }
    }
    return starts;
}

TEST(Typewriter, PrintsTheMarkedPartWithABeepAtTheEndOfEachWord) {
    // A word is not enough for a beep: "A#" gives none, and "no marker" is printed whole but beeps
    // once for its two words.
    const std::vector<TypeCase> cases{
        {"PRIME UMA TECLA #", "PRIME UMA TECLA ", {0, 100, 200}},
        {"trabalho nao e' brincadeira.#", "trabalho nao e' brincadeira.", {0, 100, 200, 300}},
        {"   #", "   ", {}},
        {"#", "", {}},
        {"A#", "A", {}},
        {"no marker", "no marker", {0}},
    };
    for (const auto& [text, printed, beep_starts] : cases) {
        ScriptedPlatform platform;
        platform.attach();
        type_text(text);
        // Trailing blanks are cut from the expected row, so the cursor check below is what proves
        // they were printed: "PRIME UMA TECLA " compares as 15 characters but leaves the cursor in
        // column 16. For blanks alone, find_last_not_of gives npos, and adding 1 wraps it to
        // length 0.
        EXPECT_EQ(platform.row(0), printed.substr(0, printed.find_last_not_of(' ') + 1)) << text;
        EXPECT_EQ(platform.buffer().cursor_column(), static_cast<int>(printed.size())) << text;
        EXPECT_EQ(word_beep_starts(platform), beep_starts) << text;
        // Time passes only in the beeps, 100 ms each, so three of them end at 300.
        EXPECT_EQ(platform.now_ms(), 100 * static_cast<std::int64_t>(beep_starts.size())) << text;
    }
}

TEST(Typewriter, MarkedLengthCountsUpToTheFirstMarker) {
    EXPECT_EQ(marked_length("#"), 0);
    EXPECT_EQ(marked_length("ab#cd#"), 2);
    // Without a marker the length stops at 255, however long the text is.
    EXPECT_EQ(marked_length(std::string(300, 'a')), 255);
}

TEST(Typewriter, TypeLineOfOnlyTheMarkerIsAnEmptyLine) {
    ScriptedPlatform platform;
    platform.attach();
    goto_cell(5, 10);
    type_line("#");
    EXPECT_EQ(platform.buffer().cursor_row(), 6);
    EXPECT_EQ(platform.buffer().cursor_column(), 0);
}

TEST(Typewriter, WithSoundOffAPageTakesTheSameTimeSilently) {
    ScriptedPlatform platform;
    platform.attach();
    sound_on = false;
    type_text("PRIME UMA TECLA #");
    EXPECT_EQ(platform.now_ms(), 300);
    EXPECT_TRUE(word_beep_starts(platform).empty());
}

TEST(Typewriter, CreditLineIsLightBlueAndLeavesLightGreyInk) {
    for (const bool colour : {true, false}) {
        ScriptedPlatform platform;
        platform.attach();
        // Ink 3 differs from both 9 and 7, so with colour off the checks below can tell that the
        // line changed no ink at all.
        set_ink(3);
        colour_on = colour;
        show_credit_line();
        EXPECT_EQ(platform.row(0), std::string(kCreditLine).substr(0, kCreditLine.find_last_not_of(' ') + 1));
        EXPECT_EQ(platform.buffer().cell(0, 2).ink, colour ? 9 : 3);
        EXPECT_EQ(platform.buffer().ink(), colour ? 7 : 3);
        EXPECT_EQ(platform.buffer().cursor_row(), 1);
    }
}

}  // namespace
}  // namespace crendox
