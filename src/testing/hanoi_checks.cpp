#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/language.h"
#include "testing/checks.h"
#include "testing/screen_reading.h"

namespace crendox {

namespace {

constexpr std::array<int, 3> kPoleColumns{1, 27, 53};
constexpr int kLevels = 10;
constexpr int kPictureWidth = 19;
constexpr std::uint8_t kPole = 0xB3;
constexpr std::uint8_t kDisc = 0xDF;
// The screen row of the lowest level; the others stand above it.
constexpr int kBottomLevelRow = 13;

// The picture of a bare level (0) or of disc k: 2k - 1 cells centred on the pole, the last
// digit of k in the middle from disc 2 on.
std::string picture_of(int disc) {
    std::string picture(kPictureWidth, ' ');
    if (disc == 0) {
        picture[kLevels - 1] = static_cast<char>(kPole);
        return picture;
    }
    for (int i = kLevels - disc; i < kLevels - 1 + disc; ++i) {
        picture[static_cast<std::size_t>(i)] = static_cast<char>(kDisc);
    }
    if (disc > 1) {
        picture[kLevels - 1] = static_cast<char>('0' + disc % 10);
    }
    return picture;
}

// The pictures of a bare level and of discs 1 to 10, drawn once.
const std::array<std::string, kLevels + 1>& level_pictures() {
    static const std::array<std::string, kLevels + 1> kPictures = [] {
        std::array<std::string, kLevels + 1> pictures;
        for (int disc = 0; disc <= kLevels; ++disc) {
            pictures[static_cast<std::size_t>(disc)] = picture_of(disc);
        }
        return pictures;
    }();
    return kPictures;
}

// While the towers ask for a move, the screen shows what the rules allow: on each pole discs
// that shrink upwards with bare levels above them, each of the n discs exactly once, no tower
// yet complete on pole 2 or 3, and a count no higher than the running limit 2^(n+1).
class HanoiCheck final : public StateCheck {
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
        const std::optional<int> minimum = number_at(screen, 0, static_cast<int>(texts.minimum.size()));
        int discs = 0;
        while (discs < kLevels && minimum && (1 << discs) - 1 < *minimum) {
            ++discs;
        }
        if (!minimum || discs < 1 || (1 << discs) - 1 != *minimum) {
            return "the minimum reads \"" + text_at(screen, 0, 0, 30) + "\"";
        }
        std::array<int, kLevels + 1> seen{};
        for (std::size_t pole = 0; pole < kPoleColumns.size(); ++pole) {
            const std::optional<Stack> stack = read_pole(screen, pole);
            if (!stack) {
                return "pole " + std::to_string(pole + 1) + " is not drawn as discs shrinking upwards";
            }
            for (const int disc : stack->bottom_up()) {
                if (disc > discs) {
                    return "disc " + std::to_string(disc) + " stands in a game of " + std::to_string(discs);
                }
                ++seen[static_cast<std::size_t>(disc)];
            }
            if (pole > 0 && stack->height == discs) {
                return "the tower stands complete on pole " + std::to_string(pole + 1) +
                       " and the game goes on";
            }
        }
        for (int disc = 1; disc <= discs; ++disc) {
            if (seen[static_cast<std::size_t>(disc)] != 1) {
                return "disc " + std::to_string(disc) + " is shown " +
                       std::to_string(seen[static_cast<std::size_t>(disc)]) + " times";
            }
        }
        const std::optional<int> moves = number_at(screen, 1, static_cast<int>(texts.count.size()));
        if (!moves || *moves > (2 << discs)) {
            return "the count reads \"" + text_at(screen, 1, 0, 30) + "\" with " + std::to_string(discs) +
                   " discs";
        }
        return {};
    }

private:
    // The discs on one pole, from the bottom up.
    struct Stack {
        std::array<int, kLevels> discs{};
        int height = 0;
        [[nodiscard]] std::span<const int> bottom_up() const {
            return std::span(discs).first(static_cast<std::size_t>(height));
        }
        [[nodiscard]] int top() const { return discs[static_cast<std::size_t>(height) - 1]; }
    };

    // The disc each pole's level on one screen row shows.
    using LevelRow = std::array<int, kPoleColumns.size()>;

    // What the rule reads, in the language shown.
    struct Texts {
        std::string_view key_bar;
        std::string_view minimum;
        std::string_view count;
        std::string_view first_prompt;
        std::string_view second_opening;
        std::string_view second_prompt;

        static Texts in_active_language() {
            return {.key_bar = tr("   1,2,3 - MOVER    ESC - ABORTAR"),
                    .minimum = tr("movimentos minimos: "),
                    .count = tr("movimento  actual : "),
                    .first_prompt = tr("MOVER DA PILHA NUMERO..."),
                    .second_opening = tr("DE "),
                    .second_prompt = tr(" PARA A PILHA NUMERO...")};
        }
    };

    // The second prompt names the pole chosen first, one digit after its opening words.
    static bool asks_for_a_move(const ScreenBuffer& screen, const Texts& texts) {
        return reads_at(screen, 23, 0, texts.key_bar) && reads_at(screen, 0, 0, texts.minimum) &&
               reads_at(screen, 1, 0, texts.count) &&
               (reads_at(screen, 16, 1, texts.first_prompt) ||
                (reads_at(screen, 16, 1, texts.second_opening) &&
                 reads_at(screen, 16, 2 + static_cast<int>(texts.second_opening.size()),
                          texts.second_prompt)));
    }

    // The disc (0: none) whose picture the level at `row` shows, or -1. The first mark names
    // the only picture that can match: the pole of a bare level, or the left end of disc k, k
    // cells left of the pole.
    static int level_shows(const ScreenBuffer& screen, int row, int column) {
        const auto cells = screen.row_cells(row).subspan(static_cast<std::size_t>(column), kPictureWidth);
        const auto mark = std::ranges::find_if(cells, [](const Cell& cell) { return cell.glyph != ' '; });
        if (mark == cells.end()) {
            return -1;
        }
        const int named = mark->glyph == kPole ? 0 : kLevels - static_cast<int>(mark - cells.begin());
        if (named < 0 || !reads_at(screen, row, column, level_pictures()[static_cast<std::size_t>(named)])) {
            return -1;
        }
        return named;
    }

    // What each pole's level on `row` shows, read again only when the row changed since.
    const LevelRow& levels_on_row(const ScreenBuffer& screen, int row) {
        return level_rows_[static_cast<std::size_t>(kBottomLevelRow - row)].of(screen, row, [&screen, row] {
            LevelRow shown{};
            for (std::size_t pole = 0; pole < kPoleColumns.size(); ++pole) {
                shown[pole] = level_shows(screen, row, kPoleColumns[pole]);
            }
            return shown;
        });
    }

    // The discs of a pole from the bottom, when each level shows a picture and the discs
    // shrink upwards with bare levels above them.
    std::optional<Stack> read_pole(const ScreenBuffer& screen, std::size_t pole) {
        Stack stack;
        bool bare_level_seen = false;
        for (int level = 1; level <= kLevels; ++level) {
            const int disc = levels_on_row(screen, kBottomLevelRow + 1 - level)[pole];
            if (disc < 0 || (disc > 0 && (bare_level_seen || (stack.height > 0 && disc >= stack.top())))) {
                return std::nullopt;
            }
            if (disc == 0) {
                bare_level_seen = true;
            } else {
                stack.discs[static_cast<std::size_t>(stack.height++)] = disc;
            }
        }
        return stack;
    }

    std::array<RowReading<LevelRow>, kLevels> level_rows_{};
    ShownTexts<Texts> texts_;
};

}  // namespace

std::unique_ptr<StateCheck> make_hanoi_check() { return std::make_unique<HanoiCheck>(); }

}  // namespace crendox
