#include "testing/random_playthrough.h"

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "console/language.h"
#include "problems/travessia/travessia.h"
#include "testing/key_scripts.h"

namespace crendox {

namespace {

using namespace std::string_view_literals;

// Keys that neither the opening questions nor the menu take, so a plan stays valid whatever
// pages of the run are still to come.
constexpr std::array kIgnoredKeys{"7"sv, "8"sv, "9"sv, "\r"sv, "x"sv, "q"sv, "\x1b"sv, "\0H"sv, "\0K"sv};
// Keys for a wait for any key; the scan code of an arrow then reaches the next dialog, which ignores it.
constexpr std::array kAnyKeys{" "sv, "\r"sv, "q"sv, "\0P"sv, "\0M"sv};
constexpr int kTravessiaProblem = 1;

char lower_case(char letter) { return static_cast<char>(std::tolower(static_cast<unsigned char>(letter))); }

// Yes or no to a question in the active language's letters, in either case; an extended key
// whose code reads as the yes letter says yes too (Delete, in the original).
std::array<std::string, 5> answers() {
    const char yes = tr("yes key", "S").front();
    const char no = tr("no key", "N").front();
    return {std::string(1, yes), std::string(1, lower_case(yes)), std::string(1, no),
            std::string(1, lower_case(no)), std::string{'\0', yes}};
}

class Planner {
public:
    explicit Planner(std::mt19937& random) : random_(random) {}

    template <typename Key, std::size_t N>
    void type_one_of(const std::array<Key, N>& keys) {
        plan_.keys += keys[pick(N)];
    }

    // Keys of a problem as a player of the active language may type them: an animal of the
    // crossing by its digit or its letter in either case, and the board's letters as the arrows
    // that a translation's board takes instead.
    void type_problem_keys(int problem, std::string_view keys) {
        if (problem != kTravessiaProblem) {
            plan_.keys += in_active_language(problem, keys);
            return;
        }
        for (const char key : keys) {
            const int animal = key - '0';
            if (animal < kMouse || animal > kAnimals) {
                plan_.keys += key;
                continue;
            }
            const char letter = animal_letter(animal);
            const std::array named{key, letter, lower_case(letter)};
            plan_.keys += named[pick(named.size())];
        }
    }

    void type_ignored_keys() {
        const std::size_t count = pick(4) == 0 ? pick(3) + 1 : 0;
        for (std::size_t i = 0; i < count; ++i) {
            type_one_of(kIgnoredKeys);
        }
    }

    void choose(char digit) {
        type_ignored_keys();
        plan_.keys += digit;
        plan_.choices += digit;
    }

    void play_problem(int problem) {
        choose(static_cast<char>('0' + problem));
        plan_.progress[static_cast<std::size_t>(problem - 1)] = 'x';
        const std::vector<std::string>& detours = detour_keys(problem);
        for (std::size_t count = pick(3); count > 0; --count) {
            type_problem_keys(problem, detours[pick(detours.size())]);
        }
        type_problem_keys(problem, solution_keys(problem));
    }

    void visit_locked_entry() {
        choose('6');
        type_one_of(kAnyKeys);
    }

    // One of the problems already chosen (when there is one and `chosen` asks for it), or one not yet.
    int pick_problem(bool chosen) {
        std::vector<int> problems;
        for (int problem = 1; problem <= 5; ++problem) {
            if ((plan_.progress[static_cast<std::size_t>(problem - 1)] == 'x') == chosen) {
                problems.push_back(problem);
            }
        }
        if (problems.empty()) {
            return pick_problem(!chosen);
        }
        return problems[pick(problems.size())];
    }

    std::size_t pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }

    [[nodiscard]] bool all_chosen() const { return plan_.progress == "xxxxx"; }
    PlannedPlaythrough& plan() { return plan_; }

private:
    std::mt19937& random_;
    PlannedPlaythrough plan_{.keys = {}, .progress = "12345", .choices = {}};
};

}  // namespace

PlannedPlaythrough plan_random_playthrough(std::mt19937& random, PlaythroughEnd end) {
    Planner planner(random);
    const std::array<std::string, 5> yes_or_no = answers();
    for (int question = 0; question < 2; ++question) {
        planner.type_ignored_keys();
        planner.type_one_of(yes_or_no);
    }
    planner.type_one_of(kAnyKeys);
    while (!planner.all_chosen()) {
        const std::size_t roll = planner.pick(20);
        if (roll == 0 && end == PlaythroughEnd::any) {
            planner.choose('0');
            return planner.plan();
        }
        if (roll <= 2) {
            planner.visit_locked_entry();
        } else {
            planner.play_problem(planner.pick_problem(/*chosen=*/roll <= 4));
        }
    }
    planner.type_one_of(kAnyKeys);
    return planner.plan();
}

}  // namespace crendox
