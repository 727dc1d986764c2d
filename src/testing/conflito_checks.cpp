#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/language.h"
#include "testing/checks.h"
#include "testing/screen_reading.h"

namespace crendox {

namespace {

struct Kind {
    std::string_view stock_name;
    int stock_column;
    std::string_view queue_name;
};

using Kinds = std::array<Kind, 4>;

// The stock rows hold each name after its blanks, one after the other; the names are those of
// the language shown.
Kinds kinds_shown() {
    constexpr std::array<std::string_view, 4> kStockNames{pt("     CAO"), pt("     GATO"), pt("     PASSARO"),
                                                          pt("     MINHOCA")};
    constexpr std::array<std::string_view, 4> kQueueNames{pt("CAO-"), pt("GATO-"), pt("PASSARO-"),
                                                          pt("MINHOCA-")};
    Kinds kinds{};
    int column = 0;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const std::string_view spaced = tr(kStockNames[k]);
        const std::size_t gap = spaced.find_first_not_of(' ');
        kinds[k] = {spaced.substr(gap), column + static_cast<int>(gap), tr(kQueueNames[k])};
        column += static_cast<int>(spaced.size());
    }
    return kinds;
}

// What the rule reads, in the language shown.
struct Texts {
    std::string_view question;
    std::string_view key_bar;
    Kinds kinds;

    static Texts in_active_language() {
        return {.question = tr("COLOCAR O ANIMAL NUMERO..."),
                .key_bar = tr("   1,2,3,4 - COLOCAR"),
                .kinds = kinds_shown()};
    }
};

// The cells of the stock rows that the kinds' names take.
std::array<Span, 4> stock_spans(const Kinds& kinds) {
    std::array<Span, 4> spans{};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        spans[k] = {kinds[k].stock_column, static_cast<int>(kinds[k].stock_name.size())};
    }
    return spans;
}
constexpr int kStockRow = 10;
constexpr int kQueueRow = 15;
constexpr int kPerKind = 3;
constexpr int kQueueSpaces = 12;

// The kinds named on the queue row, in order; the row holds no more names than the shortest,
// "CAO-", fits.
struct Queue {
    std::array<int, kScreenColumns / 4> kinds{};
    std::size_t size = 0;
    [[nodiscard]] std::span<const int> shown() const { return std::span(kinds).first(size); }
};

// While the queue asks for an animal, the screen shows what its rules allow: a queue of fewer
// than twelve with no animal behind its own kind or a neighbouring one, at most three of a
// kind, and the stock rows holding exactly the animals not yet placed and nothing else.
class ConflitoCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        if (!moment.screen_changed) {
            return {};
        }
        const ScreenBuffer& screen = moment.platform.buffer();
        const Texts& texts = texts_.get();
        if (!reads_at(screen, 18, 1, texts.question) || !reads_at(screen, 23, 0, texts.key_bar)) {
            return {};
        }
        const Kinds& kinds = texts.kinds;
        const std::optional<Queue> read = read_queue(screen, kinds);
        if (!read) {
            return "the queue row reads \"" + text_at(screen, kQueueRow, 0, kScreenColumns) + "\"";
        }
        const std::span<const int> queue = read->shown();
        if (queue.size() >= static_cast<std::size_t>(kQueueSpaces)) {
            return "a full queue still asks for an animal";
        }
        for (std::size_t i = 1; i < queue.size(); ++i) {
            if (std::abs(queue[i] - queue[i - 1]) < 2) {
                return "the queue goes on after a conflict at place " + std::to_string(i + 1);
            }
        }
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            int placed = 0;
            for (const int kind : queue) {
                placed += kind == static_cast<int>(k) + 1 ? 1 : 0;
            }
            if (placed > kPerKind) {
                return std::string(kinds[k].stock_name) + " is placed " + std::to_string(placed) + " times";
            }
            if (!stock_shows(screen, kinds[k], kPerKind - placed)) {
                return "the stock of " + std::string(kinds[k].stock_name) + " does not show the " +
                       std::to_string(kPerKind - placed) + " left";
            }
        }
        const std::array<Span, 4> spans = stock_spans(kinds);
        for (int row = kStockRow; row < kStockRow + kPerKind; ++row) {
            if (const std::optional<int> stray = stray_column(screen, row, spans)) {
                return "\"" + text_at(screen, row, *stray, 1) + "\" stands in the stock at row " +
                       std::to_string(row) + ", column " + std::to_string(*stray);
            }
        }
        return {};
    }

private:
    // The kinds named on the queue row, from column 0, blanks after them.
    static std::optional<Queue> read_queue(const ScreenBuffer& screen, const Kinds& kinds) {
        Queue queue;
        int column = 0;
        for (bool named = true; named;) {
            named = false;
            for (std::size_t k = 0; k < kinds.size() && !named; ++k) {
                if (reads_at(screen, kQueueRow, column, kinds[k].queue_name)) {
                    queue.kinds.at(queue.size++) = static_cast<int>(k) + 1;
                    column += static_cast<int>(kinds[k].queue_name.size());
                    named = true;
                }
            }
        }
        if (!blank_from(screen, kQueueRow, column, kScreenColumns - column)) {
            return std::nullopt;
        }
        return queue;
    }

    // The `width` cells of a row from `column` are blank.
    static bool blank_from(const ScreenBuffer& screen, int row, int column, int width) {
        const auto cells =
            screen.row_cells(row).subspan(static_cast<std::size_t>(column), static_cast<std::size_t>(width));
        return std::ranges::all_of(cells, [](const Cell& cell) { return cell.glyph == ' '; });
    }

    // The names still in stock stand on the lowest rows; the ones placed were erased from the top.
    static bool stock_shows(const ScreenBuffer& screen, const Kind& kind, int left) {
        const auto width = static_cast<int>(kind.stock_name.size());
        for (int i = 0; i < kPerKind; ++i) {
            const bool in_stock = i >= kPerKind - left;
            if (in_stock ? !reads_at(screen, kStockRow + i, kind.stock_column, kind.stock_name)
                         : !blank_from(screen, kStockRow + i, kind.stock_column, width)) {
                return false;
            }
        }
        return true;
    }

    ShownTexts<Texts> texts_;
};

}  // namespace

std::unique_ptr<StateCheck> make_conflito_check() { return std::make_unique<ConflitoCheck>(); }

}  // namespace crendox
