// The terminal front end's platform on ncursesw, for the crendox program's main.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

#include "demo/demo.h"
#include "frontends/common/real_clock.h"
#include "frontends/terminal/curses_keys.h"
#include "platform/platform.h"

struct screen;  // the terminal library's, kept out of this header

namespace crendox {

// The terminal cannot be used: no terminal type known for it, or it is not a terminal at all.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The terminal front end: the 80 x 25 screen in the terminal's top-left corner, the PC keyboard,
// and program time on the real clock. The screen is presented only when the program is about
// to block, so the writes between two key reads or waits are one frame.
class Terminal final : public Screen, public Keyboard, public Clock, public PersonKeys {
public:
    // A wait shorter than this presents the screen only if the last frame is this old.
    static constexpr std::int64_t kFrameMs = 15;

    Terminal();
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    Terminal(Terminal&&) = delete;
    Terminal& operator=(Terminal&&) = delete;

    std::uint8_t read_byte() override;
    void wait_ms(int ms) override;
    [[nodiscard]] std::int64_t now_ms() const override { return clock_.now_ms(); }
    [[nodiscard]] std::chrono::steady_clock::time_point program_start() const { return clock_.start(); }
    [[nodiscard]] bool key_typed() override;
    void forget_keys() override { keys_.clear(); }

    // Shows the screen as the program left it, at its end.
    void show_last_frame();
    // Program time moves up to now, before the program begins: for a start held back.
    void start_now() { clock_.reanchor(); }

protected:
    void before_change() override;

private:
    struct Look;

    // Shows the screen as the program left it; waits while the terminal is too small for it.
    void present();
    void start_colours();
    [[nodiscard]] Look look_of(const Cell& cell);
    [[nodiscard]] bool serve_signals_in_wait();
    void follow_resize();
    void show_size_request();
    void wait_for_keys();
    void take_typed_keys();
    void draw_frame();
    void draw_changed_rows();

    RealClock clock_;
    ::screen* terminal_ = nullptr;
    std::deque<std::uint8_t> keys_;
    std::vector<RuntimeKey> modified_keys_;
    std::array<Cell, static_cast<std::size_t>(kScreenRows* kScreenColumns)> shown_{};
    bool shown_valid_ = false;
    bool changed_ = true;
    std::int64_t last_frame_ns_ = 0;
    int colours_ = 0;
    std::array<short, 128> pair_of_{};
    short next_pair_ = 1;
};

}  // namespace crendox
