// The towers problem (Hanoi), for the menu and its tests.
#pragma once

#include <array>
#include <string_view>

namespace crendox {

inline constexpr int kPoleCount = 3;
inline constexpr int kLevelCount = 10;

// One call's towers. Poles count 1 to 3, levels 1 to 10 from the bottom and pictures 0 to 10;
// slot 0 of the pole and level arrays is never used, so every index reads as the rules state it.
struct HanoiState {
    bool retry = true;
    bool legend_sound = true;
    bool move_legal = false;
    int move_from = 1;
    int move_to = 1;
    int disc_count = 1;
    int move_count = 0;
    std::array<int, kPoleCount + 1> pole_column{};
    std::array<int, kPoleCount + 1> pole_height{};
    // pole_discs[p][level] is the size of the disc there, 0 for none.
    std::array<std::array<int, kLevelCount + 1>, kPoleCount + 1> pole_discs{};
    std::array<std::string_view, kLevelCount + 1> disc_picture{};
};

// The towers problem: the legend page, the disc count, the move dialog, the animation and the judgement.
class Hanoi {
public:
    // Runs attempts until one passes.
    void play();
    [[nodiscard]] const HanoiState& state() const { return state_; }

private:
    void ask_disc_count();
    void set_up_hanoi_attempt();
    void ask_move();
    void check_move();
    void perform_move();
    void judge_tower();
    static void show_hanoi_success();

    // The drawing reads the state and never changes it.
    void show_hanoi_legend() const;
    void draw_hanoi_scene() const;
    void draw_pole(int pole) const;
    void animate_move() const;
    void show_move_count() const;

    [[nodiscard]] bool tower_complete() const;
    [[nodiscard]] int top_disc(int pole) const;
    void draw_level(int row, int column, int disc) const;

    HanoiState state_;
};

// Menu entry: runs the problem until it is solved.
void play_hanoi();

}  // namespace crendox
