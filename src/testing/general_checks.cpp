#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "shell/program.h"
#include "testing/checks.h"
#include "testing/screen_reading.h"

namespace crendox {

namespace {

constexpr int kHighestInk = 15;
constexpr int kHighestPaper = 7;
constexpr int kGreyInk = 7;
constexpr std::size_t kProblemCount = 5;

std::string at_cell(int row, int column) {
    return " at row " + std::to_string(row) + ", column " + std::to_string(column);
}

// The cursor on the screen and every colour in range: ink 0-15 on paper 0-7, and only grey on
// black while the colours are switched off.
class ScreenCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        const ScreenBuffer& screen = moment.platform.buffer();
        if (screen.cursor_row() < 0 || screen.cursor_row() >= kScreenRows || screen.cursor_column() < 0 ||
            screen.cursor_column() >= kScreenColumns) {
            return "the cursor is off the screen" + at_cell(screen.cursor_row(), screen.cursor_column());
        }
        const Cell current{' ', static_cast<std::uint8_t>(screen.ink()),
                           static_cast<std::uint8_t>(screen.paper())};
        if (screen.ink() < 0 || screen.ink() > kHighestInk || screen.paper() < 0 ||
            screen.paper() > kHighestPaper || !allowed(current)) {
            return switch_note() + "the console draws in " + colours_of(current);
        }
        if (!moment.key_was_read || keys_read_++ % kKeysPerScan != 0) {
            return {};
        }
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < kScreenColumns; ++column) {
                const Cell& cell = screen.cell(row, column);
                if (cell.ink > kHighestInk || cell.paper > kHighestPaper || !allowed(cell)) {
                    return switch_note() + "a cell has " + colours_of(cell) + at_cell(row, column);
                }
            }
        }
        return {};
    }

private:
    static bool allowed(const Cell& cell) { return colour_on || (cell.ink == kGreyInk && cell.paper == 0); }

    static std::string switch_note() { return colour_on ? "" : "with the colours off, "; }

    static std::string colours_of(const Cell& cell) {
        return "ink " + std::to_string(cell.ink) + " on paper " + std::to_string(cell.paper);
    }

    // A colour out of place stays on the screen, so looking at every fourth key finds it in time
    // at a quarter of the cost.
    static constexpr int kKeysPerScan = 4;

    int keys_read_ = 0;
};

// Each place holds its own digit or 'x'; a digit turns into 'x' once, one choice at a time,
// and never comes back.
class ProgressCheck final : public StateCheck {
public:
    std::string check(const Moment& /*moment*/) override {
        if (earlier_ && progress == *earlier_) {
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

// Tones of 19 to 65,535 Hz in the order of time, and none once the sound has been switched off.
class SpeakerCheck final : public StateCheck {
public:
    std::string check(const Moment& moment) override {
        const std::vector<SpeakerEvent>& log = moment.platform.speaker_log();
        for (; seen_ < log.size(); ++seen_) {
            const SpeakerEvent& event = log[seen_];
            if (event.hz != 0 && (event.hz < Speaker::kLowestAudibleHz || event.hz > Speaker::kHighestHz)) {
                return "the speaker was started at " + std::to_string(event.hz) + " Hz";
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
        if (!moment.key_was_read || screen.cursor_row() != kScreenRows - 1 ||
            screen.cursor_column() != static_cast<int>(kPrompt.size()) ||
            !row_reads(screen, kScreenRows - 1, kPrompt) || progress.size() != kProblemCount) {
            return {};
        }
        const std::vector<std::string> expected = expected_rows();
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
    static constexpr std::string_view kPrompt = "QUE QUERES? ";

    static std::vector<std::string> expected_rows() {
        static constexpr std::array<std::string_view, kProblemCount> kLines{
            "  1 - Travessia", "  2 - Divisao", "  3 - Conflito", "  4 - Hanoi", "  5 - Transporte"};
        std::vector<std::string> listed;
        for (std::size_t i = 0; i < kProblemCount; ++i) {
            if (progress[i] != 'x') {
                listed.emplace_back(kLines[i]);
            }
        }
        std::vector<std::string> rows(static_cast<std::size_t>(kScreenRows) - 6 - listed.size());
        rows.emplace_back(" PROBLEMAS DISPONIVEIS:");
        rows.emplace_back();
        rows.insert(rows.end(), listed.begin(), listed.end());
        rows.insert(rows.end(), {"  6 - Armadilha", "  0 - abandonar", "", "QUE QUERES?"});
        return rows;
    }
};

}  // namespace

std::unique_ptr<StateCheck> make_screen_check() { return std::make_unique<ScreenCheck>(); }
std::unique_ptr<StateCheck> make_progress_check() { return std::make_unique<ProgressCheck>(); }
std::unique_ptr<StateCheck> make_speaker_check() { return std::make_unique<SpeakerCheck>(); }
std::unique_ptr<StateCheck> make_silent_key_read_check() { return std::make_unique<SilentKeyReadCheck>(); }
std::unique_ptr<StateCheck> make_clock_check() { return std::make_unique<ClockCheck>(); }
std::unique_ptr<StateCheck> make_menu_check() { return std::make_unique<MenuCheck>(); }

}  // namespace crendox
