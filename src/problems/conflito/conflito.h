// The animal queue problem (Conflito), for the menu and its tests.
#pragma once

#include <array>
#include <cstddef>

namespace crendox {

// The kinds of animal, numbered as the player types them and as the queue holds them:
// 1 dog, 2 cat, 3 bird, 4 worm. Each kind eats, or is eaten by, the kinds next to it.
inline constexpr int kKinds = 4;
inline constexpr int kAnimalsPerKind = 3;
inline constexpr int kQueueSpaces = kKinds * kAnimalsPerKind;

// One call's worth of the animal queue. The arrays are reached through the accessors with
// kinds 1 to 4 and queue places 1 to 12.
struct ConflitoState {
    bool can_place = false;  // the kind just chosen still has animals in stock
    bool failed = true;      // the attempt is lost; true at the start so that one is set up
    int chosen_kind = 1;
    std::array<int, kKinds> stock_column{5, 13, 22, 34};
    std::array<int, kKinds> stock{kAnimalsPerKind, kAnimalsPerKind, kAnimalsPerKind, kAnimalsPerKind};
    int queue_length = 0;
    std::array<int, kQueueSpaces> queue{};

    [[nodiscard]] int& stock_of(int kind) { return stock.at(static_cast<std::size_t>(kind - 1)); }
    [[nodiscard]] int stock_of(int kind) const { return stock.at(static_cast<std::size_t>(kind - 1)); }
    [[nodiscard]] int column_of(int kind) const {
        return stock_column.at(static_cast<std::size_t>(kind - 1));
    }
    [[nodiscard]] int queue_at(int place) const { return queue.at(static_cast<std::size_t>(place - 1)); }
};

[[nodiscard]] constexpr bool is_kind(int kind) { return kind >= 1 && kind <= kKinds; }

// The animal queue: twelve animals, one at a time, none behind its own kind or a neighbouring one.
class Conflito {
public:
    // Attempts from the instruction page until the queue is complete.
    void play();

    static void show_conflito_page();
    void set_up_queue_scene();
    // Reads keys until one is a kind, 1 to 4.
    [[nodiscard]] static int ask_kind();
    void check_kind(int kind);
    void place_animal(int kind);
    void draw_queue();
    static void show_queue_failure();
    static void show_queue_success();

    [[nodiscard]] const ConflitoState& state() const { return state_; }

private:
    ConflitoState state_;
};

// Menu entry: runs the problem until it is solved.
void play_conflito();

}  // namespace crendox
