#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/language.h"
#include "shell/program.h"
#include "testing/invariants.h"
#include "testing/playthrough.h"
#include "testing/random_playthrough.h"

// Many whole playthroughs with random valid choices in one process, every rule watched at
// every key read and wait, and the memory it holds measured as it goes.
//   crendox-soak [--whole] [--language CODE] [playthroughs] [seed]
// --whole plays every problem up to the finale in each playthrough; the playthroughs take the
// languages in turn, or only the one --language names.
namespace crendox {

namespace {

// Far more than a playthrough needs: only a program that waits on and on meets it.
constexpr std::int64_t kVirtualTimeLimitMs = 24LL * 60 * 60 * 1000;
// Coarse on purpose: steady memory stays within a few pages, a leak of one playthrough's
// screens or logs grows by megabytes over hundreds of them.
constexpr long kAllowedGrowthKb = 8L * 1024;
constexpr int kWarmUpPlaythroughs = 100;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;  // the sanitizer holds freed memory back on purpose
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

struct Settings {
    bool whole = false;
    std::vector<std::string_view> languages;
    int playthroughs = 1000;
    unsigned seed = 1993;
};

long max_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // NOLINT(cppcoreguidelines-pro-type-union-access): glibc declares it so
}

// What went wrong in one playthrough, or an empty string.
std::string play(const PlannedPlaythrough& plan, std::size_t& blocks) {
    ScriptedPlatform platform(plan.keys);
    platform.set_time_limit_ms(kVirtualTimeLimitMs);
    InvariantWatch watch(platform);
    try {
        const RunOutcome outcome = run_scripted(platform);
        blocks += watch.blocks();
        if (!outcome.ended) {
            return "the keys ran out before the end, the screen's last row reads \"" + platform.row(24) +
                   "\"";
        }
        if (outcome.exit_code != 0) {
            return "exit code " + std::to_string(outcome.exit_code);
        }
        if (progress != plan.progress) {
            return "the record ends as \"" + progress + "\" instead of \"" + plan.progress + "\"";
        }
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

bool parse(const std::vector<std::string_view>& args, Settings& settings) {
    std::vector<std::string_view> numbers;
    const std::span<const std::string_view> codes = language_codes();
    settings.languages.assign(codes.begin(), codes.end());
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--whole") {
            settings.whole = true;
        } else if (args[i] == "--language" && i + 1 < args.size() &&
                   std::ranges::find(codes, args[i + 1]) != codes.end()) {
            settings.languages = {args[++i]};
        } else {
            numbers.push_back(args[i]);
        }
    }
    if (numbers.size() > 2) {
        return false;
    }
    try {
        if (!numbers.empty()) {
            settings.playthroughs = std::stoi(std::string(numbers[0]));
        }
        if (numbers.size() == 2) {
            settings.seed = static_cast<unsigned>(std::stoul(std::string(numbers[1])));
        }
    } catch (const std::exception&) {
        return false;
    }
    return settings.playthroughs > 0;
}

// The languages the playthroughs took, "pt and en" or "pt".
std::string languages_named(const Settings& settings) {
    const std::size_t taken =
        std::min(settings.languages.size(), static_cast<std::size_t>(settings.playthroughs));
    std::string named;
    for (std::size_t i = 0; i < taken; ++i) {
        named += (i == 0 ? "" : i + 1 == taken ? " and " : ", ") + std::string(settings.languages[i]);
    }
    return named;
}

int soak(const Settings& settings) {
    std::mt19937 random(settings.seed);
    const PlaythroughEnd end = settings.whole ? PlaythroughEnd::finale_only : PlaythroughEnd::any;
    std::size_t blocks = 0;
    std::size_t finales = 0;
    long rss_after_warm_up = 0;
    for (int i = 0; i < settings.playthroughs; ++i) {
        const std::string_view language =
            settings.languages[static_cast<std::size_t>(i) % settings.languages.size()];
        choose_language(language);
        const PlannedPlaythrough plan = plan_random_playthrough(random, end);
        const std::string fault = play(plan, blocks);
        if (!fault.empty()) {
            std::cerr << "playthrough " << i << " (seed " << settings.seed << ", language " << language
                      << ", menu choices " << plan.choices << "): " << fault << '\n';
            return 1;
        }
        finales += plan.progress == "xxxxx" ? 1 : 0;
        if (i + 1 == kWarmUpPlaythroughs) {
            rss_after_warm_up = max_rss_kb();
        }
    }
    const long rss_at_end = max_rss_kb();
    std::cout << settings.playthroughs << (settings.playthroughs == 1 ? " playthrough (" : " playthroughs (")
              << finales << " to the finale) in " << languages_named(settings) << ", " << blocks
              << " key reads and waits watched, max RSS " << rss_at_end << " kB";
    if (rss_after_warm_up != 0) {
        std::cout << " (" << rss_after_warm_up << " kB after " << kWarmUpPlaythroughs << ")";
    }
    std::cout << '\n';
    if (kMemoryIsMeasurable && rss_after_warm_up != 0 && rss_at_end - rss_after_warm_up > kAllowedGrowthKb) {
        std::cerr << "memory grew by " << rss_at_end - rss_after_warm_up << " kB after the first "
                  << kWarmUpPlaythroughs << " playthroughs\n";
        return 1;
    }
    return 0;
}

}  // namespace

}  // namespace crendox

int main(int argc, char** argv) {
    crendox::Settings settings;
    if (!crendox::parse(std::vector<std::string_view>(argv + 1, argv + argc), settings)) {
        std::cerr << "usage: crendox-soak [--whole] [--language CODE] [playthroughs] [seed]\n";
        return 2;
    }
    return crendox::soak(settings);
}
