// The four interfaces the game reaches the machine through, which every front end and the scripted
// platform implement.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/screen_buffer.h"

namespace crendox {

// Thrown at the next key read or screen write once the player has pressed the break key.
struct BreakRequested : std::runtime_error {
    BreakRequested() : std::runtime_error("break key pressed") {}
};

// The text console. Its model is the shared ScreenBuffer; a front end overrides the hook to
// throw BreakRequested and presents the buffer when the program is about to block.
class Screen {
public:
    virtual ~Screen() = default;

    void move_cursor(int column1, int row1);
    void write(std::uint8_t glyph);
    void write(std::string_view text);
    void line_break();
    void clear();
    void set_ink(int ink);
    void set_paper(int paper);

    [[nodiscard]] const ScreenBuffer& buffer() const { return buffer_; }

protected:
    Screen() = default;
    // Called before every change to the screen.
    virtual void before_change() {}

private:
    ScreenBuffer buffer_;
};

// A blocking keyboard: an extended key arrives as 0, then its PC scan code on the next read.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual std::uint8_t read_byte() = 0;

protected:
    Keyboard() = default;
};

// The PC speaker. The rule that a request of 18 Hz or less leaves the speaker as it was
// lives here, so no front end has to repeat it.
class Speaker {
public:
    static constexpr int kLowestAudibleHz = 19;
    static constexpr int kHighestHz = 65535;

    virtual ~Speaker() = default;
    void start(int hz);
    void stop();
    // The player switched the sound off for the rest of the run: nothing more will sound, so a
    // front end may let its audio device go.
    virtual void switch_off() {}

protected:
    Speaker() = default;
    virtual void sound(int hz) = 0;
    virtual void silence() = 0;
};

// Program time in whole milliseconds; waits advance it by exactly their length.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void wait_ms(int ms) = 0;
    [[nodiscard]] virtual std::int64_t now_ms() const = 0;

protected:
    Clock() = default;
};

// The four interfaces a front end provides to the game.
struct Platform {
    Screen& screen;
    Keyboard& keyboard;
    Speaker& speaker;
    Clock& clock;
};

}  // namespace crendox
