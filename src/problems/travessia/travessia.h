// The river crossing problem (Travessia), for the menu and its tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace crendox {

// Places: the left bank, the boat, the right bank; the boat lies at one of the two banks.
inline constexpr int kLeftBank = -1;
inline constexpr int kBoat = 0;
inline constexpr int kRightBank = 1;

// Animals, numbered as the keys that name them.
inline constexpr int kMouse = 1;
inline constexpr int kCat = 2;
inline constexpr int kDog = 3;
inline constexpr int kAnimals = 3;

// The letter that names an animal, in either case, and stands for it in the boat: R, G, C in
// the original, the first letter of its label.
[[nodiscard]] char animal_letter(int animal);

inline constexpr char kPresent = 'X';
inline constexpr char kAbsent = ' ';

// One slot per animal, mouse first: "X X" holds the mouse and the dog.
using Place = std::array<char, kAnimals>;

// Places -1..1 and animals 1..3 mapped onto array positions; clamped, so no value can leave the table.
constexpr std::size_t place_index(int place) {
    return static_cast<std::size_t>(std::clamp(place, -1, 1) + 1);
}
constexpr std::size_t slot_index(int animal) {
    return static_cast<std::size_t>(std::clamp(animal, 1, kAnimals) - 1);
}

struct TravessiaState {
    std::array<Place, 3> places{};  // through place_index: left bank, boat, right bank
    int boat_side = kRightBank;
    bool lost = false;
    bool solved = false;

    [[nodiscard]] Place& place(int side) { return places[place_index(side)]; }
    [[nodiscard]] const Place& place(int side) const { return places[place_index(side)]; }
    [[nodiscard]] std::string_view place_text(int side) const {
        return {place(side).data(), place(side).size()};
    }
    [[nodiscard]] bool is_empty(int side) const { return place_text(side) == "   "; }
};

// The river crossing: rules and boat dialog in travessia.cpp, the scene and its pages in river_scene.cpp.
class Travessia {
public:
    // Attempts until one is solved; a lost attempt starts again from the instruction page.
    void play();

    void reset_crossing();
    void boat_dialog();
    // The digit of the animal a key names, else the key itself.
    [[nodiscard]] static char read_animal_key();
    // Keys other than '1' to '3' change nothing.
    void take_out_of_boat(char key);
    void put_in_boat(char key);
    void judge_crossing();

    static void show_travessia_page();
    void draw_river_scene();
    void sail_boat();

    [[nodiscard]] const TravessiaState& state() const { return state_; }

private:
    void move_animal(char key, int from, int to);

    TravessiaState state_;
};

// Menu entry: runs the problem until it is solved.
void play_travessia();

}  // namespace crendox
