/*
 * Turns a series of screens into asciicast lines by writing what differs from the screen before.
 * The constructor writes the header line; capture() holds a screen back until one with another
 * time arrives, then hands the held one to write_frame(). That compares it with shown_, gathers
 * the changed cells into runs and emits the escape sequences and glyphs as one event. terminal_
 * follows the cursor and colours the written bytes leave behind, so that sequences changing
 * nothing are left out. finish() has to follow the last capture(), or the held screen is lost.
 */
#include "cast.h"

#include <array>
#include <cstdio>

#include "frontends/common/cp437.h"
#include "frontends/common/terminal_colours.h"

namespace crendox {

namespace {

// Rewriting a few unchanged cells is shorter than the cursor move that would skip them.
constexpr int kLongestRewrittenGap = 4;

// Built on the first call and kept, so painting a cell costs a table look-up instead of a
// conversion. The explicit length of 1 lets byte 0 through as a glyph like the others.
const std::array<std::string, 256>& utf8_of_glyphs() {
    static const std::array<std::string, 256> glyphs = [] {
        std::array<std::string, 256> table;
        for (std::size_t byte = 0; byte < table.size(); ++byte) {
            const char glyph = static_cast<char>(byte);
            table[byte] = cp437_to_utf8(std::string_view(&glyph, 1));
        }
        return table;
    }();
    return glyphs;
}

// The SGR numbers of a DOS colour as ink (30-37, 90-97) and as paper (40-47), on 16 colours.
int ink_sgr(int dos_colour) {
    // An ansi of 3 gives 30 + 3 = 33, and an ansi of 9 gives 90 + 9 - 8 = 91.
    const int ansi = terminal_colour(dos_colour, 16).ansi;
    return ansi < 8 ? 30 + ansi : 90 + ansi - 8;
}

int paper_sgr(int dos_colour) { return 40 + terminal_colour(dos_colour, 16).ansi; }

bool blank(std::uint8_t glyph) {
    const char32_t shown = cp437_glyph(glyph);
    return shown == U' ' || shown == U'\u00A0';
}

// A blank shows its paper only, so a change of its ink or between blank glyphs is not seen.
bool look_alike(const Cell& one, const Cell& other) {
    return one == other || (one.paper == other.paper && blank(one.glyph) && blank(other.glyph));
}

}  // namespace

Cast::Cast(std::ostream& out, std::string_view title) : out_(out) {
    out_ << R"({"version": 2, "width": )" << kScreenColumns << R"(, "height": )" << kScreenRows
         << R"(, "title": ")" << json_escaped(title) << "\"}\n";
}

void Cast::capture(const ScreenBuffer& screen, std::int64_t now_ms) {
    // A held screen with the same time is simply replaced below.
    if (held_ && held_->ms != now_ms) {
        write_frame(*held_);
    }
    held_ = Frame{screen, now_ms};
}

void Cast::finish() {
    if (held_) {
        write_frame(*held_);
        // Emptied so that a second call writes nothing.
        held_.reset();
    }
}

void Cast::write_frame(const Frame& frame) {
    const ScreenBuffer& screen = frame.screen;
    std::string data;
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            if (!changed(screen, row, column)) {
                continue;
            }
            int last = column;
            // The run may reach over unchanged cells: with the last change in column 10, one in
            // column 14 still joins it, while one in column 15 starts a run of its own.
            for (int next = column + 1; next < kScreenColumns && next - last <= kLongestRewrittenGap;
                 ++next) {
                if (changed(screen, row, next)) {
                    last = next;
                }
            }
            paint_run(data, screen, row, column, last);
            // The loop's own increment then goes on just after the run.
            column = last;
        }
    }
    // A frame that changes no visible cell still gets an event when the cursor has moved; with
    // neither, nothing is written.
    if (!data.empty() || terminal_.row != screen.cursor_row() || terminal_.column != screen.cursor_column()) {
        move_to(data, screen.cursor_row(), screen.cursor_column());
        out_ << '[' << cast_seconds(frame.ms) << R"(, "o", ")" << json_escaped(data) << "\"]\n";
    }
    shown_ = screen;
    painted_ = true;
}

// Before the first frame is painted nothing is known of the viewer's screen, so each cell counts
// as changed.
bool Cast::changed(const ScreenBuffer& screen, int row, int column) const {
    return !painted_ || !look_alike(screen.cell(row, column), shown_.cell(row, column));
}

void Cast::paint_run(std::string& data, const ScreenBuffer& screen, int row, int first, int last) {
    move_to(data, row, first);
    for (int column = first; column <= last; ++column) {
        const Cell& cell = screen.cell(row, column);
        use_colours(data, cell);
        data += utf8_of_glyphs()[cell.glyph];
    }
    // A write into the last column leaves terminals in different states of their pending wrap.
    terminal_.column = last + 1 < kScreenColumns ? last + 1 : -1;
}

void Cast::move_to(std::string& data, int row, int column) {
    if (terminal_.row == row && terminal_.column == column) {
        return;
    }
    // Terminal positions count from 1, so row 0, column 0 becomes ESC[1;1H.
    data += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
    terminal_.row = row;
    terminal_.column = column;
}

void Cast::use_colours(std::string& data, const Cell& cell) {
    std::string codes;
    // A blank leaves the ink alone, and terminal_.ink keeps its old value, so the next visible
    // glyph still compares with what the terminal really has.
    if (terminal_.ink != cell.ink && !blank(cell.glyph)) {
        codes = std::to_string(ink_sgr(cell.ink));
        terminal_.ink = cell.ink;
    }
    if (terminal_.paper != cell.paper) {
        // Both changes share one sequence: ink 31 with paper 44 becomes ESC[31;44m.
        codes += (codes.empty() ? "" : ";") + std::to_string(paper_sgr(cell.paper));
        terminal_.paper = cell.paper;
    }
    if (!codes.empty()) {
        data += "\x1b[" + codes + 'm';
    }
}

std::string cast_seconds(std::int64_t ms) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%lld.%03lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    return text.data();
}

std::string json_escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // bytes without this cast.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            escaped += '\\';
            escaped += ch;
        } else if (byte < 0x20 || byte == 0x7F) {
            std::array<char, 8> code{};
            std::snprintf(code.data(), code.size(), "\\u%04x", byte);
            escaped += code.data();
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

}  // namespace crendox
