#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_keys.h"
#include "testing/key_scripts.h"
#include "testing/playthrough.h"
#include "testing/random_playthrough.h"

// Writes the fuzzer's seeds (the first menu, each problem played through, also after a lost
// or abandoned attempt, a few whole random playthroughs) into a folder, or shows the keys an input file
// stands for.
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

int write_seeds(const std::string& folder) {
    const std::string to_menu(kToFirstMenu);
    write_seed(folder, "menu-leave", to_menu + "0");
    write_seed(folder, "menu-locked", to_menu + "6 0");
    for (int problem = 1; problem <= 5; ++problem) {
        const std::string name = "problem-" + std::to_string(problem);
        const std::string chosen = to_menu + std::to_string(problem);
        const std::string_view solution = solution_keys(problem);
        write_seed(folder, name, chosen + std::string(solution) + "0");
        int detour_number = 0;
        for (const std::string_view detour : detour_keys(problem)) {
            std::string keys = chosen;
            keys.append(detour).append(solution).append("0");
            write_seed(folder, name + "-detour-" + std::to_string(++detour_number), keys);
        }
    }
    std::mt19937 random(1993);
    for (int i = 0; i < kRandomSeeds; ++i) {
        const PlaythroughEnd end = i % 2 == 0 ? PlaythroughEnd::finale_only : PlaythroughEnd::any;
        write_seed(folder, "playthrough-" + std::to_string(i), plan_random_playthrough(random, end).keys);
    }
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
    std::cout << keys_as_literal(keys_from_fuzz_input(input)) << '\n';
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
                 "       crendox-fuzz-seeds keys <input>     shows the key script an input stands for\n";
    return 2;
}
