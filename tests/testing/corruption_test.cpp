#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/language.h"
#include "corruptions.h"
#include "testing/invariants.h"
#include "testing/playthrough.h"
#include "testing/random_playthrough.h"

namespace crendox {
namespace {

constexpr int kTrialsPerCorruption = 12;

// Tells, at each block, whether a key was read since the block before, as the watch does.
class KeyReads {
public:
    explicit KeyReads(const ScriptedPlatform& platform) : platform_(platform) {}
    bool key_was_read() {
        const bool read = platform_.keys_left() != keys_left_;
        keys_left_ = platform_.keys_left();
        return read;
    }

private:
    const ScriptedPlatform& platform_;
    std::size_t keys_left_ = static_cast<std::size_t>(-1);
};

// The blocks of a run on `keys` that follow a key with `scene` on the screen.
std::size_t count_scenes(const std::string& keys, bool (*scene)(const ScriptedPlatform&)) {
    ScriptedPlatform platform(keys);
    KeyReads reads(platform);
    std::size_t scenes = 0;
    platform.on_block([&] {
        if (reads.key_was_read() && scene(platform)) {
            ++scenes;
        }
    });
    run_scripted(platform);
    return scenes;
}

// The rule whose name starts the report.
std::string rule_of(std::string_view report) {
    for (const StateCheckKind& kind : state_checks()) {
        if (report.starts_with(std::string(kind.name) + ": ")) {
            return std::string(kind.name);
        }
    }
    return "?";
}

struct Verdict {
    bool struck = false;
    std::string rule;  // the rule that reported it, or empty
    std::string report;
    std::vector<std::string> screen;  // as judged
};

// Ends the run once the corruption is judged.
struct Judged {};

// Plays `keys` under the watch, strikes with the corruption at its first scene from the
// `from`-th on that offers something to corrupt, and judges what the watch reports: at once,
// or for a stuck tone at the next key read.
Verdict corrupted_run(const std::string& keys, const Corruption& corruption, std::size_t from,
                      std::mt19937& random) {
    ScriptedPlatform platform(keys);
    InvariantWatch watch(platform);
    KeyReads reads(platform);
    Tampering tampering{platform, random};
    Verdict verdict;
    std::size_t scenes = 0;
    bool striking = false;
    platform.on_block([&] {
        if (striking) {  // a block inside the strike, such as its wait
            watch.check_now();
            return;
        }
        const bool key_was_read = reads.key_was_read();
        if (verdict.struck && tampering.stuck_hz != 0 && !platform.sounding()) {
            platform.start(tampering.stuck_hz);
        }
        bool struck_now = false;
        if (!verdict.struck && key_was_read && corruption.scene(platform) && scenes++ >= from) {
            striking = true;
            struck_now = verdict.struck = corruption.strike(tampering);
            striking = false;
        }
        try {
            watch.check_now();
        } catch (const InvariantBroken& broken) {
            if (!verdict.struck) {
                throw;
            }
            verdict.report = broken.what();
            verdict.rule = rule_of(verdict.report);
            verdict.screen = platform.rows();
            throw Judged{};
        }
        if (verdict.struck && (tampering.stuck_hz == 0 || (key_was_read && !struck_now))) {
            verdict.screen = platform.rows();
            throw Judged{};
        }
    });
    try {
        run_scripted(platform);
    } catch (const Judged&) {
    }
    return verdict;
}

// What became of one kind of corruption over its playthroughs.
struct Outcome {
    const Corruption* corruption = nullptr;
    int struck = 0;
    std::map<std::string, int> struck_in;    // by language
    std::map<std::string, int> reported_by;  // "" for none
};

// For each rule, how many of its kinds of corruption it reported every time, then each kind.
void print_table(const std::vector<Outcome>& outcomes) {
    for (const StateCheckKind& rule : state_checks()) {
        int kinds = 0;
        int caught = 0;
        for (const Outcome& outcome : outcomes) {
            if (outcome.corruption->rule == rule.name) {
                ++kinds;
                caught += outcome.reported_by.contains(std::string(rule.name)) &&
                                  outcome.reported_by.at(std::string(rule.name)) == outcome.struck
                              ? 1
                              : 0;
            }
        }
        std::printf("%-16s caught %d of its %d kinds\n", std::string(rule.name).c_str(), caught, kinds);
        for (const Outcome& outcome : outcomes) {
            if (outcome.corruption->rule != rule.name) {
                continue;
            }
            std::string by;
            for (const auto& [reporter, count] : outcome.reported_by) {
                by += "  " + std::to_string(count) + " by " + (reporter.empty() ? "none" : reporter);
            }
            std::string in;
            for (const auto& [language, count] : outcome.struck_in) {
                in += " " + language + " " + std::to_string(count);
            }
            std::printf("    %-30s %2d (%s):%s\n", std::string(outcome.corruption->name).c_str(),
                        outcome.struck, in.substr(1).c_str(), by.c_str());
        }
    }
}

// Random playthroughs, each corrupted once at a random scene of the corruption's kind: the
// corruption's own rule reports every one, in every language, and every rule has corruptions of
// its own.
TEST(Corruptions, AreEachReportedByTheirOwnRule) {
    const std::span<const std::string_view> languages = language_codes();
    std::mt19937 random(1993);
    std::vector<Outcome> outcomes;
    for (const Corruption& corruption : corruptions()) {
        Outcome& outcome = outcomes.emplace_back();
        outcome.corruption = &corruption;
        // Playthroughs without the scene, such as one with the sound on for a tone with the sound
        // off, are passed over, up to a few times the corruptions wanted.
        for (int trial = 0; trial < 4 * kTrialsPerCorruption && outcome.struck < kTrialsPerCorruption;
             ++trial) {
            const std::string_view language = languages[static_cast<std::size_t>(trial) % languages.size()];
            choose_language(language);
            const PlannedPlaythrough plan = plan_random_playthrough(random, PlaythroughEnd::finale_only);
            const std::size_t scenes = count_scenes(plan.keys, corruption.scene);
            if (scenes == 0) {
                continue;
            }
            const auto from = std::uniform_int_distribution<std::size_t>(0, scenes - 1)(random);
            const Verdict verdict = corrupted_run(plan.keys, corruption, from, random);
            if (!verdict.struck) {
                continue;
            }
            ++outcome.struck;
            ++outcome.struck_in[std::string(language)];
            ++outcome.reported_by[verdict.rule];
            EXPECT_EQ(verdict.rule, corruption.rule) << corruption.name << " in trial " << trial << " ("
                                                     << language << "): \"" << verdict.report << "\" on\n"
                                                     << testing::PrintToString(verdict.screen);
        }
        for (const std::string_view language : languages) {
            EXPECT_TRUE(outcome.struck_in.contains(std::string(language)))
                << corruption.rule << ", " << corruption.name << ": no scene to strike at in " << language;
        }
    }
    choose_language(kOriginalLanguage);
    for (const StateCheckKind& rule : state_checks()) {
        EXPECT_TRUE(std::ranges::any_of(
            outcomes, [&rule](const Outcome& outcome) { return outcome.corruption->rule == rule.name; }))
            << rule.name << " has no corruption of its own";
    }
    print_table(outcomes);
}

}  // namespace
}  // namespace crendox
