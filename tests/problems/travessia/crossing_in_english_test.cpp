/*
 * Runs the river-crossing problem in English from key scripts and checks its texts, its key
 * letters and its timing. The first test sets English runs beside Portuguese ones screen by
 * screen; the others use a fixture and compare rows with literal English text or with another run.
 * A script that ends early leaves the screen as it was when the next key was wanted, so its last
 * key decides which moment is examined.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "demo/solutions.h"
#include "problems/travessia/travessia.h"
#include "support/language_checks.h"
#include "support/screen_checks.h"

namespace crendox {
namespace {

using namespace std::string_view_literals;
using support::expect_same_pages;
using support::same_screen;

// Returns true when the problem ends by itself and false when it wants a key beyond the end of the
// script. Tests assert the result first, since the screen means something else in each case.
bool play_until_keys_run_out(ScriptedPlatform& platform) {
    return support::play_until_keys_run_out(platform, play_travessia);
}

// The shortest solution by letters: the cat over and back, the rat over, the cat back, the dog
// over, the cat over again.
constexpr std::string_view kPortugueseLetters = " G G R RG GC C GG  ";
// The first space leaves the page, and later ones mostly send the boat off. Near the end "CC" has
// no space between: the cat is the last animal on the left bank, so loading ends by itself and the
// second C already takes it ashore.
constexpr std::string_view kEnglishLetters = " C C R RC CD D CC  ";
// Letters and digits name the same animals one key for one key, so a key lost while editing shows
// at compile time. Only the length is compared.
static_assert(kPortugueseLetters.size() == kTravessiaSolution.size());

// The strip is 18 cells wide, and so is the empty one below: an absent animal leaves four blanks
// in its place, which lets tests cut out a bank by fixed columns.
constexpr std::string_view kAllOnTheLeft = "- -RAT -CAT -DOG -";
constexpr std::string_view kNobody = "- -    -    -    -";
constexpr std::string_view kLoadQuestion = "     WHO GOES ABOARD?";

struct PagesCase {
    std::string_view name;
    std::string_view portuguese;
    std::string_view english;
};

// Every screen of a run, as it waits for each key, keeps the Portuguese one's rows, colours and
// drawing; the losing runs go on to the next attempt's first question.
TEST(CrossingInEnglish, EveryScreenOfARunKeepsTheOriginalLayout) {
    // In " R   " the keys leave the page, load the rat, set sail, answer the loss message and
    // leave the page again. The case with all three aboard has one space fewer, because loading
    // ends by itself when the bank is empty.
    const std::vector<PagesCase> cases{
        {"the shortest solution by letters", kPortugueseLetters, kEnglishLetters},
        {"the shortest solution by digits", kTravessiaSolution, kTravessiaSolution},
        {"the rat over leaves the cat with the dog", " R   ", " R   "},
        {"the cat and the rat in the boat", " GR   ", " CR   "},
        {"the rat and the dog in the boat", " RC   ", " RD   "},
        {"all three in the boat", " RGC  ", " RCD  "},
    };
    for (const auto& [name, portuguese, english] : cases) {
        SCOPED_TRACE(name);
        expect_same_pages(portuguese, english, play_travessia);
    }
}

// Adds nothing of its own; it names the suite whose tests expect English without choosing the
// language themselves.
class CrossingInEnglishTest : public support::InEnglish {};

TEST_F(CrossingInEnglishTest, InstructionPageIsTypedWithAWordBeepAtEachEnglishWordEnd) {
    ScriptedPlatform platform;
    platform.attach();
    // The page is shown directly and with no keys, so the wait for a key at its end throws.
    EXPECT_THROW(Travessia::show_travessia_page(), ScriptExhausted);
    const std::vector<std::string> page{">CROSSING",
                                        "",
                                        "",
                                        ">YOU HAVE A RAT, A CAT AND A DOG.",
                                        " FERRY THEM ACROSS TO THE OTHER BANK...",
                                        " BUT DON'T LET THEM EAT ONE ANOTHER.",
                                        "",
                                        ">R, C AND D (OR 1, 2 AND 3) PUT THEM IN THE BOAT",
                                        " OR TAKE THEM OUT... SPACE SETS SAIL.",
                                        "",
                                        "PRESS A KEY"};
    for (int row = 0; row < 14; ++row) {
        EXPECT_EQ(platform.row(row), "") << row;
    }
    // The eleven lines fill rows 14 to 24, hence the index row - 14.
    for (int row = 14; row < kScreenRows; ++row) {
        EXPECT_EQ(platform.row(row), page[static_cast<std::size_t>(row - 14)]) << row;
    }
    // As many word ends as the Portuguese page has, so it takes the same time to type.
    const auto& log = platform.speaker_log();
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const SpeakerEvent& event) { return event.hz == 100; }), 45);
    // The 45 word beeps of 100 ms and a further 100 ms make 4600 ms.
    EXPECT_EQ(platform.now_ms(), 45 * 100 + 100);
}

TEST_F(CrossingInEnglishTest, BanksNameTheAnimalsOverTheirDigitsAndTheBoatCarriesTheirLetters) {
    ScriptedPlatform at_question(" ");
    ASSERT_FALSE(play_until_keys_run_out(at_question));
    EXPECT_EQ(at_question.row(9), kLoadQuestion);
    EXPECT_EQ(at_question.row(19).substr(0, 18), kAllOnTheLeft);
    EXPECT_EQ(at_question.row(23), "   1,2,3 OR R,C,D - LOAD/UNLOAD    SPACE - CROSS");

    ScriptedPlatform loaded(" RCD");
    ASSERT_FALSE(play_until_keys_run_out(loaded));
    EXPECT_EQ(loaded.row(19).substr(0, 34), std::string(kNobody) + "    \\__R_C_D__/ ");
    EXPECT_EQ(loaded.row(9), "OVERLOADED!   HAVE ANOTHER GO.     PRESS A KEY");

    ScriptedPlatform unloading(" C ");
    ASSERT_FALSE(play_until_keys_run_out(unloading));
    EXPECT_EQ(unloading.row(9), "     WHO COMES ASHORE?");
    ScriptedPlatform landed(" C C");
    ASSERT_FALSE(play_until_keys_run_out(landed));
    EXPECT_EQ(landed.row(19).substr(61, 18), "- -    -CAT -    -");
    EXPECT_EQ(landed.row(9), kLoadQuestion);  // over the longer question, erased
}

TEST_F(CrossingInEnglishTest, EnglishLettersInEitherCaseSolveItWithTheOriginalsTiming) {
    // Without its last key the script stops while the message of success is still on the screen.
    ScriptedPlatform before_last_key(kEnglishLetters.substr(0, kEnglishLetters.size() - 1));
    ASSERT_FALSE(play_until_keys_run_out(before_last_key));
    EXPECT_EQ(before_last_key.row(9), "WELL DONE!!     PRESS A KEY");
    EXPECT_EQ(before_last_key.row(19).substr(61, 18), "- -RAT -CAT -DOG -");

    ScriptedPlatform by_digits(kTravessiaSolution);
    ASSERT_TRUE(play_until_keys_run_out(by_digits));
    for (const std::string_view keys : {kEnglishLetters, " c c r rc cd d cc  "sv}) {
        ScriptedPlatform platform(keys);
        EXPECT_TRUE(play_until_keys_run_out(platform)) << keys;
        EXPECT_TRUE(same_screen(platform.buffer(), by_digits.buffer())) << keys;
    }
    // The language changes only after the English runs are done; their screens, clocks and logs
    // stay in their own platform objects for the comparison.
    choose_language(kOriginalLanguage);
    ScriptedPlatform in_portuguese(kTravessiaSolution);
    ASSERT_TRUE(play_until_keys_run_out(in_portuguese));
    EXPECT_EQ(by_digits.now_ms(), in_portuguese.now_ms());
    EXPECT_EQ(by_digits.speaker_log(), in_portuguese.speaker_log());
}

// The original's Down arrow names the dog because it reads as 'C'; in English that letter is the
// cat's and 'D' is the Up arrow, so no extended key names an animal, and the original's letter
// for the cat names nothing either.
TEST_F(CrossingInEnglishTest, ArrowsOtherExtendedKeysAndThePortugueseLettersEndTheQuestionLikeSpace) {
    // The boat leaves empty on the second space, and each key below must do the same in the same
    // time. Some extended keys carry 'R', 'D' or '1' as their second byte, which must not be taken
    // for an animal. The sv suffix keeps the leading zero byte in the view.
    ScriptedPlatform with_space("  ");
    ASSERT_FALSE(play_until_keys_run_out(with_space));
    // The digit is written as \x31 because "\01" would be read as one octal escape, a single
    // character.
    for (const std::string_view key : {"\0P"sv, "\0H"sv, "\0R"sv, "\0\x31"sv, "\0D"sv, "G"sv, "g"sv}) {
        ScriptedPlatform platform(" " + std::string(key));
        ASSERT_FALSE(play_until_keys_run_out(platform));
        EXPECT_TRUE(same_screen(platform.buffer(), with_space.buffer())) << "keys of length " << key.size();
        EXPECT_EQ(platform.now_ms(), with_space.now_ms());
    }
}

// The four scripts lose in different ways: the cat left with the dog, the cat and the rat in the
// boat, the cat and the rat left on the far bank, and two animals that are too heavy. One more key
// has to bring the English page back.
TEST_F(CrossingInEnglishTest, EachLossShowsItsEnglishMessageAndTheEnglishPageFollows) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {" R ", "CHOMP! CHOMP! CHOMP!    PRESS A KEY"},
        {" CR ", "CHOMP! CHOMP! CHOMP!    PRESS A KEY"},
        {" C C R R ", "CHOMP! CHOMP! CHOMP!    PRESS A KEY"},
        {" RD ", "OVERLOADED!   HAVE ANOTHER GO.     PRESS A KEY"},
    };
    for (const auto& [keys, message] : cases) {
        SCOPED_TRACE(keys);
        ScriptedPlatform at_loss(keys);
        ASSERT_FALSE(play_until_keys_run_out(at_loss));
        EXPECT_EQ(at_loss.row(9), message);
        ScriptedPlatform at_page(std::string(keys) + " ");
        ASSERT_FALSE(play_until_keys_run_out(at_page));
        EXPECT_EQ(at_page.row(14), ">CROSSING");
        EXPECT_EQ(at_page.row(24), "PRESS A KEY");
    }
}

}  // namespace
}  // namespace crendox
