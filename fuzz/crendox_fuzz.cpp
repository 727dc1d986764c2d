#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "console/language.h"
#include "fuzz_keys.h"
#include "testing/invariants.h"
#include "testing/playthrough.h"

namespace crendox {

namespace {

// Enough for the opening page, the title and several problems; far more than any input reaches
// with its keys, so only a program that waits on and on meets it.
constexpr std::int64_t kVirtualTimeLimitMs = 4LL * 60 * 60 * 1000;
// Every key read and every wait blocks once; this bounds the real time of one run.
constexpr std::size_t kBlockLimit = 200'000;

[[noreturn]] void report_broken(const InvariantBroken& broken, const std::string& keys) {
    std::fprintf(stderr, "\nBroken rule: %s\nLanguage: %s\nKeys: %s\n", broken.what(),
                 std::string(active_language()).c_str(), keys_as_literal(keys).c_str());
    std::abort();
}

void run_keys(const std::string& keys) {
    ScriptedPlatform platform(keys);
    platform.set_time_limit_ms(kVirtualTimeLimitMs);
    InvariantWatch watch(platform, kBlockLimit);
    try {
        const RunOutcome outcome = run_scripted(platform);
        if (outcome.ended && outcome.exit_code != 0) {
            throw InvariantBroken("the program ended with exit code " + std::to_string(outcome.exit_code));
        }
    } catch (const TimeLimitReached&) {
    } catch (const BlockLimitReached&) {
    } catch (const InvariantBroken& broken) {
        report_broken(broken, keys);
    }
}

}  // namespace

}  // namespace crendox

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span input(data, size);
    crendox::choose_language(crendox::fuzz_language(input));
    crendox::run_keys(crendox::keys_from_fuzz_input(input));
    return 0;
}
