#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/language.h"
#include "shell/program.h"
#include "testing/checks.h"
#include "testing/screen_reading.h"

namespace crendox {

namespace {

constexpr int kHighestInk = 15;
constexpr int kHighestPaper = 7;
constexpr int kGreyInk = 7;
constexpr std::size_t kProblemCount = 5;

// Compared by a loop, not by memcmp: the rules run at every block, and under the sanitizers a
// call of memcmp, even one compiled without them, goes through an interceptor that costs more.
bool same_text(std::string_view text, std::string_view other) {
    return text.size() == other.size() && std::ranges::mismatch(text, other).in1 == text.end();
}

std::string at_cell(int row, int column) {
    return " at row " + std::to_string(row) + ", column " + std::to_string(column);
}

// The only control bytes the program draws: the arrows of the sliding board's help line. Any
// other, such as the 0 before an extended key, Escape or Enter, is a key echoed raw.
constexpr bool is_drawn_arrow(std::uint8_t glyph) {
    return glyph == 0x10 || glyph == 0x11 || glyph == 0x1E || glyph == 0x1F;
}

constexpr bool on_screen(int row, int column) {
    return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
}

// A byte the program draws, in ink 0-15 on paper 0-7, and only grey on black while the colours
// are switched off.
constexpr bool is_valid(const Cell& cell, bool colours_on) {
    return (cell.glyph >= 0x20 || is_drawn_arrow(cell.glyph)) && cell.ink <= kHighestInk &&
           cell.paper <= kHighestPaper && (colours_on || (cell.ink == kGreyInk && cell.paper == 0));
}

// A row's cells as bytes, glyph, ink and paper in turn, and masks with one value for each.
constexpr std::size_t kRowBytes = sizeof(Cell) * kScreenColumns;
static_assert(sizeof(Cell) == 3, "a cell is its glyph, ink and paper bytes");
static_assert(kRowBytes % sizeof(std::uint64_t) == 0, "a row is read eight bytes at a time");
constexpr std::array<std::uint8_t, kRowBytes> per_cell_byte(std::uint8_t glyph, std::uint8_t ink,
                                                            std::uint8_t paper) {
    std::array<std::uint8_t, kRowBytes> mask{};
    for (std::size_t i = 0; i < kRowBytes; i += sizeof(Cell)) {
        mask[i] = glyph;
        mask[i + 1] = ink;
        mask[i + 2] = paper;
    }
    return mask;
}
// The bits no ink up to 15 and no paper up to 7 has; the colour bytes; grey on black.
constexpr auto kOutOfRange = per_cell_byte(0x00, 0xF0, 0xF8);
constexpr auto kColour = per_cell_byte(0x00, 0xFF, 0xFF);
constexpr auto kGreyOnBlack = per_cell_byte(0x00, kGreyInk, 0x00);

// Eight bytes of a row, or of a mask, from byte `offset` on, as one number.
std::uint64_t eight_bytes(const void* bytes, std::size_t offset) {
    std::uint64_t word = 0;
    std::memcpy(&word, static_cast<const std::byte*>(bytes) + offset, sizeof(word));
    return word;
}

// is_valid for a whole row: the watch reads rows after every key, so the row is read eight bytes
// at a time. A glyph of 0x20 or more has one of its top three bits set; OR-ed together into the
// top bit, they tell the glyphs that are control bytes. Only a row with one of those, such as
// the sliding board's arrows, is then looked at cell by cell.
bool row_is_valid(std::span<const Cell, kScreenColumns> cells, bool colours_on) {
    constexpr std::uint64_t kTopThreeBits = 0xE0E0E0E0E0E0E0E0;
    constexpr std::uint64_t kTopBit = 0x8080808080808080;
    std::uint64_t out_of_range = 0;
    std::uint64_t not_grey = 0;
    std::uint64_t control_bytes = 0;
    for (std::size_t offset = 0; offset < kRowBytes; offset += sizeof(std::uint64_t)) {
        const std::uint64_t word = eight_bytes(cells.data(), offset);
        const std::uint64_t colour = eight_bytes(kColour.data(), offset);
        out_of_range |= word & eight_bytes(kOutOfRange.data(), offset);
        not_grey |= (word ^ eight_bytes(kGreyOnBlack.data(), offset)) & colour;
        const std::uint64_t high = (word | colour) & kTopThreeBits;
        control_bytes |= ~(high | (high << 1U) | (high << 2U)) & kTopBit;
    }
    if (out_of_range != 0 || (!colours_on && not_grey != 0)) {
        return false;
    }
    return control_bytes == 0 ||
           std::ranges::all_of(cells, [colours_on](const Cell& cell) { return is_valid(cell, colours_on); });
}

// The cursor and the current colours at every block; every cell whenever a key is read. A row
// whose cells were all found valid at the key before, with the colours as they were then, is
// still valid wherever a scroll has moved it, so only the other rows are read again.
class ScreenCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        const ScreenBuffer& screen = moment.platform.buffer();
        const Cell pen{' ', static_cast<std::uint8_t>(screen.ink()),
                       static_cast<std::uint8_t>(screen.paper())};
        if (!on_screen(screen.cursor_row(), screen.cursor_column())) {
            return cursor_fault(screen.cursor_row(), screen.cursor_column());
        }
        if (!is_valid(pen, colour_on)) {
            return "the console draws in " + cell_fault(pen, colour_on);
        }
        if (!moment.key_was_read) {
            return {};
        }
        if (colour_on != colours_when_read_) {
            valid_revisions_.reset();
            colours_when_read_ = colour_on;
        }
        std::array<std::uint32_t, kScreenRows> revisions{};
        for (int row = 0; row < kScreenRows; ++row) {
            const std::uint32_t revision = screen.row_revision(row);
            if (!was_valid(revision)) {
                if (std::string fault = row_fault(screen, row); !fault.empty()) {
                    return fault;
                }
            }
            revisions[static_cast<std::size_t>(row)] = revision;
        }
        valid_revisions_ = revisions;
        return {};
    }

private:
    // A loop without an early end, which the compiler vectorises: it runs for every row at every key.
    [[nodiscard]] bool was_valid(std::uint32_t revision) const {
        if (!valid_revisions_) {
            return false;
        }
        bool found = false;
        for (const std::uint32_t valid : *valid_revisions_) {
            found |= valid == revision;
        }
        return found;
    }

    static std::string row_fault(const ScreenBuffer& screen, int row) {
        const auto cells = screen.row_cells(row);
        if (row_is_valid(cells, colour_on)) {
            return {};
        }
        const auto invalid =
            std::ranges::find_if(cells, [](const Cell& cell) { return !is_valid(cell, colour_on); });
        return "the cell" + at_cell(row, static_cast<int>(invalid - cells.begin())) + " holds " +
               cell_fault(*invalid, colour_on);
    }

    // The revisions of the rows all found valid at the last key read.
    std::optional<std::array<std::uint32_t, kScreenRows>> valid_revisions_;
    bool colours_when_read_ = true;
};

// Each place holds its own digit or 'x'; a digit turns into 'x' once, one choice at a time,
// and never comes back.
class ProgressCheck final : public StateCheck {
public:
    std::string check(const Moment& /*moment*/) override {
        if (earlier_ && same_text(progress, *earlier_)) {
            return {};
        }
        if (progress.size() != kProblemCount) {
            return "the record \"" + progress + "\" does not have five places";
        }
        for (std::size_t i = 0; i < kProblemCount; ++i) {
            const char own_digit = static_cast<char>('1' + i);
            if (progress[i] != own_digit && progress[i] != 'x') {
                return "the record \"" + progress + "\" holds a stranger in place " + std::to_string(i + 1);
            }
        }
        if (earlier_) {
            int changed = 0;
            for (std::size_t i = 0; i < kProblemCount; ++i) {
                if ((*earlier_)[i] == 'x' && progress[i] != 'x') {
                    return "the record went back from \"" + *earlier_ + "\" to \"" + progress + "\"";
                }
                changed += (*earlier_)[i] != progress[i] ? 1 : 0;
            }
            if (changed > 1) {
                return "the record jumped from \"" + *earlier_ + "\" to \"" + progress + "\"";
            }
        }
        earlier_ = progress;
        return {};
    }

private:
    std::optional<std::string> earlier_;
};

// Tones in the speaker's range in the order of time, and none once the sound has been switched off.
class SpeakerCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        const std::vector<SpeakerEvent>& log = moment.platform.speaker_log();
        for (; seen_ < log.size(); ++seen_) {
            const SpeakerEvent& event = log[seen_];
            if (std::string fault = tone_fault(event.hz); !fault.empty()) {
                return fault;
            }
            if (event.time_ms < last_time_ms_ || event.time_ms > moment.platform.now_ms()) {
                return "a speaker event stands at " + std::to_string(event.time_ms) +
                       " ms, out of time order";
            }
            if (event.hz != 0 && !sound_was_on_ && !sound_on) {
                return "a tone of " + std::to_string(event.hz) + " Hz with the sound off";
            }
            last_time_ms_ = event.time_ms;
        }
        sound_was_on_ = sound_on;
        return {};
    }

private:
    std::size_t seen_ = 0;
    std::int64_t last_time_ms_ = 0;
    bool sound_was_on_ = true;
};

// No tone is left sounding while the program waits for a key: the block before a key was
// read is the key read itself.
class SilentKeyReadCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        if (moment.key_was_read && hz_at_last_block_ != 0) {
            return "a key was awaited with " + std::to_string(hz_at_last_block_) + " Hz sounding";
        }
        hz_at_last_block_ = moment.platform.sounding_hz();
        return {};
    }

private:
    int hz_at_last_block_ = 0;
};

// The clock never goes back, and the program never waits on for ten minutes without reading a
// key: its longest stretch, a typed page, takes well under a minute.
class ClockCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        const std::int64_t now_ms = moment.platform.now_ms();
        if (now_ms < last_ms_) {
            return "the clock went back from " + std::to_string(last_ms_) + " to " + std::to_string(now_ms) +
                   " ms";
        }
        last_ms_ = now_ms;
        if (moment.key_was_read) {
            last_key_ms_ = now_ms;
        }
        if (now_ms - last_key_ms_ > kLongestWaitMs) {
            return "the program has waited " + std::to_string(now_ms - last_key_ms_) +
                   " ms without reading a key";
        }
        return {};
    }

private:
    static constexpr std::int64_t kLongestWaitMs = 10LL * 60 * 1000;

    std::int64_t last_ms_ = 0;
    std::int64_t last_key_ms_ = 0;
};

// Whenever the menu waits for its digit, it lists exactly the problems the record has not marked.
class MenuCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        const ScreenBuffer& screen = moment.platform.buffer();
        const std::string_view prompt = prompt_.get().prompt;
        if (!moment.key_was_read || screen.cursor_row() != kScreenRows - 1 ||
            screen.cursor_column() != static_cast<int>(prompt.size()) ||
            !row_reads(screen, kScreenRows - 1, prompt) || progress.size() != kProblemCount) {
            return {};
        }
        if (!same_text(progress, expected_for_) || expected_in_ != active_language()) {
            expected_ = expected_rows();
            expected_for_ = progress;
            expected_in_ = active_language();
        }
        const std::vector<std::string>& expected = expected_;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const int row = static_cast<int>(i);
            if (!row_reads(screen, row, expected[i])) {
                return "the menu shows \"" + moment.platform.row(row) + "\" on row " + std::to_string(row) +
                       " where \"" + expected[i] + "\" belongs, with the record \"" + progress + "\"";
            }
        }
        return {};
    }

private:
    static constexpr std::string_view kPrompt = pt("QUE QUERES? ");

    struct Prompt {
        std::string_view prompt;
        static Prompt in_active_language() { return {tr(kPrompt)}; }
    };
    ShownTexts<Prompt> prompt_;

    // The menu's rows for the record `expected_for_` in the language `expected_in_`, made again
    // only when either changes.
    std::vector<std::string> expected_;
    std::string expected_for_;
    std::string_view expected_in_;

    static std::vector<std::string> expected_rows() {
        static constexpr std::array<std::string_view, kProblemCount> kLines{
            pt("  1 - Travessia"), pt("  2 - Divisao"), pt("  3 - Conflito"), pt("  4 - Hanoi"),
            pt("  5 - Transporte")};
        std::vector<std::string> listed;
        for (std::size_t i = 0; i < kProblemCount; ++i) {
            if (progress[i] != 'x') {
                listed.emplace_back(tr(kLines[i]));
            }
        }
        std::vector<std::string> rows(static_cast<std::size_t>(kScreenRows) - 6 - listed.size());
        rows.emplace_back(tr(" PROBLEMAS DISPONIVEIS:"));
        rows.emplace_back();
        rows.insert(rows.end(), listed.begin(), listed.end());
        rows.emplace_back(tr("  6 - Armadilha"));
        rows.emplace_back(tr("  0 - abandonar"));
        rows.emplace_back();
        rows.emplace_back(tr(kPrompt));
        return rows;
    }
};

}  // namespace

std::string cursor_fault(int row, int column) {
    if (on_screen(row, column)) {
        return {};
    }
    return "the cursor is off the screen" + at_cell(row, column);
}

std::string cell_fault(const Cell& cell, bool colours_on) {
    if (is_valid(cell, colours_on)) {
        return {};
    }
    if (cell.glyph < 0x20 && !is_drawn_arrow(cell.glyph)) {
        std::array<char, 5> code{};
        std::snprintf(code.data(), code.size(), "0x%02X", cell.glyph);
        return "the control byte " + std::string(code.data());
    }
    const bool in_range = cell.ink <= kHighestInk && cell.paper <= kHighestPaper;
    return "ink " + std::to_string(cell.ink) + " on paper " + std::to_string(cell.paper) +
           (in_range ? " with the colours off" : ", out of range");
}

std::string tone_fault(int hz) {
    if (hz == 0 || (hz >= Speaker::kLowestAudibleHz && hz <= Speaker::kHighestHz)) {
        return {};
    }
    return "the speaker was started at " + std::to_string(hz) + " Hz";
}

std::unique_ptr<StateCheck> make_screen_check() { return std::make_unique<ScreenCheck>(); }
std::unique_ptr<StateCheck> make_progress_check() { return std::make_unique<ProgressCheck>(); }
std::unique_ptr<StateCheck> make_speaker_check() { return std::make_unique<SpeakerCheck>(); }
std::unique_ptr<StateCheck> make_silent_key_read_check() { return std::make_unique<SilentKeyReadCheck>(); }
std::unique_ptr<StateCheck> make_clock_check() { return std::make_unique<ClockCheck>(); }
std::unique_ptr<StateCheck> make_menu_check() { return std::make_unique<MenuCheck>(); }

}  // namespace crendox
