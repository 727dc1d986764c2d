#include "demo/demo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/language.h"
#include "demo/solutions.h"
#include "shell/program.h"
#include "testing/invariants.h"
#include "testing/playthrough.h"
#include "testing/scripted_platform.h"

namespace crendox {
namespace {

// A marked text of the program as a row shows it, in the active language: without its marker
// and the blanks around it.
std::string shown(std::string_view marked) {
    const std::string_view text = tr(marked);
    const std::string_view printed = text.substr(0, text.find('#'));
    const std::size_t first = printed.find_first_not_of(' ');
    return std::string(printed.substr(first, printed.find_last_not_of(' ') + 1 - first));
}

bool on_screen(const ScriptedPlatform& platform, std::string_view text) {
    const std::vector<std::string> rows = platform.rows();
    return std::any_of(rows.begin(), rows.end(),
                       [text](const std::string& row) { return row.find(text) != std::string::npos; });
}

// A visitor at the showcase, whose keys are N (which would answer no to the sound) when they
// press one during the demo, then `then` as the program asks for keys.
class Person final : public Keyboard, public PersonKeys {
public:
    explicit Person(std::string_view then) : then_(then.begin(), then.end()) {}

    void press() { typed_.push_back('N'); }
    bool key_typed() override { return !typed_.empty(); }
    void forget_keys() override { typed_.clear(); }

    std::uint8_t read_byte() override {
        std::deque<std::uint8_t>& source = typed_.empty() ? then_ : typed_;
        if (source.empty()) {
            throw ScriptExhausted();
        }
        const std::uint8_t key = source.front();
        source.pop_front();
        return key;
    }

private:
    std::deque<std::uint8_t> typed_;
    std::deque<std::uint8_t> then_;
};

// The demo on the scripted platform, watched each time the program blocks: which problems
// every menu lists, how many closing pages have been on screen, and whether the moment has come
// for the person to press a key.
struct Showcase {
    using Moment = std::function<bool(const Showcase&)>;

    explicit Showcase(Moment when = nullptr, std::string_view then = {})
        : moment(std::move(when)), person(then) {
        platform.on_block([this] { watch(); });
    }

    void watch() {
        const bool closing = on_screen(platform, closing_text);
        closing_pages += closing && !on_closing_page ? 1 : 0;
        on_closing_page = closing;
        if (platform.row(kScreenRows - 1) == menu_prompt) {
            note_menu();
        }
        if (!pressed_at && moment && moment(*this)) {
            pressed_at = platform.now_ms();
            sounds_before_press = platform.speaker_log().size();
            person.press();
        }
    }

    void note_menu() {
        std::string listed;
        for (const std::string& line : platform.rows()) {
            if (line.size() > 4 && line.starts_with("  ") && line[2] >= '1' && line[2] <= '5') {
                listed += line[2];
            }
        }
        if (menus.empty() || menus.back() != listed) {
            menus.push_back(listed);
        }
    }

    int run(bool loop) {
        const PlatformAttachment attachment(own);
        return run_demo(own, person, loop);
    }

    Moment moment;
    std::string closing_text = shown("     Conseguiste resolver todos os problemas. #");
    std::string menu_prompt = shown("QUE QUERES? ");
    ScriptedPlatform platform;
    Person person;
    Platform own{platform, person, platform, platform};
    std::vector<std::string> menus;
    int closing_pages = 0;
    bool on_closing_page = false;
    std::optional<std::int64_t> pressed_at;
    std::size_t sounds_before_press = 0;
};

// In every language, each with its own closing page.
TEST(Demo, PlaysEveryProblemInMenuOrderToTheClosingPageAndEndsWithZero) {
    for (const std::string_view language : language_codes()) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(choose_language(language));
        Showcase showcase;
        EXPECT_EQ(showcase.run(false), 0);
        EXPECT_EQ(showcase.closing_pages, 1);
        EXPECT_EQ(showcase.menus, (std::vector<std::string>{"12345", "2345", "345", "45", "5"}));
        EXPECT_EQ(progress, "xxxxx");
        EXPECT_TRUE(sound_on);
        EXPECT_TRUE(colour_on);
        EXPECT_FALSE(showcase.platform.sounding());
    }
    choose_language(kOriginalLanguage);
}

// A person reads the opening page before answering, and the menu before choosing; in a dialog
// the keys come at a typing pace.
TEST(Demo, WaitsLikeAPersonBeforeEachKey) {
    ScriptedPlatform platform;
    Person nobody("");
    DemoPlayer player(platform, nobody, [] { FAIL() << "nobody typed"; });
    std::vector<std::pair<std::uint8_t, std::int64_t>> keys;
    for (int i = 0; i < 5; ++i) {
        const std::uint8_t key = player.read_byte();
        keys.emplace_back(key, platform.now_ms());
    }
    const std::vector<std::pair<std::uint8_t, std::int64_t>> expected{
        {'S', 1500}, {'S', 1900}, {' ', 3400}, {'1', 4900}, {' ', 6400}};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(player.read_byte(), '2');
    EXPECT_EQ(platform.now_ms(), 6800);
}

struct HandOverCase {
    const char* moment;
    std::string_view shown;  // a text on screen at that moment
};

void PrintTo(const HandOverCase& handover, std::ostream* out) { *out << handover.moment; }

class HandOver : public testing::TestWithParam<HandOverCase> {};

// The person's key is no answer: the fresh opening page takes their next key, S, for the sound.
TEST_P(HandOver, APersonsKeyStartsTheProgramAfreshForThem) {
    const std::string_view shown = GetParam().shown;
    Showcase showcase([shown](const Showcase& seen) { return on_screen(seen.platform, shown); }, "S");
    EXPECT_THROW(showcase.run(false), ScriptExhausted);
    ASSERT_TRUE(showcase.pressed_at);

    ScriptedPlatform fresh("S");
    EXPECT_FALSE(run_scripted(fresh).ended);
    const ScreenBuffer& screen = showcase.platform.buffer();
    EXPECT_EQ(showcase.platform.rows(), fresh.rows());
    for (int row = 0; row < kScreenRows; ++row) {
        EXPECT_TRUE(std::ranges::equal(screen.row_cells(row), fresh.buffer().row_cells(row))) << row;
    }
    EXPECT_EQ(screen.cursor_row(), fresh.buffer().cursor_row());
    EXPECT_EQ(screen.cursor_column(), fresh.buffer().cursor_column());
    EXPECT_TRUE(sound_on);
    const std::vector<SpeakerEvent>& sounds = showcase.platform.speaker_log();
    ASSERT_GT(sounds.size(), showcase.sounds_before_press);
    EXPECT_EQ(sounds[showcase.sounds_before_press].hz, 0) << "the speaker falls silent first";
    // Program time from the key to the fresh page asking for the colour, less the page's own:
    // the person waits no more than a tenth of a second for the demo to give way.
    const std::int64_t waited = showcase.platform.now_ms() - *showcase.pressed_at - fresh.now_ms();
    EXPECT_GE(waited, 0);
    EXPECT_LE(waited, 100);
}

INSTANTIATE_TEST_SUITE_P(AtPoints, HandOver,
                         testing::Values(HandOverCase{"the title", "PENSAR E' A NOSSA PROFISSAO"},
                                         HandOverCase{"a problem's page", "> DIVISAO"},
                                         HandOverCase{"a dialog", "movimento  actual : 10"},
                                         HandOverCase{"the victory tune", "PARABENS!!     PRIME UMA TECLA"}));

// The person comes at the second round's first menu.
TEST(Demo, LoopsAfterTheClosingPageUntilAPersonTypes) {
    Showcase showcase([](const Showcase& seen) { return seen.closing_pages == 1 && seen.menus.size() == 6; },
                      "S");
    EXPECT_THROW(showcase.run(true), ScriptExhausted);
    EXPECT_TRUE(showcase.pressed_at);
    EXPECT_EQ(showcase.menus, (std::vector<std::string>{"12345", "2345", "345", "45", "5", "12345"}));
    EXPECT_TRUE(on_screen(showcase.platform, "QUERES COR?  (S/N)"));
}

class DemoInEnglish : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(choose_language("en")); }
    void TearDown() override { choose_language(kOriginalLanguage); }
};

// The English yes answers the questions, and the board, which takes only the arrows in English,
// gets each of its letters as its arrow's two codes at once, after the letter's pause.
TEST_F(DemoInEnglish, AnswersYesAndSlidesThePiecesWithTheArrows) {
    const std::vector<DemoKey> keys = demo_keys();
    EXPECT_EQ(keys[0].byte, 'Y');
    EXPECT_EQ(keys[1].byte, 'Y');
    choose_language(kOriginalLanguage);
    const std::vector<DemoKey> original = demo_keys();
    ASSERT_TRUE(choose_language("en"));

    // The board is the last problem; the closing page's key comes after it.
    const std::size_t board_begins = original.size() - 1 - solution_keys(5).size();
    std::vector<DemoKey> expected{{'Y', original[0].pause_ms}, {'Y', original[1].pause_ms}};
    for (std::size_t i = 2; i < original.size(); ++i) {
        const bool on_the_board = i >= board_begins && i + 1 < original.size();
        const std::optional<std::uint8_t> arrow = arrow_scan_code(static_cast<char>(original[i].byte));
        if (on_the_board && arrow) {
            expected.push_back({0, original[i].pause_ms});
            expected.push_back({*arrow, 0});
        } else {
            expected.push_back(original[i]);
        }
    }
    ASSERT_EQ(keys.size(), expected.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].byte, expected[i].byte) << i;
        EXPECT_EQ(keys[i].pause_ms, expected[i].pause_ms) << i;
    }
}

// The watch reads every English screen of the demo's keys, from the opening page to the
// closing one, and finds every rule kept; the closing page's key ends the program.
TEST_F(DemoInEnglish, KeepsEveryRuleOfTheWatchOnItsWholeRun) {
    std::string typed;
    for (const DemoKey& key : demo_keys()) {
        typed += static_cast<char>(key.byte);
    }
    ScriptedPlatform to_closing_page(std::string_view(typed).substr(0, typed.size() - 1));
    {
        const InvariantWatch watch(to_closing_page);
        EXPECT_FALSE(run_scripted(to_closing_page).ended);
    }
    EXPECT_TRUE(on_screen(to_closing_page, "CRENDOX2 is out already."));

    ScriptedPlatform whole(typed);
    const RunOutcome outcome = run_scripted(whole);
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.exit_code, 0);
}

}  // namespace
}  // namespace crendox
