/*
 * Turns key scripts into the bytes the fuzzer reads, and such bytes back into a readable script.
 * Both ways depend on the active language, which the whole process shares: it has to be chosen
 * before a script is built, encoded or decoded, because the yes and no letters and an input's
 * first byte follow it. Writing goes through the languages in turn and ends on the original one;
 * showing takes the language from the input itself.
 */
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/language.h"
#include "fuzz_keys.h"
#include "testing/key_scripts.h"
#include "testing/random_playthrough.h"

// Writes the fuzzer's seeds (the first menu, each problem played through, also after a lost
// or abandoned attempt, a few whole random playthroughs), in each language, into a folder, or
// shows the language and keys an input file stands for.
namespace crendox {

namespace {

constexpr int kRandomSeeds = 8;

void write_seed(const std::string& folder, const std::string& name, std::string_view keys) {
    const std::vector<std::uint8_t> input = fuzz_input_from_keys(keys);
    std::ofstream file(folder + "/" + name, std::ios::binary);
    for (const std::uint8_t byte : input) {
        file.put(static_cast<char>(byte));
    }
}

// The seeds in the active language, their names starting with its code.
void write_seeds_in_active_language(const std::string& folder) {
    const std::string language = std::string(active_language()) + "-";
    const std::string yes(tr("yes key", "S"));
    // Every input plays from the program's start, so each script built here opens with these keys;
    // where yes is S, problem 2 begins with "SS 2".
    const std::string to_menu = yes + yes + " ";
    write_seed(folder, language + "menu-leave", to_menu + "0");
    write_seed(folder, language + "menu-locked", to_menu + "6 0");
    for (int problem = 1; problem <= 5; ++problem) {
        const std::string name = language + "problem-" + std::to_string(problem);
        const std::string chosen = to_menu + std::to_string(problem);
        const std::string solution = in_active_language(problem, solution_keys(problem));
        write_seed(folder, name, chosen + solution + "0");
        int detour_number = 0;
        // The problem is not chosen again after a detour, so the detour's own keys must lead back
        // to where the solution can be typed.
        for (const std::string_view detour : detour_keys(problem)) {
            std::string keys = chosen;
            keys.append(in_active_language(problem, detour)).append(solution).append("0");
            write_seed(folder, name + "-detour-" + std::to_string(++detour_number), keys);
        }
    }
    // Made afresh with a fixed seed, so each language starts from the same random state; the
    // playthroughs share it, and each plan depends on the draws before it.
    std::mt19937 random(1993);
    for (int i = 0; i < kRandomSeeds; ++i) {
        const PlaythroughEnd end = i % 2 == 0 ? PlaythroughEnd::finale_only : PlaythroughEnd::any;
        write_seed(folder, language + "playthrough-" + std::to_string(i),
                   plan_random_playthrough(random, end).keys);
    }
}

int write_seeds(const std::string& folder) {
    for (const std::string_view language : language_codes()) {
        choose_language(language);
        write_seeds_in_active_language(folder);
    }
    choose_language(kOriginalLanguage);
    return 0;
}

int show_keys(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "cannot read " << path << '\n';
        return 1;
    }
    const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    // Where yes is S, the bytes 0, 20, 0xF0, 0x41 show the first language and "SA"; an empty file
    // shows the original language and "".
    choose_language(fuzz_language(input));
    std::cout << active_language() << ' ' << keys_as_literal(keys_from_fuzz_input(input)) << '\n';
    return 0;
}

}  // namespace

}  // namespace crendox

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "seeds") {
        return crendox::write_seeds(args[1]);
    }
    if (args.size() == 2 && args[0] == "keys") {
        return crendox::show_keys(args[1]);
    }
    std::cerr << "usage: crendox-fuzz-seeds seeds <folder>   writes the seed inputs into the folder\n"
                 "       crendox-fuzz-seeds keys <input>     shows the language and key script an input "
                 "stands for\n";
    return 2;
}
