/*
 * Drives the program with scripted keys under a watch that throws InvariantBroken when a rule
 * about the screen, the record, the clock or the speaker fails. Sound runs must finish without a
 * throw, and planted faults must be reported in the expected words, in Portuguese and in English.
 * Where a watch is used, the scripted platform comes first, the watch is built on it, and the run
 * or the fault follows. Some tests bypass the watch and put their questions to a single rule.
 * `progress`, `colour_on`, `sound_on` and the chosen language outlive a single test, so tests set
 * the ones they depend on.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/language.h"
#include "problems/divisao/divisao.h"
#include "problems/transporte/transporte.h"
#include "problems/travessia/travessia.h"
#include "shell/program.h"
#include "support/language_checks.h"
#include "testing/checks.h"
#include "testing/invariants.h"
#include "testing/key_scripts.h"
#include "testing/playthrough.h"
#include "testing/random_playthrough.h"

namespace crendox {
namespace {

TEST(InvariantWatch, ARunToTheMenuAndOutKeepsEveryRule) {
    // The literal is split after \x1b because a hex escape takes every hex digit that follows:
    // written together, "\x1b6" would be read as one escape and the key 6 would be lost.
    ScriptedPlatform platform(std::string(kToFirstMenu) +
                              "7\x1b"
                              "6 0");
    const InvariantWatch watch(platform);
    const RunOutcome outcome = run_scripted(platform);
    EXPECT_TRUE(outcome.ended);
    // A watch that had seen nothing would also report nothing, so the count shows that the rules
    // were really tried.
    EXPECT_GT(watch.blocks(), 0U);
}

// The block that exceeds the limit is counted before the throw, hence 21 for a limit of 20. The
// hundred keys are there so that the limit is reached before the script runs out, which would end
// the run in another way.
TEST(InvariantWatch, CutsALongRunShortAtItsBlockLimit) {
    ScriptedPlatform platform(std::string(kToFirstMenu) + std::string(100, '7'));
    const InvariantWatch watch(platform, 20);
    EXPECT_THROW(run_scripted(platform), BlockLimitReached);
    EXPECT_EQ(watch.blocks(), 21U);
}

// A case for BrokenRule: `commit` does the damage and must provoke the throw itself, and
// `reported` is a part of the message that has to appear. `commit` is a std::function because the
// English cases further down capture with [&], and such lambdas do not convert to a plain function
// pointer. The views point at string literals, so the cases can be copied freely; a view of a
// computed string would dangle.
struct Fault {
    std::string_view name;
    std::function<void(ScriptedPlatform&, InvariantWatch&)> commit;
    std::string_view reported;
};

// Each call is one step in the history of the record. Rules about change need two calls, the first
// to give the watch a state to compare with: "1x345" followed by "12345" is a step back, though
// "12345" alone is a valid record.
void check_with_progress(InvariantWatch& watch, const std::string& record) {
    progress = record;
    watch.check_now();
}

// Runs from the start through the menu and `keys` to the next question, draws `text` at
// (row, column) as a fault in the program would, and lets the program read one more key.
void reach_and_draw(ScriptedPlatform& platform, InvariantWatch& watch, std::string_view keys, int row,
                    int column, std::string_view text, std::string_view to_menu = kToFirstMenu) {
    // Both pieces are queued before the run, which returns once they are used up and leaves the
    // program's question on the screen.
    platform.type(to_menu);
    platform.type(keys);
    run_scripted(platform);
    // The buffer counts rows and columns from 0, while move_cursor takes the column first and
    // counts from 1. The cursor is put back after drawing because its position is checked too: on
    // the sliding board a cursor left behind the drawn text would be reported instead of the text.
    const int cursor_row = platform.buffer().cursor_row();
    const int cursor_column = platform.buffer().cursor_column();
    platform.move_cursor(column + 1, row + 1);
    platform.write(text);
    platform.move_cursor(cursor_column + 1, cursor_row + 1);
    // Without a queued key the read below would run out of script instead of giving the rules a
    // further key read at which to look.
    platform.type("7");
    (void)platform.read_byte();
    // The throw may come from the read or from this check. Both happen inside the caller's
    // `commit`, so the test catches either.
    watch.check_now();
}

// Every entry starts from an attached platform with the record "12345" and must lead to exactly
// one expected message. When adding one, damage as little as possible: if a second rule is broken
// as well, that one may speak first and the search for `reported` fails.
std::vector<Fault> faults() {
    return {
        {"progress going back",
         [](ScriptedPlatform&, InvariantWatch& watch) {
             check_with_progress(watch, "1x345");
             check_with_progress(watch, "12345");
         },
         "went back from \"1x345\""},
        {"a digit out of its place",
         [](ScriptedPlatform&, InvariantWatch& watch) { check_with_progress(watch, "13345"); },
         "stranger in place 2"},
        {"a short record",
         [](ScriptedPlatform&, InvariantWatch& watch) { check_with_progress(watch, "1234"); }, "five places"},
        {"two choices at once",
         [](ScriptedPlatform&, InvariantWatch& watch) {
             // Either record is valid alone. What is wrong is that places 1 and 3 turn to x within
             // a single step, so the first check has to pass and the second has to throw.
             check_with_progress(watch, "12345");
             check_with_progress(watch, "x2x45");
         },
         "jumped"},
        {"a menu that lists a chosen problem",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             platform.type(kToFirstMenu);
             run_scripted(platform);
             // The menu was drawn while problem 5 was still open. Marking it as chosen behind the
             // program's back makes the line on row 14 one that should now be empty.
             progress = "1234x";
             platform.type("7");
             (void)platform.read_byte();
             watch.check_now();
         },
         "on row 14 where \"\" belongs"},
        {"colour left on the screen with the colours off",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             set_ink(12);
             write("A");
             colour_on = false;
             // The pen returns to ink 7, so what still carries colour is the cell already drawn at
             // row 0, column 0.
             platform.set_ink(7);
             watch.check_now();
         },
         "the cell at row 0, column 0 holds ink 12 on paper 0 with the colours off"},
        {"a key echoed raw",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "", 3, 9, "\x1b");
         },
         "the cell at row 3, column 9 holds the control byte 0x1B"},
        {"whisky out of thin air",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             // Seventeen cells make one level of a vessel. The same width serves three faults: at
             // row 12, column 28 it adds a ninth measure, blanked at row 12, column 2 it leaves
             // the levels above it hanging, and at row 7, column 28 it lies above the brim.
             reach_and_draw(platform, watch, "2 ", 12, 28, std::string(17, '#'));
         },
         "divisao: the vessels hold 9 measures"},
        {"a vessel filled from the top",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "2 ", 12, 2, std::string(17, ' '));
         },
         "divisao: vessel 1 is not drawn as levels filled from the bottom"},
        {"whisky above a vessel's brim",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "2 ", 7, 28, std::string(17, '#'));
         },
         "divisao: \"#\" stands outside the vessels at row 7, column 28"},
        {"an animal in the queue and in the stock",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             // The queue gains a dog while the stock stays as it was. With one of them in the
             // queue the rule expects 2 left, and the untouched stock does not show that.
             reach_and_draw(platform, watch, "3 ", 15, 0, "CAO-");
         },
         "conflito: the stock of CAO does not show the 2 left"},
        {"two dogs side by side",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "31", 15, 0, "CAO-CAO-");
         },
         "conflito: the queue goes on after a conflict at place 2"},
        {"a name beside the stock",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "3 ", 11, 45, "GATO");
         },
         "conflito: \"G\" stands in the stock at row 11, column 45"},
        {"something on the water",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "1 ", 19, 50, "\\");
         },
         "travessia: the water holds \"\\\" at column 50"},
        {"a mouse on both banks",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "1 ", 19, 64, "RATO");
         },
         "travessia: RATO stands in 2 places"},
        {"a disc on two poles",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             // A disc n is 2n - 1 cells wide with its number in the middle, padded to 19 cells.
             // Disc 6 has 5 + 1 + 5 = 11 cells and 4 blanks on each side; disc 4, in the next
             // case, has 7 cells and 6 blanks. The literals are split before the number because
             // \xDF6 would be read as a single escape.
             reach_and_draw(platform, watch, "46", 13, 27,
                            "    \xDF\xDF\xDF\xDF\xDF"
                            "6\xDF\xDF\xDF\xDF\xDF    ");
         },
         "hanoi: disc 6 is shown 2 times"},
        {"a disc on a smaller one",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "46", 7, 1,
                            "      \xDF\xDF\xDF"
                            "4\xDF\xDF\xDF      ");
         },
         "hanoi: pole 1 is not drawn as discs shrinking upwards"},
        {"a broken piece",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             // Board cells are named row first, counting from 1: screen row 11, column 19 lies in
             // cell 3,1, and row 3, column 35 of the next case lies in cell 1,3.
             reach_and_draw(platform, watch, "5 ", 11, 19, " ");
         },
         "transporte: board cell 3,1 shows neither a whole piece nor an empty cell"},
        {"a piece in the empty cells",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "5 ", 3, 35, "\xDB");
         },
         "transporte: board cell 1,3 shows neither"},
        {"the cursor off the board",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             // This case cannot use reach_and_draw, which puts the cursor back where it was, and
             // the displaced cursor is the fault.
             platform.type(kToFirstMenu);
             platform.type("5 ");
             run_scripted(platform);
             platform.move_cursor(1, 1);
             platform.type("7");
             (void)platform.read_byte();
             watch.check_now();
         },
         "transporte: the cursor stands at row 0, column 0, on no board cell"},
        {"a wait that never ends",
         [](ScriptedPlatform& platform, InvariantWatch&) {
             // No check is called here, so the throw has to come out of wait_ms. Ten waits, 600000
             // ms, must still pass, since the report has to name 660000; the loop offers twelve so
             // that it does not stop short of the report.
             for (int minute = 0; minute <= 11; ++minute) {
                 platform.wait_ms(60'000);
             }
         },
         "clock: the program has waited 660000 ms without reading a key"},
        {"a tone with the sound off",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             sound_on = false;
             // Silence with the sound off has to pass, so that the report can only be due to the
             // tone started next.
             watch.check_now();
             platform.start(440);
             watch.check_now();
         },
         "440 Hz with the sound off"},
        {"a tone left sounding at a key read",
         [](ScriptedPlatform& platform, InvariantWatch& watch) {
             // The key is queued so that the read succeeds; the fault is the tone still sounding
             // while the key is awaited.
             platform.type("a");
             platform.start(880);
             (void)platform.read_byte();
             watch.check_now();
         },
         "awaited with 880 Hz sounding"},
    };
}

// Names the case in the output of the suite instead of its bytes.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// two faults must differ in more than punctuation. "a vessel's" becomes "a_vessel_s".
std::string test_name(const testing::TestParamInfo<Fault>& fault) {
    std::string name;
    for (const char ch : fault.param.name) {
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char may hold.
        name += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
    }
    return name;
}

class BrokenRule : public testing::TestWithParam<Fault> {};

TEST_P(BrokenRule, IsReportedByName) {
    ScriptedPlatform platform;
    // Some faults draw through the console's own functions without ever calling run_scripted, so
    // the platform has to be attached by hand.
    platform.attach();
    progress = "12345";
    InvariantWatch watch(platform);
    try {
        GetParam().commit(platform, watch);
        // FAIL leaves the test body by returning, so it is not taken for a report by the handler
        // below. An exception of another type is not caught here and fails the test as well.
        FAIL() << "no rule reported " << GetParam().name;
    } catch (const InvariantBroken& broken) {
        EXPECT_NE(std::string_view(broken.what()).find(GetParam().reported), std::string_view::npos)
            << broken.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenRule, testing::ValuesIn(faults()), test_name);

// A fault shown to one rule directly, without a watch. `play` enters a problem without passing
// through the menu, except in the menu's own case, which runs the whole program and therefore
// needs the keys from the very start.
struct TranslatedFault {
    std::string_view name;
    void (*play)();
    std::string_view keys;  // from the problem's first page to the question faulted
    std::unique_ptr<StateCheck> (*make_check)();
    int row;
    int column;
    // Owned, unlike the other texts, because some cases build it with std::string(17, '#'), and a
    // view of that temporary would dangle.
    std::string text;
    std::string_view reported;
};

// The rules of the menu and of the problems read the screen in the language it speaks: in English
// a screen that keeps them passes and one drawn wrong is found, as in Portuguese.
TEST(ProblemRulesInEnglish, FindWhatIsDrawnWrongOnTheEnglishScreens) {
    // Names on the English screens are padded to four cells, which explains the two blanks in "RAT
    // stands": one belongs to the name and one to the message. In the boat a single letter counts
    // as the animal, so "C" is enough to make a second cat.
    const std::vector<TranslatedFault> cases{
        {"a rat on both banks", play_travessia, " ", make_travessia_check, 19, 64, "RAT ",
         "RAT  stands in 2 places"},
        {"the cat in an empty boat", play_travessia, " ", make_travessia_check, 19, 27, "C",
         "CAT  stands in 2 places"},
        {"whisky out of thin air", play_divisao, " ", make_divisao_check, 12, 28, std::string(17, '#'),
         "the vessels hold 9 measures"},
        {"whisky out of thin air at the second question", play_divisao, " 1", make_divisao_check, 12, 28,
         std::string(17, '#'), "the vessels hold 9 measures"},
        {"a menu entry gone", [] { (void)run_crendox(); }, "YY ", make_menu_check, 18, 0, "               ",
         R"(the menu shows "" on row 18 where "  3 - Conflict" belongs)"},
        {"a broken outline on the board", play_transporte, " ", make_transporte_check, 11, 19, " ",
         "board cell 3,1 shows neither a whole piece nor an empty cell"},
        {"a count before any move", play_transporte, " ", make_transporte_check, 0, 15, "9",
         "the count reads \"moves so far = 9"},
    };
    ASSERT_TRUE(choose_language("en"));
    for (const TranslatedFault& fault : cases) {
        SCOPED_TRACE(fault.name);
        ScriptedPlatform platform(fault.keys);
        platform.attach();
        // Running out of keys is the expected way to stop: the exception leaves the screen at the
        // question that was waiting.
        EXPECT_THROW(fault.play(), ScriptExhausted);
        const std::unique_ptr<StateCheck> check = fault.make_check();
        // The untouched screen must pass first; otherwise a rule that complains about every
        // English screen would seem to find the fault.
        EXPECT_EQ(check->check({platform, true, true}), "");
        const int cursor_row = platform.buffer().cursor_row();
        const int cursor_column = platform.buffer().cursor_column();
        platform.move_cursor(fault.column + 1, fault.row + 1);
        platform.write(fault.text);
        platform.move_cursor(cursor_column + 1, cursor_row + 1);
        const std::string reported = check->check({platform, true, true});
        EXPECT_NE(reported.find(fault.reported), std::string::npos) << reported;
    }
    // The language would otherwise stay English for the tests that run afterwards.
    choose_language(kOriginalLanguage);
}

// The rules that guard the platform's own model, handed what the model never lets happen, and
// the edges it does let happen.
TEST(GeneralRules, ReportOnlyWhatLiesOutOfRange) {
    struct Case {
        std::string_view name;
        std::string fault;
        std::string_view reported;  // empty: the rule holds
    };
    // The faults are computed while this table is built, and the loop only compares texts. Limits
    // are tried in pairs where possible: ink 15 on paper 7 holds, while ink 16 and paper 8 do not.
    const std::vector<Case> cases{
        {"cursor in the last cell", cursor_fault(kScreenRows - 1, kScreenColumns - 1), ""},
        {"cursor below the screen", cursor_fault(kScreenRows, 0), "off the screen at row 25, column 0"},
        {"cursor left of the screen", cursor_fault(0, -1), "off the screen at row 0, column -1"},
        {"brightest ink on the last paper", cell_fault(Cell{0xDB, 15, 7}, true), ""},
        {"ink 16", cell_fault(Cell{'A', 16, 0}, true), "ink 16 on paper 0, out of range"},
        {"paper 8 with the colours off", cell_fault(Cell{'A', 7, 8}, false),
         "ink 7 on paper 8, out of range"},
        {"the board's arrows", cell_fault(Cell{0x1E, 7, 0}, false), ""},
        {"the 0 before an extended key", cell_fault(Cell{0, 7, 0}, true), "the control byte 0x00"},
        {"the lowest tone", tone_fault(Speaker::kLowestAudibleHz), ""},
        {"the highest tone", tone_fault(Speaker::kHighestHz), ""},
        {"silence", tone_fault(0), ""},
        {"a tone too low to sound", tone_fault(18), "started at 18 Hz"},
        {"a tone past the highest", tone_fault(65'536), "started at 65536 Hz"},
    };
    for (const Case& rule : cases) {
        // An empty text is found in any string, so cases in which the rule holds need an exact
        // comparison.
        if (rule.reported.empty()) {
            EXPECT_EQ(rule.fault, "") << rule.name;
        } else {
            EXPECT_NE(rule.fault.find(rule.reported), std::string::npos) << rule.name << ": " << rule.fault;
        }
    }
}

// The screen rule reads a row several bytes at a time, so each column of a row lies at another
// place among them: every column is tried with cells the rule must find and cells it must let be.
TEST(GeneralRules, FindTheWrongCellInEveryColumnAndOnlyThere) {
    struct Drawn {
        std::string_view name;
        std::uint8_t glyph;
        int ink;
        bool colours_on;
        std::string_view reported;  // empty: the rule holds
    };
    // A plain test for bytes below the blank, 0x20, would be wrong: 0x10 and 0x1F are arrows the
    // board draws and must pass, while 0x1D must be reported.
    const std::vector<Drawn> cells{
        {"a bell", 0x07, 7, true, "holds the control byte 0x07"},
        {"a zero byte", 0x00, 7, true, "holds the control byte 0x00"},
        {"the byte below the blank", 0x1D, 7, true, "holds the control byte 0x1D"},
        {"red with the colours off", 'A', 12, false, "holds ink 12 on paper 0 with the colours off"},
        {"a blank", ' ', 7, false, ""},
        {"an arrow of the sliding board", 0x10, 7, true, ""},
        {"another arrow of the sliding board", 0x1F, 15, true, ""},
        {"the last glyph in the brightest ink", 0xFF, 15, true, ""},
    };
    for (const Drawn& drawn : cells) {
        for (int column = 0; column < kScreenColumns; ++column) {
            // A fresh platform for every column keeps the previous cell from being reported in
            // place of the one under test.
            ScriptedPlatform platform;
            platform.attach();
            progress = "12345";
            colour_on = drawn.colours_on;
            InvariantWatch watch(platform);
            platform.move_cursor(column + 1, 8);
            platform.set_ink(drawn.ink);
            platform.write(drawn.glyph);
            platform.set_ink(7);
            std::string reported;
            try {
                watch.check_now();
            } catch (const InvariantBroken& broken) {
                reported = broken.what();
            }
            if (drawn.reported.empty()) {
                EXPECT_EQ(reported, "") << drawn.name << " in column " << column;
            } else {
                // The blank after the number keeps column 1 from matching a report about column
                // 10. Row 7 is the row move_cursor calls 8.
                const std::string cell = "the cell at row 7, column " + std::to_string(column) + " ";
                EXPECT_NE(reported.find(cell + std::string(drawn.reported)), std::string::npos)
                    << drawn.name << " in column " << column << ": " << reported;
            }
        }
    }
    colour_on = true;
}

// The screen on which a run waits once its keys have run out.
std::vector<std::string> screen_after(std::string_view keys) {
    ScriptedPlatform platform(std::string(kToFirstMenu) + std::string(keys));
    const InvariantWatch watch(platform);
    EXPECT_FALSE(run_scripted(platform).ended) << keys;
    return platform.rows();
}

TEST(Detours, EachLeadsBackToTheStartOfItsProblem) {
    for (int problem = 1; problem <= 5; ++problem) {
        const std::string digit(1, static_cast<char>('0' + problem));
        const std::vector<std::string> start = screen_after(digit);
        for (const std::string_view detour : detour_keys(problem)) {
            // Equal screens are what allows a detour to be put in front of a problem's solution,
            // as the English run below does for problems 3 and 4.
            EXPECT_EQ(screen_after(digit + std::string(detour)), start)
                << "problem " << problem << ", detour \"" << detour << "\"";
        }
    }
}

TEST(RandomPlaythrough, EndsAsPlannedWithEveryRuleKept) {
    // The fixed seed gives the same generator output on each run, so a failure can be repeated.
    // Even rounds ask for the finale and must end with all five places at x; odd rounds may end in
    // any way, but still with the record the plan foretold.
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        const PlannedPlaythrough plan =
            plan_random_playthrough(random, i % 2 == 0 ? PlaythroughEnd::finale_only : PlaythroughEnd::any);
        ScriptedPlatform platform(plan.keys);
        const InvariantWatch watch(platform);
        const RunOutcome outcome = run_scripted(platform);
        EXPECT_TRUE(outcome.ended) << plan.choices;
        EXPECT_EQ(progress, plan.progress) << plan.choices;
        if (i % 2 == 0) {
            EXPECT_EQ(plan.progress, "xxxxx");
        }
    }
}

using InvariantWatchInEnglish = support::InEnglish;

// The queue's and the towers' rules read the English screens: both problems played in English
// with their detours keep every rule, and a fault drawn on either is reported.
TEST_F(InvariantWatchInEnglish, ReadsTheQueueAndTheTowers) {
    constexpr std::string_view kEnglishToFirstMenu = "YY ";
    std::string keys(kEnglishToFirstMenu);
    // Each solution has to lead back to the menu, where the next digit or the final 0 is read. If
    // one did not, the run would not end.
    for (const int problem : {3, 4}) {
        keys += std::to_string(problem);
        for (const std::string& detour : detour_keys(problem)) {
            keys += detour;
        }
        keys += solution_keys(problem);
    }
    ScriptedPlatform played(keys + "0");
    {
        // The inner block ends the watch before the faults below set up platforms and watches of
        // their own.
        const InvariantWatch watch(played);
        EXPECT_TRUE(run_scripted(played).ended);
    }

    const std::vector<Fault> english_faults{
        {"a dog in the queue and in the stock",
         [&](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "3 ", 15, 0, "DOG-", kEnglishToFirstMenu);
         },
         "conflito: the stock of DOG does not show the 2 left"},
        {"two birds side by side",
         [&](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "33", 15, 0, "BIRD-BIRD-", kEnglishToFirstMenu);
         },
         "conflito: the queue goes on after a conflict at place 2"},
        {"a disc on two poles",
         [&](ScriptedPlatform& platform, InvariantWatch& watch) {
             reach_and_draw(platform, watch, "461", 13, 27,
                            "    \xDF\xDF\xDF\xDF\xDF"
                            "6\xDF\xDF\xDF\xDF\xDF    ",
                            kEnglishToFirstMenu);
         },
         "hanoi: disc 6 is shown 2 times"},
    };
    for (const Fault& fault : english_faults) {
        ScriptedPlatform platform;
        platform.attach();
        progress = "12345";
        InvariantWatch watch(platform);
        try {
            fault.commit(platform, watch);
            // ADD_FAILURE records the miss and goes on, where FAIL would return and leave the
            // remaining faults untried.
            ADD_FAILURE() << "no rule reported " << fault.name;
        } catch (const InvariantBroken& broken) {
            EXPECT_NE(std::string_view(broken.what()).find(fault.reported), std::string_view::npos)
                << broken.what();
        }
    }
}

}  // namespace
}  // namespace crendox
