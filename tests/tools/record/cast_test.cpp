/*
 * Checks the cast writer through the text it produces: the events are parsed back, their JSON
 * escapes undone, and the result is compared with exact escape sequences or replayed. The smaller
 * tests draw on a screen by hand and capture it at chosen milliseconds. The last test records a
 * run of the program, plays the events on a small terminal model and compares cells and cursor
 * with the program's own screens. The parser and the model understand only the forms a cast uses,
 * so a new form of output has to be taught to them as well.
 */
#include "cast.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/cp437.h"
#include "frontends/common/terminal_colours.h"
#include "record.h"

namespace crendox {
namespace {

struct Event {
    // Kept as text, so that the tests compare the digits as written and not a rounded number.
    std::string time;
    std::string data;
};

// Undoes json_escaped as a JSON reader would, for the escapes a cast uses.
std::string json_unescaped(std::string_view body) {
    std::string text;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // The increment inside the condition steps past the backslash, so an escaped quote or
        // backslash reaches the else branch and is added as itself.
        if (body[i] == '\\' && body[++i] == 'u') {
            text += static_cast<char>(std::stoi(std::string(body.substr(i + 1, 4)), nullptr, 16));
            // Leaves i on the last hex digit; the loop's own increment moves past it.
            i += 4;
        } else {
            text += body[i];
        }
    }
    return text;
}

// The header line and the output events of a cast, each of the form [SECONDS, "o", "DATA"].
struct ParsedCast {
    std::string header;
    std::vector<Event> events;
};

ParsedCast parsed(const std::string& cast) {
    ParsedCast result;
    std::istringstream lines(cast);
    std::getline(lines, result.header);
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view kOutput = R"(, "o", ")";
        const std::size_t comma = line.find(kOutput);
        EXPECT_TRUE(line.starts_with('[') && comma != std::string::npos && line.ends_with(R"("])")) << line;
        // In [0.007, "o", "AB"] the comma is at index 6 and the separator is 8 long, so the data
        // starts at 14; the time is the 5 characters after the bracket, and the 2 dropped at the
        // end are the quote and the bracket.
        const std::size_t body = comma + kOutput.size();
        result.events.push_back(
            {line.substr(1, comma - 1), json_unescaped(line.substr(body, line.size() - body - 2))});
    }
    return result;
}

// Captures the screens in turn, at the given milliseconds, and returns the events written.
class CastOfFrames : public ::testing::Test {
protected:
    void capture(std::int64_t ms) { cast_.capture(screen_, ms); }
    std::vector<Event> events() {
        // Until the cast is finished, its last screen could still be replaced by another of the
        // same millisecond, so the text is read only afterwards.
        cast_.finish();
        return parsed(out_.str()).events;
    }

    ScreenBuffer screen_;
    std::ostringstream out_;
    // Must stay below out_: members are built in the order of declaration, and the cast writes its
    // header to the stream on construction.
    Cast cast_{out_};
};

TEST_F(CastOfFrames, BeginsWithTheHeaderOfAn80By25Recording) {
    capture(0);
    (void)events();
    EXPECT_EQ(parsed(out_.str()).header, R"({"version": 2, "width": 80, "height": 25, "title": "crendox"})");
    std::ostringstream titled;
    const Cast quoted(titled, R"(a "b" \ c)");
    EXPECT_EQ(titled.str(), R"({"version": 2, "width": 80, "height": 25, "title": "a \"b\" \\ c"})"
                            "\n");
}

TEST_F(CastOfFrames, PaintsTheWholeScreenFirstThenOnlyWhatChanged) {
    capture(0);
    // The screen takes column then row, the escape sequence row then column, both counted from 1:
    // (5, 3) comes out as 3;5H.
    screen_.move_cursor(5, 3);
    screen_.set_ink(14);
    screen_.set_paper(1);
    screen_.write("t\x88m");
    capture(7);
    screen_.set_ink(7);
    screen_.set_paper(0);
    screen_.move_cursor(1, 10);
    // The first three bytes are control codes to a terminal but glyphs in code page 437, so the
    // cast has to write their Unicode characters. The zero byte below comes out as a blank.
    screen_.write("\x01\x10\x7F\xDB\xC4\xB3");
    screen_.write(std::uint8_t{0});
    screen_.write('!');
    capture(1500);
    const auto cast = events();
    ASSERT_EQ(cast.size(), 3U);
    EXPECT_EQ(cast[0].time, "0.000");
    std::string blank_screen;
    // Every row is addressed on its own. The paper is set once and holds for the rows after it,
    // and no ink is set because blanks do not show one.
    for (int row = 1; row <= kScreenRows; ++row) {
        blank_screen +=
            "\x1b[" + std::to_string(row) + ";1H" + (row == 1 ? "\x1b[40m" : "") + std::string(80, ' ');
    }
    EXPECT_EQ(cast[0].data, blank_screen + "\x1b[1;1H");
    EXPECT_EQ(cast[1].time, "0.007");
    EXPECT_EQ(cast[1].data, "\x1b[3;5H\x1b[93;44mt\u00EAm");
    EXPECT_EQ(cast[2].time, "1.500");
    EXPECT_EQ(cast[2].data, "\x1b[10;1H\x1b[37;40m\u263A\u25BA\u2302\u2588\u2500\u2502 !");
}

TEST_F(CastOfFrames, KeepsOnlyTheLastScreenOfAMillisecondAndSkipsFramesThatShowNoChange) {
    capture(0);
    screen_.write('A');
    capture(20);
    screen_.move_cursor(1, 2);
    screen_.write('B');
    capture(20);
    // Nothing was drawn since 20 ms, so this capture gives no event.
    capture(30);
    screen_.move_cursor(1, 5);
    screen_.set_ink(14);
    screen_.write(' ');  // a blank's new ink is not seen
    // Puts the cursor back where it stood after the B, so that the blank's ink is the only
    // difference at 35 ms.
    screen_.move_cursor(2, 2);
    capture(35);
    screen_.move_cursor(10, 10);
    // A moved cursor counts as a change even when no cell differs.
    capture(40);
    const auto cast = events();
    ASSERT_EQ(cast.size(), 3U);
    EXPECT_EQ(cast[1].time, "0.020");
    // Both letters come in one event, since the second capture at 20 ms replaced the first. The A
    // needs no move: the first paint left the cursor in the top left corner.
    EXPECT_EQ(cast[1].data, "\x1b[37mA\x1b[2;1HB");
    EXPECT_EQ(cast[2].time, "0.040");
    EXPECT_EQ(cast[2].data, "\x1b[10;10H");
}

TEST_F(CastOfFrames, RewritesShortGapsAndMovesOverLongOnes) {
    capture(0);
    screen_.write('X');
    screen_.move_cursor(5, 1);
    screen_.write('Y');
    screen_.move_cursor(15, 1);
    screen_.write('Z');
    capture(1);
    screen_.move_cursor(80, 10);
    screen_.write('!');  // the last column: terminals differ in where the cursor then stands
    capture(2);
    const auto cast = events();
    ASSERT_EQ(cast.size(), 3U);
    // The 3 blanks between X and Y are shorter than a move of 6 bytes, so they are written out;
    // the 9 between Y and Z are longer than the move's 7 bytes.
    EXPECT_EQ(cast[1].data, "\x1b[37mX   Y\x1b[1;15HZ");
    // After the last column the screen's cursor is at the start of row 11, and the cast says so
    // with a move instead of relying on the terminal to wrap.
    EXPECT_EQ(cast[2].data, "\x1b[10;80H!\x1b[11;1H");
}

TEST(CastColours, ShowsDosColoursAsTheTerminalsSgrNumbers) {
    // DOS numbers blue 1 and red 4, SGR the other way round, so 1 becomes 34 and 4 becomes 31.
    // Inks from 8 up are the same colours plus 60: 9 becomes 94.
    constexpr std::array<int, 16> kInkSgr{30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    constexpr std::array<int, 8> kPaperSgr{40, 44, 42, 46, 41, 45, 43, 47};
    for (int ink = 0; ink < 16; ++ink) {
        const int paper = ink % 8 == 0 ? 1 : ink % 8;  // paper 0 would be no change from the blank screen
        // A new screen and cast for each ink, so that both colours differ from what was last
        // written and both numbers must appear.
        ScreenBuffer screen;
        std::ostringstream out;
        Cast cast(out);
        cast.capture(screen, 0);
        screen.set_ink(ink);
        screen.set_paper(paper);
        screen.write('x');
        cast.capture(screen, 1);
        cast.finish();
        const auto events = parsed(out.str()).events;
        ASSERT_EQ(events.size(), 2U);
        EXPECT_EQ(events[1].data, "\x1b[" + std::to_string(kInkSgr.at(static_cast<std::size_t>(ink))) + ";" +
                                      std::to_string(kPaperSgr.at(static_cast<std::size_t>(paper))) + "mx")
            << "ink " << ink << ", paper " << paper;
    }
}

TEST(CastSeconds, WritesMillisecondsAsExactDecimalSeconds) {
    for (const auto& [ms, text] :
         std::vector<std::pair<std::int64_t, std::string>>{{0, "0.000"},
                                                           {7, "0.007"},
                                                           {999, "0.999"},
                                                           {1000, "1.000"},
                                                           {61234, "61.234"},
                                                           {14400000, "14400.000"}}) {
        EXPECT_EQ(cast_seconds(ms), text);
    }
}

// A terminal of 80 x 25 cells that knows the cursor moves and colours a cast uses.
class ViewerTerminal {
public:
    struct Look {
        char32_t glyph = U' ';
        // -1 means that no colour has been set yet. The ink can stay so through the first paint,
        // which consists of blanks.
        int ink = -1;
        int paper = -1;
        bool operator==(const Look&) const = default;
    };

    void play(std::string_view data) {
        for (std::size_t i = 0; i < data.size();) {
            if (data[i] == '\x1b') {
                // Parameters hold only digits and semicolons, so the first H or m ends the
                // sequence. In ESC[3;5H the end is at 5, and the 3 characters from index 2 are the
                // parameters.
                const std::size_t end = data.find_first_of("Hm", i);
                control(data.substr(i + 2, end - i - 2), data[end]);
                i = end + 1;
            } else {
                put(decode_utf8(data, i));
            }
        }
    }

    [[nodiscard]] Look at(int row, int column) const {
        return cells_.at((static_cast<std::size_t>(row) * kScreenColumns) + static_cast<std::size_t>(column));
    }
    [[nodiscard]] int row() const { return row_; }
    [[nodiscard]] int column() const { return column_; }

private:
    static char32_t decode_utf8(std::string_view data, std::size_t& i) {
        const auto lead = static_cast<unsigned char>(data[i++]);
        // The lead byte tells how many bytes follow, and three in all are enough for the code
        // page's glyphs. For C3 AA, 3 shifted left by 6 bits plus 2A gives EA, the ê.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
        char32_t code = extra == 0 ? lead : lead & (extra == 1 ? 0x1FU : 0x0FU);
        for (int k = 0; k < extra; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(data[i++]) & 0x3FU);
        }
        return code;
    }

    void control(std::string_view parameters, char final_byte) {
        std::vector<int> numbers;
        std::istringstream in{std::string(parameters)};
        for (std::string number; std::getline(in, number, ';');) {
            numbers.push_back(std::stoi(number));
        }
        if (final_byte == 'H') {
            // Positions count from 1 in the sequence and from 0 here.
            row_ = numbers.at(0) - 1;
            column_ = numbers.at(1) - 1;
            return;
        }
        for (const int n : numbers) {
            if (n >= 30 && n <= 37) {
                ink_ = n - 30;
            } else if (n >= 90 && n <= 97) {
                // The bright inks follow the eight plain ones: 93 becomes 11. These are ANSI
                // numbers, the order look_of also uses, not DOS ones.
                ink_ = n - 90 + 8;
            } else if (n >= 40 && n <= 47) {
                paper_ = n - 40;
            }
        }
    }

    void put(char32_t glyph) {
        cells_.at((static_cast<std::size_t>(row_) * kScreenColumns) + static_cast<std::size_t>(column_)) = {
            glyph, ink_, paper_};
        // Stays in the last column instead of wrapping; the cast sends a move after a glyph there.
        column_ = std::min(column_ + 1, kScreenColumns - 1);
    }

    std::array<Look, static_cast<std::size_t>(kScreenRows* kScreenColumns)> cells_{};
    int row_ = 0;
    int column_ = 0;
    int ink_ = -1;
    int paper_ = -1;
};

// How the terminal front end shows a cell on 16 colours.
ViewerTerminal::Look look_of(const Cell& cell) {
    return {cp437_glyph(cell.glyph), terminal_colour(cell.ink, 16).ansi,
            terminal_colour(cell.paper, 16).ansi};
}

// A blank shows its paper only.
ViewerTerminal::Look seen(ViewerTerminal::Look look) {
    // The no-break space looks the same as a blank. The ink is dropped because the cast does not
    // report a change in a blank's ink, so comparing it would fail on screens that look alike.
    if (look.glyph == U'\u00A0' || look.glyph == U' ') {
        return {U' ', -1, look.paper};
    }
    return look;
}

// The title sequence and a solved Conflito, played back: at every millisecond where the program
// blocked, the terminal fed the events up to that time shows the program's last screen of it.
TEST(CastOfARun, ShowsEveryScreenAtItsVirtualTime) {
    std::ostringstream out;
    Cast cast(out);
    std::map<std::int64_t, ScreenBuffer> last_screen_at;
    const Recording recording =
        record_program("SS 3 313131424242 ", [&](const ScreenBuffer& screen, std::int64_t ms) {
            cast.capture(screen, ms);
            // The program can block more than once in a millisecond; assigning keeps the last
            // screen, as the cast does.
            last_screen_at.insert_or_assign(ms, screen);
        });
    cast.finish();
    const auto events = parsed(out.str()).events;
    // Stops the test here if there are too few events, as back() below needs at least one.
    ASSERT_GT(events.size(), 100U);
    EXPECT_EQ(events.back().time, cast_seconds(recording.end_ms));

    ViewerTerminal terminal;
    std::size_t next = 0;
    for (const auto& [ms, screen] : last_screen_at) {
        // Plays nothing when the screen did not visibly change at this time; the terminal must
        // then still match.
        for (; next < events.size() && events[next].time == cast_seconds(ms); ++next) {
            terminal.play(events[next].data);
        }
        ASSERT_TRUE(next == events.size() || std::stod(events[next].time) * 1000 > static_cast<double>(ms))
            << "an event at " << events[next].time << " s, when the program did not block";
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < kScreenColumns; ++column) {
                ASSERT_EQ(seen(terminal.at(row, column)), seen(look_of(screen.cell(row, column))))
                    << "at " << ms << " ms, row " << row << ", column " << column;
            }
        }
        ASSERT_EQ(terminal.row(), screen.cursor_row()) << ms << " ms";
        ASSERT_EQ(terminal.column(), screen.cursor_column()) << ms << " ms";
    }
    // Fails if events are left over after the last recorded screen.
    EXPECT_EQ(next, events.size());
}

}  // namespace
}  // namespace crendox
