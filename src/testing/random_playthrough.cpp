#include "testing/random_playthrough.h"

#include <array>
#include <string_view>
#include <vector>

#include "testing/key_scripts.h"

namespace crendox {

namespace {

using namespace std::string_view_literals;

// Keys that neither the opening questions nor the menu take, so a plan stays valid whatever
// pages of the run are still to come.
constexpr std::array kIgnoredKeys{"7"sv, "8"sv, "9"sv, "\r"sv, "x"sv, "q"sv, "\x1b"sv, "\0H"sv, "\0K"sv};
// Keys for a wait for any key; the scan code of an arrow then reaches the next dialog, which ignores it.
constexpr std::array kAnyKeys{" "sv, "\r"sv, "q"sv, "\0P"sv, "\0M"sv};
// Yes or no to a question; Delete arrives as 'S'.
constexpr std::array kAnswers{"S"sv, "s"sv, "N"sv, "n"sv, "\0S"sv};

class Planner {
public:
    explicit Planner(std::mt19937& random) : random_(random) {}

    template <std::size_t N>
    void type_one_of(const std::array<std::string_view, N>& keys) {
        plan_.keys += keys[pick(N)];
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
            plan_.keys += detours[pick(detours.size())];
        }
        plan_.keys += solution_keys(problem);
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
    for (int question = 0; question < 2; ++question) {
        planner.type_ignored_keys();
        planner.type_one_of(kAnswers);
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
