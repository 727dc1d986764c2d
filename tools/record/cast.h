// The screen as an asciicast recording, for crendox-record --cast.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/screen_buffer.h"

namespace crendox {

// An asciicast v2 recording of the 80 x 25 screen: one output event per frame, a frame being
// the screen at a blocking point where it changed, stamped with the program's virtual time.
// An event writes only the cells that changed (cursor moves, SGR colours as the terminal front
// end maps them, the code page 437 glyphs as UTF-8) and then places the cursor.
class Cast {
public:
    explicit Cast(std::ostream& out, std::string_view title = "crendox");

    // The screen as the program is about to block at `now_ms`. Of several screens at the same
    // millisecond only the last is written: the others were never on show.
    void capture(const ScreenBuffer& screen, std::int64_t now_ms);
    // Writes the frame still held back; call once when the run is over.
    void finish();

private:
    struct Frame {
        ScreenBuffer screen;
        std::int64_t ms = 0;
    };
    // What the viewer's terminal holds after the events written so far; -1 is not yet known.
    struct Terminal {
        int row = -1;
        int column = -1;
        int ink = -1;
        int paper = -1;
    };

    void write_frame(const Frame& frame);
    [[nodiscard]] bool changed(const ScreenBuffer& screen, int row, int column) const;
    void paint_run(std::string& data, const ScreenBuffer& screen, int row, int first, int last);
    void move_to(std::string& data, int row, int column);
    void use_colours(std::string& data, const Cell& cell);

    std::ostream& out_;
    std::optional<Frame> held_;
    ScreenBuffer shown_;
    bool painted_ = false;
    Terminal terminal_;
};

// A millisecond count as seconds with three decimals, exactly: 1234 as "1.234".
[[nodiscard]] std::string cast_seconds(std::int64_t ms);
// The text as the body of a JSON string: quotes, backslashes and control bytes escaped.
[[nodiscard]] std::string json_escaped(std::string_view text);

}  // namespace crendox
