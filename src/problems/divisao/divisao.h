// The whisky pouring problem (Divisao), for the menu and its tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "console/language.h"

namespace crendox {

inline constexpr int kVessels = 3;
inline constexpr int kMinimumMoves = 7;
inline constexpr int kAllowedMoves = 8;
// The counted move after this many ends the attempt, whatever it pours.
inline constexpr int kCreditMoves = 15;
inline constexpr std::string_view kMoveCounterLabel = pt("movimento  actual : ");

// Vessels 1..3 mapped onto array positions; clamped, so no value can leave the table.
constexpr std::size_t vessel_index(int vessel) {
    return static_cast<std::size_t>(std::clamp(vessel, 1, kVessels) - 1);
}

struct DivisaoState {
    std::array<int, kVessels> capacity{};  // through vessel_index
    std::array<int, kVessels> content{};   // through vessel_index; the three add up to 8
    int moves = 0;
    int to_vessel = 1;
    int from_vessel = 1;
    bool again = true;  // the attempt ended without success, so a new one must follow
    bool move_valid = false;

    [[nodiscard]] int capacity_of(int vessel) const { return capacity[vessel_index(vessel)]; }
    [[nodiscard]] int content_of(int vessel) const { return content[vessel_index(vessel)]; }
    [[nodiscard]] int& content_of(int vessel) { return content[vessel_index(vessel)]; }
};

// The whisky pouring: rules and move dialog in divisao.cpp, vessels and pages in vessels.cpp.
class Divisao {
public:
    // Attempts until one is solved in at most eight moves; an abandoned or failed attempt
    // starts again from the instruction page.
    void play();

    void ask_move();
    void check_move();
    void pour();
    void check_move_allowance();
    static void show_divisao_success();

    static void show_divisao_page();
    void set_up_vessels();
    void draw_vessel(int vessel);

    [[nodiscard]] const DivisaoState& state() const { return state_; }

private:
    [[nodiscard]] bool is_divided() const;

    DivisaoState state_;
};

// Menu entry: runs the problem until it is solved.
void play_divisao();

}  // namespace crendox
