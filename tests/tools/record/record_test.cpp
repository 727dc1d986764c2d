/*
 * Tests the parts the recorder is built from: the key script parser, the WAV writer, the screen's
 * text form and whole recordings. Each test stands alone and compares exact results, down to
 * header bytes and the wording of messages.
 */
#include "record.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "key_script.h"
#include "screen_text.h"
#include "wav.h"

namespace crendox {
namespace {

using namespace std::string_literals;

struct ScriptCase {
    std::string script;
    std::string keys;
};

TEST(KeyScript, TurnsEscapesAndKeyNamesIntoTheKeyboardsBytes) {
    // Arrow and function keys arrive as a zero byte and a scan code. The s suffix keeps those zero
    // bytes in the expected text, which a plain literal would lose along with all that follows.
    for (const auto& [script, keys] :
         {ScriptCase{"SS 4", "SS 4"}, ScriptCase{R"(\n\e\t\b)", "\r\x1b\t\b"},
          ScriptCase{R"(\x00\x48\xDB)", "\0H\xDB"s}, ScriptCase{R"(\\\{)", R"(\{)"},
          ScriptCase{"{up}{down}{left}{right}", "\0H\0P\0K\0M"s}, ScriptCase{"{f1}{f10}{del}", "\0;\0D\0S"s},
          ScriptCase{"1}2", "1}2"}}) {
        EXPECT_EQ(parse_key_script(script), keys) << script;
    }
}

TEST(KeyScript, RefusesWhatItDoesNotKnowAndSaysWhere) {
    // In turn: an unknown escape, a name without its closing brace, an unknown key, a hex escape
    // one digit short, and a backslash with nothing after it.
    for (const std::string script : {"ab\\q", "{home", "{f11}", "\\x4", "x\\"}) {
        EXPECT_THROW((void)parse_key_script(script), std::invalid_argument) << script;
    }
    try {
        (void)parse_key_script("ab{nope}");
    } catch (const std::invalid_argument& error) {
        // Characters count from 1, so the brace at index 2 is character 3.
        EXPECT_EQ(std::string(error.what()), "key script, character 3: unknown key {nope}");
    }
}

std::uint32_t number_at(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    // Starts at the last byte because the least significant comes first: 44 AC in hex is 172 * 256
    // + 68 = 44100. More than 4 bytes would not fit the result.
    for (int i = size - 1; i >= 0; --i) {
        value = value * 256 + static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

TEST(Wav, WritesMono16BitSamplesAfterTheHeader) {
    const std::vector<float> samples{0.0F, 0.5F, -1.0F, 2.0F};
    std::ostringstream out;
    write_wav(out, samples, 44100);
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), 44U + 8U);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 52 - 8 = 44.
    EXPECT_EQ(number_at(bytes, 4, 4), 36U + 8U);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(number_at(bytes, 22, 2), 1U);  // channels
    EXPECT_EQ(number_at(bytes, 24, 4), 44100U);
    EXPECT_EQ(number_at(bytes, 34, 2), 16U);  // bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(number_at(bytes, 40, 4), 8U);
    // Full scale is 32767: 0.5 rounds up to 16384, -1 becomes -32767, which is 8001 in hex, and 2
    // is held at the top.
    const std::vector<std::uint32_t> expected{0, 16384, 0x8001, 32767};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(number_at(bytes, 44 + 2 * i, 2), expected[i]) << "sample " << i;
    }
}

TEST(ScreenText, ShowsCodePage437GlyphsAsUnicode) {
    ScreenBuffer screen;
    screen.write("t\x88m \x01\x10\x7F \xDB\xC4\xB3");
    const std::string text = screen_as_utf8(screen);
    EXPECT_EQ(text.substr(0, text.find('\n')), "t\u00EAm \u263A\u25BA\u2302 \u2588\u2500\u2502");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

TEST(Recording, TheVictoryTuneEndsAt4346MsAndTheProgramAtItsLastKey) {
    const Recording tune = record_victory_tune();
    EXPECT_EQ(tune.end_ms, 4346);
    EXPECT_EQ(tune.log.back(), (SpeakerEvent{4346, 0}));
    const Recording menu = record_program("SS 0");
    EXPECT_EQ(menu.ending, "the program ended with exit code 0");
    // The script stops before the menu's choice, so the question is still on the bottom row.
    const Recording waiting = record_program("SS ");
    EXPECT_EQ(waiting.ending, "the program waits for a key past the script");
    EXPECT_EQ(waiting.screen.row_text(24), "QUE QUERES?");
}

}  // namespace
}  // namespace crendox
