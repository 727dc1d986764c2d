/*
 * Checks the rules of the river crossing in Portuguese: what may be loaded, which pairings and
 * loads lose, how an attempt ends and starts again. Each test feeds a key script to the problem
 * and reads rows, clock and speaker log at the point where the keys ran out. Row 9 holds the
 * question or message, and row 19 the left bank, the boat and the right bank. Where a rule says
 * that a key changes nothing, two runs are compared instead of spelling out the screen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/sound.h"
#include "demo/solutions.h"
#include "problems/travessia/travessia.h"
#include "shell/program.h"
#include "support/screen_checks.h"
#include "support/tune_checks.h"
#include "testing/playthrough.h"

namespace crendox {
namespace {

using namespace std::string_view_literals;
using support::same_screen;

// True means that the problem returned, false that it was still waiting for a key when the script
// ended.
bool play_until_keys_run_out(ScriptedPlatform& platform) {
    return support::play_until_keys_run_out(platform, play_travessia);
}

constexpr std::string_view kAllOnTheLeft = "- -RATO-GATO-CAO -";
constexpr std::string_view kNobody = "- -    -    -    -";
constexpr std::string_view kLoadQuestion = "     QUE PONHO NO BARCO ?";
constexpr std::string_view kUnloadQuestion = "     QUE TIRO DO BARCO ?";

std::string labels_on_row_19(const ScriptedPlatform& platform) { return platform.row(19).substr(0, 18); }
// The right bank starts at column 61. It has to be drawn already, because substr throws when the
// row ends before its start position.
std::string right_labels_on_row_19(const ScriptedPlatform& platform) {
    return platform.row(19).substr(61, 18);
}

TEST(TravessiaAttempt, BoatCrossesEmptyToTheAnimalsAtOnceAndAsksWhatToLoad) {
    ScriptedPlatform at_page;
    ASSERT_FALSE(play_until_keys_run_out(at_page));
    ScriptedPlatform at_question(" ");
    ASSERT_FALSE(play_until_keys_run_out(at_question));
    EXPECT_EQ(at_question.row(9), kLoadQuestion);
    EXPECT_EQ(labels_on_row_19(at_question), kAllOnTheLeft);
    // The boat takes 16 cells from column 18 and the water 27 blanks, which together reach column
    // 61, where the right bank begins.
    EXPECT_EQ(at_question.row(19).substr(18, 43), "    \\__ _ _ __/ " + std::string(27, ' '));
    // The crossing makes no pause and no sound: the question follows the page's key at once.
    EXPECT_EQ(at_question.now_ms(), at_page.now_ms());
    EXPECT_EQ(at_question.speaker_log(), at_page.speaker_log());
}

TEST(TravessiaAttempt, ShortestSolutionSucceedsWithTheVictoryTuneThenSailsBackAndReturns) {
    // Leaves out the key that answers the message, so the success text and the tune's events can
    // be read before the boat sails back.
    const std::string_view before_last_key = kTravessiaSolution.substr(0, kTravessiaSolution.size() - 1);
    ScriptedPlatform platform(before_last_key);
    ASSERT_FALSE(play_until_keys_run_out(platform));
    EXPECT_EQ(platform.row(9), "PARABENS!!     PRIME UMA TECLA");
    EXPECT_EQ(labels_on_row_19(platform), kNobody);
    EXPECT_EQ(right_labels_on_row_19(platform), "- -RATO-GATO-CAO -");

    // The tune, then the prompt beep of the key that ends the message.
    const auto& log = platform.speaker_log();
    const std::optional<std::size_t> tune_start = support::victory_tune_start(log, 2);
    ASSERT_TRUE(tune_start);
    const std::int64_t start_ms = log[*tune_start].time_ms;
    // The prompt beep starts 4346 ms after the tune does, and the event with 0 Hz silences it 100
    // ms later. These must be the last two events in the log.
    EXPECT_EQ(log[log.size() - 2], (SpeakerEvent{start_ms + 4346, 400}));
    EXPECT_EQ(log.back(), (SpeakerEvent{start_ms + 4446, 0}));

    ScriptedPlatform solved(kTravessiaSolution);
    ASSERT_TRUE(play_until_keys_run_out(solved));
    EXPECT_EQ(solved.row(9), "");
    EXPECT_EQ(solved.row(19),
              std::string(kNobody) + "    \\__ _ _ __/ " + std::string(27, ' ') + "- -RATO-GATO-CAO -");
    // The last key clears the message and brings the empty boat back without using any time.
    EXPECT_EQ(solved.now_ms(), platform.now_ms());
}

struct LosingCase {
    std::string_view name;
    std::string_view keys;  // from the instruction page's key to the loss
    std::string_view message;
};

// Each script stops at the message. One space more leads to the instruction page and two to a new
// attempt, which must have all the animals on the left bank again. " 123" needs no space to set
// sail, as loading ends once the bank is empty.
TEST(TravessiaAttempt, EachLossShowsItsMessageAndStartsAgainFromTheInstructionPage) {
    constexpr std::string_view kEaten = "NHAM! NHAM! NHAM!    PRIME UMA TECLA";
    constexpr std::string_view kOverload = "PESO A MAIS!   TENTA OUTRA VEZ.     PRIME UMA TECLA";
    const std::vector<LosingCase> cases{
        {"mouse over, cat left with the dog", " 1 ", kEaten},
        {"dog over, cat left with the mouse", " 3 ", kEaten},
        {"cat with the mouse in the boat", " 12 ", kEaten},
        {"cat with the dog in the boat", " 32 ", kEaten},
        {"cat left with the mouse on the far bank", " 2 2 1 1 ", kEaten},
        {"mouse and dog in the boat", " 13 ", kOverload},
        {"all three in the boat, loading ends by itself", " 123", kOverload},
    };
    for (const auto& [name, keys, message] : cases) {
        SCOPED_TRACE(name);
        ScriptedPlatform at_loss(keys);
        ASSERT_FALSE(play_until_keys_run_out(at_loss));
        EXPECT_EQ(at_loss.row(9), message);

        ScriptedPlatform at_page(std::string(keys) + " ");
        ASSERT_FALSE(play_until_keys_run_out(at_page));
        EXPECT_EQ(at_page.row(14), ">TRAVESSIA");
        EXPECT_EQ(at_page.row(24), "PRIME UMA TECLA");

        ScriptedPlatform again(std::string(keys) + "  ");
        ASSERT_FALSE(play_until_keys_run_out(again));
        EXPECT_EQ(again.row(9), kLoadQuestion);
        EXPECT_EQ(labels_on_row_19(again), kAllOnTheLeft);
        EXPECT_EQ(right_labels_on_row_19(again), kNobody);
    }
}

TEST(TravessiaAttempt, LettersDownArrowAndOtherEndingKeysPlayLikeDigitsAndSpace) {
    ScriptedPlatform reference(kTravessiaSolution);
    ASSERT_TRUE(play_until_keys_run_out(reference));
    // The third script is split into adjacent literals because an escape would otherwise swallow
    // what follows: \x1b and a 2 in one literal would read as a single hex number. Every script
    // plays the same crossings, so one reference run serves them all.
    for (const std::string_view keys : {
             " G G R RG GC C GG  "sv,
             " g g r rg gc \0P gg  "sv,  // the Down arrow names the dog
             " 2\x1b"
             "2\r"
             "10"
             "12\0H"
             "23\0K"
             "3\0M"
             "22x "sv,  // ESC, Enter, '0', other arrows, a letter
         }) {
        ScriptedPlatform platform(keys);
        EXPECT_TRUE(play_until_keys_run_out(platform)) << keys;
        EXPECT_TRUE(same_screen(platform.buffer(), reference.buffer())) << keys;
    }
}

// The first script is the second with one key added at its end, the key that should have no
// effect.
struct IgnoredCase {
    std::string_view name;
    std::string_view with_key;
    std::string_view without_it;
};

TEST(TravessiaAttempt, KeysNamingAnAnimalThatIsNotThereChangeNothingAndAskAgain) {
    const std::vector<IgnoredCase> cases{
        {"loading the cat twice", " 22", " 2"},
        {"unloading the mouse that stayed behind", " 2 1", " 2 "},
        {"loading the cat from the wrong bank", " 2 2 2", " 2 2 "},
        {"the empty boat finds nobody on the far bank and comes straight back", "  ", " "},
    };
    for (const auto& [name, with_key, without_it] : cases) {
        SCOPED_TRACE(name);
        ScriptedPlatform ignoring(with_key);
        ASSERT_FALSE(play_until_keys_run_out(ignoring));
        ScriptedPlatform plain(without_it);
        ASSERT_FALSE(play_until_keys_run_out(plain));
        EXPECT_TRUE(same_screen(ignoring.buffer(), plain.buffer()));
        // The added key costs 10 ms and nothing else. In the last case that covers the empty
        // boat's whole trip to the far bank and back.
        EXPECT_EQ(ignoring.now_ms(), plain.now_ms() + 10);
    }
    // The cat is still in the boat, so the question is about unloading and is asked again after
    // the digit of the mouse, which is not aboard.
    ScriptedPlatform unloading(" 2 1");
    ASSERT_FALSE(play_until_keys_run_out(unloading));
    EXPECT_EQ(unloading.row(9), kUnloadQuestion);
}

TEST(TravessiaAttempt, AnimalsAtTheFarBankCanBeLoadedAgainBeforeTheJudgement) {
    // The cat lands on the full right bank and is loaded again: the dialog ends with the cat
    // in the boat, so the problem is not yet solved and the boat leaves with it.
    std::string keys(kTravessiaSolution.substr(0, kTravessiaSolution.size() - 2));
    // The two keys cut off are the one that ends the last question and the one that answers the
    // message. In their place the 2 takes the cat aboard again and the space sends the boat to the
    // left bank.
    keys += "2 ";
    ScriptedPlatform platform(keys);
    ASSERT_FALSE(play_until_keys_run_out(platform));
    EXPECT_EQ(platform.row(9), kUnloadQuestion);
    EXPECT_EQ(labels_on_row_19(platform), kNobody);
    // The cat keeps the middle place in the boat even when it is alone.
    EXPECT_EQ(platform.row(19).substr(18, 16), "    \\__ _G_ __/ ");
}

}  // namespace
}  // namespace crendox
