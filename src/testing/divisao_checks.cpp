#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "console/language.h"
#include "testing/checks.h"
#include "testing/screen_reading.h"

namespace crendox {

namespace {

struct VesselPlace {
    int left_column;
    int capacity;
};

constexpr std::array<VesselPlace, 3> kVesselPlaces{{{1, 8}, {27, 5}, {53, 3}}};
constexpr std::uint8_t kWall = 0xB3;
constexpr int kLevelWidth = 17;
constexpr int kBottomRow = 13;
constexpr int kWhisky = 8;
constexpr int kLastCreditedMove = 15;
constexpr int kTallest = kVesselPlaces[0].capacity;

// While the pouring asks for a move, the screen shows what its rules allow: a count of 0 to
// 15 moves, and vessels filled from the bottom, none beyond its capacity, 8 measures in all,
// with nothing else on their rows.
class DivisaoCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        const ScreenBuffer& screen = moment.platform.buffer();
        if (!moment.screen_changed) {
            return {};
        }
        const Texts& texts = texts_.get();
        if (!asks_for_a_move(screen, texts)) {
            return {};
        }
        const std::optional<int> moves = number_at(screen, 1, static_cast<int>(texts.counter.size()));
        if (!moves || *moves > kLastCreditedMove) {
            return "the pouring asks for a move with the count reading \"" + text_at(screen, 1, 0, 24) + "\"";
        }
        int whisky = 0;
        for (std::size_t v = 0; v < kVesselPlaces.size(); ++v) {
            const std::optional<int> content = content_of(screen, v);
            if (!content) {
                return "vessel " + std::to_string(v + 1) + " is not drawn as levels filled from the bottom";
            }
            whisky += *content;
        }
        if (whisky != kWhisky) {
            return "the vessels hold " + std::to_string(whisky) + " measures";
        }
        for (int row = kBottomRow - kTallest; row < kBottomRow; ++row) {
            if (const std::optional<int> stray = levels_on_row(screen, row).stray) {
                return "\"" + text_at(screen, row, *stray, 1) + "\" stands outside the vessels at row " +
                       std::to_string(row) + ", column " + std::to_string(*stray);
            }
        }
        return {};
    }

private:
    // What the rule reads, in the language shown.
    struct Texts {
        std::string_view minimum;
        std::string_view counter;
        std::string_view first_question;
        std::string_view from;
        std::string_view second_question;

        static Texts in_active_language() {
            return {.minimum = tr("movimentos minimos: "),
                    .counter = tr("movimento  actual : "),
                    .first_question = tr("MOVER DO RECIPIENTE NUMERO..."),
                    .from = tr("DE "),
                    .second_question = tr(" PARA O RECIPIENTE NUMERO...")};
        }
    };

    static constexpr std::string_view kFullLevel = "#################";
    static constexpr std::string_view kEmptyLevel = "                 ";
    static_assert(kFullLevel.size() == kLevelWidth && kEmptyLevel.size() == kLevelWidth);

    // The second question: "DE ", the source's digit, then the rest. Read without building a
    // string, and the rest only on the pouring's screens: it runs at every changed screen.
    static bool asks_for_a_move(const ScreenBuffer& screen, const Texts& texts) {
        if (!reads_at(screen, 0, 0, texts.minimum) ||
            !reads_at(screen, 0, static_cast<int>(texts.minimum.size()), "7") ||
            !reads_at(screen, 1, 0, texts.counter)) {
            return false;
        }
        const int after_digit = 1 + static_cast<int>(texts.from.size()) + 1;
        return reads_at(screen, 15, 1, texts.first_question) ||
               (reads_at(screen, 15, 1, texts.from) &&
                reads_at(screen, 15, after_digit, texts.second_question));
    }

    // What one level of a vessel shows between its walls.
    enum class Level { full, empty, broken };

    // What each vessel's level on one screen row shows, and the first column beside the
    // vessels, or above the brim of a smaller one, that is not blank.
    struct LevelRow {
        std::array<Level, kVesselPlaces.size()> levels{};
        std::optional<int> stray;
    };

    // What the level of the vessel at `place` on `row` shows.
    static Level level_shows(const ScreenBuffer& screen, int row, const VesselPlace& place) {
        if (screen.cell(row, place.left_column).glyph != kWall ||
            screen.cell(row, place.left_column + kLevelWidth + 1).glyph != kWall) {
            return Level::broken;
        }
        if (reads_at(screen, row, place.left_column + 1, kFullLevel)) {
            return Level::full;
        }
        return reads_at(screen, row, place.left_column + 1, kEmptyLevel) ? Level::empty : Level::broken;
    }

    // What each vessel's level on `row` shows, read again only when the row changed since.
    const LevelRow& levels_on_row(const ScreenBuffer& screen, int row) {
        return level_rows_[static_cast<std::size_t>(kBottomRow - 1 - row)].of(screen, row, [&screen, row] {
            LevelRow shown{};
            std::array<Span, kVesselPlaces.size()> vessels{};
            std::size_t reaching = 0;
            for (std::size_t v = 0; v < kVesselPlaces.size(); ++v) {
                shown.levels[v] = level_shows(screen, row, kVesselPlaces[v]);
                if (row >= kBottomRow - kVesselPlaces[v].capacity) {
                    vessels[reaching++] = {kVesselPlaces[v].left_column, kLevelWidth + 2};
                }
            }
            shown.stray = stray_column(screen, row, std::span(vessels).first(reaching));
            return shown;
        });
    }

    // The full levels of vessel `v`, when each of its levels is whole and the full ones lie
    // below the empty ones.
    std::optional<int> content_of(const ScreenBuffer& screen, std::size_t v) {
        int content = 0;
        bool empty_level_seen = false;
        for (int level = 1; level <= kVesselPlaces[v].capacity; ++level) {
            const Level shown = levels_on_row(screen, kBottomRow - level).levels[v];
            if (shown == Level::full && !empty_level_seen) {
                ++content;
            } else if (shown == Level::empty) {
                empty_level_seen = true;
            } else {
                return std::nullopt;
            }
        }
        return content;
    }

    // One row for each level of the first vessel, the tallest, the lowest level first.
    std::array<RowReading<LevelRow>, static_cast<std::size_t>(kTallest)> level_rows_{};
    ShownTexts<Texts> texts_;
};

}  // namespace

std::unique_ptr<StateCheck> make_divisao_check() { return std::make_unique<DivisaoCheck>(); }

}  // namespace crendox
