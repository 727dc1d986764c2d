#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen_buffer.h"
#include "testing/scripted_platform.h"

// Small readers of the screen for the rules that state_checks() lists.
namespace crendox {

// The glyphs of `length` cells of a row from `column` (cells past the right edge are left out).
[[nodiscard]] std::string text_at(const ScreenBuffer& screen, int row, int column, int length);

// The row holds `text` from `column` on.
[[nodiscard]] bool reads_at(const ScreenBuffer& screen, int row, int column, std::string_view text);

// The row holds `text` from column 0 and blanks after it.
[[nodiscard]] bool row_reads(const ScreenBuffer& screen, int row, std::string_view text);

// The whole number written at (row, column), or nothing when no digit stands there.
[[nodiscard]] std::optional<int> number_at(const ScreenBuffer& screen, int row, int column);

// A key read shows up at the next block as a key gone from the script: the rules that read the
// whole screen look at it once per key, as the player saw it while the key was awaited.
class OncePerKey {
public:
    bool key_read_since_last_time(const ScriptedPlatform& platform) {
        const bool read = !keys_left_ || platform.keys_left() != *keys_left_;
        keys_left_ = platform.keys_left();
        return read;
    }

private:
    std::optional<std::size_t> keys_left_;
};

}  // namespace crendox
