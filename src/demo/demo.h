// The demo: the program plays itself, as a visitor at the showcase would watch it, through the
// same keyboard and clock interfaces a person's keys come through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/platform.h"

namespace crendox {

// A front end's keyboard as the demo watches it: a person's key ends the demo.
class PersonKeys {
public:
    virtual ~PersonKeys() = default;
    // True once a person has typed a key; takes in what is typed without blocking.
    [[nodiscard]] virtual bool key_typed() = 0;
    // Drops every key typed so far, so the one that ended the demo answers nothing.
    virtual void forget_keys() = 0;

protected:
    PersonKeys() = default;
};

// Thrown at the demo's next wait or key once a person has typed.
struct DemoHandedOver : std::runtime_error {
    DemoHandedOver() : std::runtime_error("a person took over from the demo") {}
};

// A key of the demo and how long the demo lets the program wait for it.
struct DemoKey {
    std::uint8_t byte = 0;
    int pause_ms = 0;
};

inline constexpr int kDemoKeyPauseMs = 400;
// Before a menu choice, a new page's first answer and the key that ends a pause: time to read.
inline constexpr int kDemoReadingPauseMs = 1500;

// The whole showcase: yes to sound and colour, the title, the five problems in menu order each
// along its shortest known solution, and the closing page.
[[nodiscard]] std::vector<DemoKey> demo_keys();

// The demo's keyboard and clock, over a front end's clock: each key of demo_keys() comes after
// its pause, and every wait looks at the person's keys at least every kWatchMs.
class DemoPlayer final : public Keyboard, public Clock {
public:
    static constexpr int kWatchMs = 40;

    // `hand_over` is called once a person has typed; it must not return to the demo.
    DemoPlayer(Clock& clock, PersonKeys& person, std::function<void()> hand_over);

    std::uint8_t read_byte() override;
    void wait_ms(int ms) override;
    [[nodiscard]] std::int64_t now_ms() const override { return clock_.now_ms(); }

private:
    Clock& clock_;
    PersonKeys& person_;
    std::function<void()> hand_over_;
    std::vector<DemoKey> keys_ = demo_keys();
    std::size_t next_ = 0;
};

// Plays the demo on the screen, speaker and clock of `platform`, again after each closing page
// while `loop`, until `hand_over` is called.
void play_demo(Platform& platform, PersonKeys& person, bool loop, const std::function<void()>& hand_over);

// Silences the speaker and clears the screen in its plain colours, as the program finds them at
// its start: a tone cut short would sound on, and the last page's colours would tint the first.
void clear_for_a_fresh_start(Platform& platform);

// Plays the demo on `platform`, whose keyboard is the person's, until it ends (false) or until a
// person types (true): then the screen is cleared for them and their keys are forgotten.
[[nodiscard]] bool demo_taken_over(Platform& platform, PersonKeys& person, bool loop);

// The demo on `platform`, whose keyboard is the person's: a key typed during it starts the
// program afresh for that person, at the opening page. Returns the program's exit status.
int run_demo(Platform& platform, PersonKeys& person, bool loop);

}  // namespace crendox
