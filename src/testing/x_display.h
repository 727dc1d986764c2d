// A player at an X display, for the window's run tests and the bench's window figures: finds the
// program's window, types into it, reads its pixels, closes it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/vga/palette.h"

namespace crendox {

// Xlib stays in here.
class XDisplay {
public:
    explicit XDisplay(const std::string& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    [[nodiscard]] bool open() const { return x_ != nullptr; }

    // Waits until the top-level window of process `pid` is on the screen.
    bool find_window(pid_t pid, std::chrono::steady_clock::duration timeout);
    [[nodiscard]] std::pair<int, int> window_size() const;
    // Letters, digits, space and Enter, each pressed and released as a keyboard would.
    void type(std::string_view keys) const;
    // One key by its X name, such as "Scroll_Lock" or "Pause".
    void press_key(const std::string& name) const;
    // One key by its X name pressed while the left Alt is held down.
    void press_key_with_alt(const std::string& name) const;
    // The window's pixels from its top left, row by row; empty when they cannot be read.
    [[nodiscard]] std::vector<Rgba> pixels(int width, int height) const;
    void close_window() const;

private:
    void press(unsigned long symbol, bool shifted) const;
    void send_key(unsigned long symbol, unsigned int state, bool pressed) const;

    void* x_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace crendox
