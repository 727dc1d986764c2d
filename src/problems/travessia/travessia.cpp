#include "problems/travessia/travessia.h"

#include <optional>

#include "console/console.h"
#include "console/language.h"
#include "console/sound.h"

namespace crendox {

namespace {

constexpr int kDialogRow = 9;
constexpr int kQuestionColumn = 5;
// What an extended key reads as where it names nothing.
constexpr char kNoAnimal = '\0';

constexpr std::string_view kUnloadQuestion = pt("QUE TIRO DO BARCO ?   ");
constexpr std::string_view kLoadQuestion = pt("QUE PONHO NO BARCO ?  ");
constexpr std::string_view kSuccessMessage = pt("PARABENS!!     PRIME UMA TECLA ");
constexpr std::string_view kOverloadMessage = pt("PESO A MAIS!   TENTA OUTRA VEZ.     PRIME UMA TECLA ");
constexpr std::string_view kEatenMessage = pt("NHAM! NHAM! NHAM!    PRIME UMA TECLA ");
static_assert(kUnloadQuestion.size() == 22 && kLoadQuestion.size() == 22);
static_assert(kSuccessMessage.size() == 31 && kOverloadMessage.size() == 52 && kEatenMessage.size() == 37);

// The animal that a dialog key names, if any.
std::optional<int> animal_named(char key) {
    if (key >= '1' && key <= '3') {
        return key - '0';
    }
    return std::nullopt;
}

bool names_animal(char key) { return animal_named(key).has_value(); }

// The capital letter, or its small one.
bool is_letter_key(char key, char letter) { return key == letter || key == letter + ('a' - 'A'); }

// The cat alone with the mouse, or alone with the dog.
bool is_eaten(std::string_view place) { return place == " XX" || place == "XX "; }

void show_outcome(std::string_view message) {
    goto_cell(kDialogRow, 0);
    write(tr(message));
}

}  // namespace

void Travessia::play() {
    do {
        reset_crossing();
        show_travessia_page();
        draw_river_scene();
        sail_boat();
        do {
            boat_dialog();
            judge_crossing();
            if (!state_.lost) {
                sail_boat();
            }
        } while (!state_.lost && !state_.solved);
    } while (!state_.solved);
}

void Travessia::reset_crossing() {
    state_.place(kLeftBank) = {kPresent, kPresent, kPresent};
    state_.place(kBoat) = {kAbsent, kAbsent, kAbsent};
    state_.place(kRightBank) = {kAbsent, kAbsent, kAbsent};
    state_.boat_side = kRightBank;
    state_.lost = false;
    state_.solved = false;
}

// Each question is asked again after every key that names an animal and ends at the first
// key that does not, or by itself once its place is empty.
void Travessia::boat_dialog() {
    char key = '1';
    while (!state_.is_empty(kBoat) && names_animal(key)) {
        goto_cell(kDialogRow, kQuestionColumn);
        write(tr(kUnloadQuestion));
        key = read_animal_key();
        take_out_of_boat(key);
    }
    key = '1';
    while (!state_.is_empty(state_.boat_side) && names_animal(key)) {
        goto_cell(kDialogRow, kQuestionColumn);
        write(tr(kLoadQuestion));
        key = read_animal_key();
        put_in_boat(key);
    }
}

char animal_letter(int animal) {
    switch (animal) {
        case kMouse: return tr("mouse key", "R").front();
        case kCat: return tr("cat key", "G").front();
        default: return tr("dog key", "C").front();
    }
}

// In the original an extended key names the animal whose letter or digit its code reads as
// (the Down arrow reads 'C', the dog); in a translation only typed keys name animals.
char Travessia::read_animal_key() {
    const KeyPress press = get_key_press();
    if (press.extended && active_language() != kOriginalLanguage) {
        return kNoAnimal;
    }
    const auto key = static_cast<char>(press.key);
    for (int animal = kMouse; animal <= kAnimals; ++animal) {
        if (is_letter_key(key, animal_letter(animal))) {
            return static_cast<char>('0' + animal);
        }
    }
    return key;
}

void Travessia::take_out_of_boat(char key) { move_animal(key, kBoat, state_.boat_side); }

void Travessia::put_in_boat(char key) { move_animal(key, state_.boat_side, kBoat); }

void Travessia::move_animal(char key, int from, int to) {
    const std::optional<int> animal = animal_named(key);
    if (!animal) {
        return;
    }
    char& source = state_.place(from)[slot_index(*animal)];
    if (source != kPresent) {
        return;
    }
    source = kAbsent;
    state_.place(to)[slot_index(*animal)] = kPresent;
    draw_river_scene();
}

// In every reachable state at most one of the three checks holds.
void Travessia::judge_crossing() {
    if (state_.place_text(kRightBank) == "XXX") {
        state_.solved = true;
        show_outcome(kSuccessMessage);
        victory_tune();
        wait_key();
    }
    const std::string_view boat = state_.place_text(kBoat);
    if (boat == "XXX" || boat == "X X") {
        state_.lost = true;
        show_outcome(kOverloadMessage);
        wait_key();
    }
    if (is_eaten(state_.place_text(kLeftBank)) || is_eaten(boat) || is_eaten(state_.place_text(kRightBank))) {
        state_.lost = true;
        show_outcome(kEatenMessage);
        wait_key();
    }
    goto_cell(kDialogRow, 0);
    write_repeated(' ', kScreenColumns);
}

void play_travessia() {
    Travessia travessia;
    travessia.play();
}

}  // namespace crendox
