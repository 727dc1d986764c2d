/*
 * Reads the river scene back from one row of the screen and returns the first broken rule as a
 * text, or an empty string when there is nothing to report. check() first makes sure that the boat
 * dialog is waiting for a key; bank() and boat() then turn the row into a Place for each bank and
 * each landing, and the remaining steps compare those. A reader that gives nullopt has found a
 * drawing it can't account for, which differs from an empty bank or boat.
 */
#include <array>
#include <string>
#include <string_view>

#include "console/language.h"
#include "testing/checks.h"
#include "testing/screen_reading.h"

namespace crendox {

namespace {

// Each label must fill four columns, in a translation too, because bank() expects the '-' four
// columns after the label's start; hence the blank after CAO.
constexpr std::array<std::string_view, 3> kLabels{pt("RATO"), pt("GATO"), pt("CAO ")};
constexpr int kSceneRow = 19;
// Spans on the scene row: left bank 0-17, boat at the left 21-33, boat at the right 46-58, right
// bank 61-78. They must not overlap, and the lengths must match what bank() and boat() read: 3 + 3
// * 5 = 18 and 4 + 5 + 4 = 13.
constexpr int kLeftLabels = 0;
constexpr int kRightLabels = 61;
constexpr int kLeftLanding = 21;
constexpr int kRightLanding = 46;
constexpr int kBoatLength = 13;
constexpr int kBankLength = 18;

// Who stands where: one slot per animal, mouse first, as the scene shows them.
using Place = std::array<bool, 3>;

// What the rule reads, in the language shown.
struct Texts {
    std::string_view unloading;
    std::string_view loading;
    std::string_view key_bar;
    std::array<std::string_view, 3> labels;
    std::array<char, 3> boat_letters;

    static Texts in_active_language() {
        return {.unloading = tr("QUE TIRO DO BARCO ?   "),
                .loading = tr("QUE PONHO NO BARCO ?  "),
                .key_bar = tr("   1,2,3 - COLOCAR/RETIRAR    SPACE - ATRAVESSAR"),
                .labels = {tr(kLabels[0]), tr(kLabels[1]), tr(kLabels[2])},
                .boat_letters = {tr("mouse key", "R").front(), tr("cat key", "G").front(),
                                 tr("dog key", "C").front()}};
    }
};

// While the boat dialog asks its question, the scene shows what the rules allow: each animal
// in exactly one place, one boat at one landing and nothing else on the water, and a question
// only when there is something to take out of the boat or to put into it.
class TravessiaCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        if (!moment.screen_changed) {
            return {};
        }
        const ScreenBuffer& screen = moment.platform.buffer();
        const Texts& texts = texts_.get();
        const bool unloading = reads_at(screen, 9, 5, texts.unloading);
        const bool loading = reads_at(screen, 9, 5, texts.loading);
        // The rules hold only while the question and the key bar are both up; any other screen
        // passes unjudged.
        if (!(unloading || loading) || !reads_at(screen, 23, 0, texts.key_bar)) {
            return {};
        }
        const std::optional<Place> left = bank(screen, kLeftLabels, texts);
        const std::optional<Place> right = bank(screen, kRightLabels, texts);
        const std::optional<Place> at_left = boat(screen, kLeftLanding, texts);
        const std::optional<Place> at_right = boat(screen, kRightLanding, texts);
        if (!left || !right) {
            return "a bank's labels read \"" + text_at(screen, kSceneRow, 0, kScreenColumns) + "\"";
        }
        // An empty boat still has a value, so this compares presence and not load: equal means a
        // boat at both landings or at neither.
        if (at_left.has_value() == at_right.has_value()) {
            return "the scene shows no boat or two: \"" + text_at(screen, kSceneRow, 0, kScreenColumns) +
                   "\"";
        }
        const std::array<Span, 3> pieces{{{kLeftLabels, kBankLength},
                                          {at_left ? kLeftLanding : kRightLanding, kBoatLength},
                                          {kRightLabels, kBankLength}}};
        if (const std::optional<int> stray = stray_column(screen, kSceneRow, pieces)) {
            return "the water holds \"" + text_at(screen, kSceneRow, *stray, 1) + "\" at column " +
                   std::to_string(*stray);
        }
        const Place in_boat = at_left ? *at_left : *at_right;
        // A sum of 0 is an animal lost, 2 or more one drawn twice: a mouse on the left bank and
        // also aboard gives 1 + 1 + 0 = 2.
        for (std::size_t animal = 0; animal < texts.labels.size(); ++animal) {
            const int places = static_cast<int>((*left)[animal]) + static_cast<int>(in_boat[animal]) +
                               static_cast<int>((*right)[animal]);
            if (places != 1) {
                return std::string(texts.labels[animal]) + " stands in " + std::to_string(places) + " places";
            }
        }
        // Only the bank where the boat lies can load it: with the boat at the left and every
        // animal at the right, the loading question is a fault.
        const Place landing = at_left ? *left : *right;
        if (unloading && in_boat == Place{}) {
            return "the dialog asks what to take out of an empty boat";
        }
        if (loading && landing == Place{}) {
            return "the dialog asks what to put in the boat at an empty bank";
        }
        return {};
    }

private:
    // "- -", then each animal's label or four blanks, each followed by '-'.
    static std::optional<Place> bank(const ScreenBuffer& screen, int column, const Texts& texts) {
        if (!reads_at(screen, kSceneRow, column, "- -")) {
            return std::nullopt;
        }
        // Labels start at offsets 3, 8 and 13, so mouse and dog without the cat read "- -RATO-
        // -CAO -".
        Place place{};
        int at = column + 3;
        for (std::size_t animal = 0; animal < texts.labels.size(); ++animal) {
            place[animal] = reads_at(screen, kSceneRow, at, texts.labels[animal]);
            if (!place[animal] && !reads_at(screen, kSceneRow, at, "    ")) {
                return std::nullopt;
            }
            if (!reads_at(screen, kSceneRow, at + 4, "-")) {
                return std::nullopt;
            }
            at += 5;
        }
        return place;
    }

    // " \__" and "__/ " around the letters of the animals aboard, at the landing's column.
    static std::optional<Place> boat(const ScreenBuffer& screen, int column, const Texts& texts) {
        // The letters sit at offsets 4, 6 and 8 with '_' between them, and the stern starts at 9:
        // all three aboard read " \__R_G_C__/ ", the mouse alone " \__R_ _ __/ ".
        if (!reads_at(screen, kSceneRow, column, " \\__") || !reads_at(screen, kSceneRow, column + 5, "_") ||
            !reads_at(screen, kSceneRow, column + 7, "_") ||
            !reads_at(screen, kSceneRow, column + kBoatLength - 4, "__/ ")) {
            return std::nullopt;
        }
        const auto shown = screen.row_cells(kSceneRow).subspan(static_cast<std::size_t>(column), kBoatLength);
        const std::array<char, 3>& boat_letters = texts.boat_letters;
        Place place{};
        for (std::size_t animal = 0; animal < boat_letters.size(); ++animal) {
            const char letter = static_cast<char>(shown[4 + 2 * animal].glyph);
            // Each animal has its own seat, so a letter in another's seat makes the whole boat
            // unreadable.
            if (letter != boat_letters[animal] && letter != ' ') {
                return std::nullopt;
            }
            place[animal] = letter == boat_letters[animal];
        }
        return place;
    }

    ShownTexts<Texts> texts_;
};

}  // namespace

std::unique_ptr<StateCheck> make_travessia_check() { return std::make_unique<TravessiaCheck>(); }

}  // namespace crendox
