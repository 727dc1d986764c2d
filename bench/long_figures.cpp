#include "long_figures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <iterator>
#include <optional>
#include <random>
#include <thread>

#include "audio/render_log.h"
#include "console/console.h"
#include "demo/demo.h"
#include "pseudo_terminal.h"
#include "testing/scripted_platform.h"

namespace crendox::bench {

namespace {

constexpr double kNsPerMs = 1e6;
constexpr double kNsPerMinute = 60e9;
// A heard sound this near its place in the round is on time: the output's own jitter.
constexpr double kJitterMs = 10;
// Time for the last sound to reach the monitor and the quiet after it that ends it.
constexpr auto kLastSoundHeard = std::chrono::milliseconds(3000);
// The first word of the opening page's message, drawn at the start of every round of the demo
// (the terminal writes it word by word, so not with the rest of its line).
constexpr std::string_view kRoundStart = "Este";

// Nobody at the showcase: the demo plays to its end.
class Nobody final : public Keyboard, public PersonKeys {
public:
    bool key_typed() override { return false; }
    void forget_keys() override {}
    std::uint8_t read_byte() override { throw ScriptExhausted(); }
};

double minutes_between(std::int64_t from_ns, std::int64_t to_ns) {
    return static_cast<double>(to_ns - from_ns) / kNsPerMinute;
}

// Each key's click: among the sounds after it not taken yet, the one whose delay is nearest the
// delay of the click before, within kAstrayMs of it; a key with none there was not heard, and the
// sound it would have taken is left to the next key.
std::vector<KeyClick> match_clicks(const std::vector<std::int64_t>& pressed,
                                   const std::vector<HeardSound>& sounds) {
    constexpr double kAstrayMs = 100;
    std::vector<KeyClick> clicks;
    std::size_t next = 0;
    std::optional<double> expected;
    for (const std::int64_t key : pressed) {
        while (next < sounds.size() && sounds[next].start_ns <= key) {
            ++next;
        }
        const auto delay_of = [&](std::size_t index) {
            return static_cast<double>(sounds[index].start_ns - key) / kNsPerMs;
        };
        // The first click sets the delay the others are held to.
        std::optional<std::size_t> nearest;
        if (!expected && next < sounds.size()) {
            nearest = next;
        }
        for (std::size_t index = next;
             expected && index < sounds.size() && delay_of(index) <= *expected + kAstrayMs; ++index) {
            const bool nearer =
                !nearest || std::abs(delay_of(index) - *expected) < std::abs(delay_of(*nearest) - *expected);
            if (std::abs(delay_of(index) - *expected) <= kAstrayMs && nearer) {
                nearest = index;
            }
        }
        if (nearest) {
            const HeardSound& click = sounds[*nearest];
            expected = delay_of(*nearest);
            clicks.push_back({minutes_between(pressed.front(), key), *expected, click.length_ms, click.gaps});
            next = *nearest + 1;
        }
    }
    return clicks;
}

// Ends a program that is still running, as closing its terminal window would.
void stop(pid_t pid) {
    kill(pid, SIGTERM);
    wait_for_exit(pid);
}

double ms_of_samples(std::size_t samples) {
    return static_cast<double>(samples) * 1000.0 / SinkMonitor::kRate;
}

// The tone sounding at `at_ms` of program time, or the next one to start after it.
int tone_at(const std::vector<SpeakerEvent>& log, double at_ms) {
    const auto after = std::upper_bound(
        log.begin(), log.end(), at_ms,
        [](double ms, const SpeakerEvent& event) { return ms < static_cast<double>(event.time_ms); });
    for (auto event = after == log.begin() ? after : after - 1; event != log.end(); ++event) {
        if (event->hz > 0) {
            return event->hz;
        }
    }
    return 0;
}

// The meant sound's start plus the lag that places `heard` on it best: the lag at which most meant
// sounds find a heard one within kJitterMs, tried from the first few of each.
std::int64_t best_lag_ns(const std::vector<MeantSound>& meant, const std::vector<HeardSound>& heard,
                         std::int64_t start_ns) {
    constexpr std::size_t kTried = 8;
    const auto matches_at = [&](std::int64_t lag_ns) {
        int matches = 0;
        for (const MeantSound& sound : meant) {
            const auto due = start_ns + lag_ns + static_cast<std::int64_t>(sound.at_ms * kNsPerMs);
            const auto near = std::lower_bound(
                heard.begin(), heard.end(), due - static_cast<std::int64_t>(kJitterMs * kNsPerMs),
                [](const HeardSound& candidate, std::int64_t ns) { return candidate.start_ns < ns; });
            matches +=
                near != heard.end() && near->start_ns <= due + static_cast<std::int64_t>(kJitterMs * kNsPerMs)
                    ? 1
                    : 0;
        }
        return matches;
    };
    std::int64_t best = 0;
    int most = -1;
    for (std::size_t i = 0; i < std::min(kTried, meant.size()); ++i) {
        for (std::size_t j = 0; j < std::min(kTried, heard.size()); ++j) {
            const std::int64_t lag =
                heard[j].start_ns - start_ns - static_cast<std::int64_t>(meant[i].at_ms * kNsPerMs);
            if (const int matches = matches_at(lag); matches > most) {
                most = matches;
                best = lag;
            }
        }
    }
    return best;
}

std::vector<SoakRun::Round> rounds_of(const std::vector<MeantSound>& meant,
                                      const std::vector<HeardSound>& sounds,
                                      const std::vector<std::int64_t>& starts, std::int64_t started_ns) {
    std::vector<SoakRun::Round> rounds;
    for (std::size_t round = 0; round + 1 < starts.size(); ++round) {
        std::vector<HeardSound> heard;
        std::copy_if(sounds.begin(), sounds.end(), std::back_inserter(heard), [&](const HeardSound& sound) {
            return sound.start_ns >= starts[round] && sound.start_ns < starts[round + 1];
        });
        rounds.push_back(
            {minutes_between(started_ns, starts[round]), match_round(meant, heard, starts[round])});
    }
    return rounds;
}

}  // namespace

std::vector<MeantSound> one_round_as_meant(const DemoScript& script) {
    constexpr std::int64_t kQuietAfterMs = 1000;
    const std::vector<SpeakerEvent>& log = script.log;
    const std::int64_t first_word_ms = script.round_ms.empty() ? 0 : script.round_ms.front();
    const std::int64_t end_ms = log.empty() ? 0 : log.back().time_ms + kQuietAfterMs;
    SoundFinder finder;
    for (const float sample : render_speaker_log(log, SinkMonitor::kRate, end_ms)) {
        finder.hear(sample);
    }
    std::vector<MeantSound> meant;
    for (const SoundFinder::Stretch& sound : finder.ended()) {
        const double at_ms = ms_of_samples(sound.first);
        meant.push_back({at_ms - static_cast<double>(first_word_ms),
                         ms_of_samples(sound.last + 1 - sound.first), sound.gaps, tone_at(log, at_ms)});
    }
    return meant;
}

RoundFigures match_round(const std::vector<MeantSound>& meant, const std::vector<HeardSound>& heard,
                         std::int64_t start_ns) {
    // Far more than the output's jitter, such as the first opening's lag, and no more than half the
    // way to a neighbouring sound.
    constexpr double kFarthestMs = 250;
    constexpr double kLongerMs = 1.0;
    RoundFigures figures;
    figures.heard = static_cast<int>(heard.size());
    std::int64_t lag_ns = best_lag_ns(meant, heard, start_ns);
    std::vector<bool> taken(heard.size(), false);
    std::size_t next = 0;
    for (std::size_t index = 0; index < meant.size(); ++index) {
        const MeantSound& sound = meant[index];
        double reach_ms = kFarthestMs;
        if (index > 0) {
            reach_ms = std::min(reach_ms, (sound.at_ms - meant[index - 1].at_ms) / 2);
        }
        if (index + 1 < meant.size()) {
            reach_ms = std::min(reach_ms, (meant[index + 1].at_ms - sound.at_ms) / 2);
        }
        const std::int64_t due = start_ns + lag_ns + static_cast<std::int64_t>(sound.at_ms * kNsPerMs);
        const auto off_ms = [&](std::size_t at) {
            return static_cast<double>(heard[at].start_ns - due) / kNsPerMs;
        };
        while (next < heard.size() && off_ms(next) < -reach_ms) {
            ++next;
        }
        std::optional<std::size_t> nearest;
        for (std::size_t at = next; at < heard.size() && off_ms(at) <= reach_ms; ++at) {
            if (!nearest || std::abs(off_ms(at)) < std::abs(off_ms(*nearest))) {
                nearest = at;
            }
        }
        const double at_s = sound.at_ms / 1000.0;
        if (!nearest) {
            ++figures.missing;
            figures.faults.push_back({at_s, sound, std::nullopt, 0});
            continue;
        }
        const HeardSound& match = heard[*nearest];
        taken[*nearest] = true;
        next = *nearest + 1;
        if (off_ms(*nearest) > figures.worst_late_ms) {
            figures.worst_late_ms = off_ms(*nearest);
            figures.worst_late_at_s = at_s;
        }
        // The lag follows the heard sounds slowly, and no late one, so that a stall does not move it.
        if (std::abs(off_ms(*nearest)) <= kJitterMs) {
            lag_ns += (match.start_ns - due) / 8;
        }
        const bool cut = match.length_ms < sound.length_ms - kLongerMs;
        const bool broken = match.gaps > sound.gaps;
        figures.cut += cut ? 1 : 0;
        figures.broken += broken ? 1 : 0;
        if (cut || broken) {
            figures.faults.push_back({at_s, sound, match, off_ms(*nearest)});
        }
    }
    for (std::size_t at = 0; at < heard.size(); ++at) {
        if (!taken[at]) {
            ++figures.astray;
            const double at_ms = static_cast<double>(heard[at].start_ns - start_ns - lag_ns) / kNsPerMs;
            figures.faults.push_back({at_ms / 1000.0, std::nullopt, heard[at], 0});
        }
    }
    std::sort(figures.faults.begin(), figures.faults.end(),
              [](const RoundFault& one, const RoundFault& other) { return one.at_s < other.at_s; });
    return figures;
}

std::vector<int> mixed_gaps_ms(double minutes) {
    constexpr int kShortestMs = 200;
    constexpr int kLongestMs = 6000;
    constexpr std::uint32_t kSeed = 1993;
    std::mt19937 draw(kSeed);  // its numbers are the same in every standard library
    std::vector<int> gaps;
    for (double total = 0; total < minutes * 60'000;) {
        gaps.push_back(kShortestMs + static_cast<int>(draw() % (kLongestMs - kShortestMs + 1)));
        total += gaps.back();
    }
    return gaps;
}

LongClicks time_clicks_at_mixed_gaps(const std::string& binary, const ToTheMenu& way, SinkMonitor& monitor,
                                     const std::vector<int>& gaps_ms) {
    if (gaps_ms.empty()) {
        return {0, {}, "no keys to time"};
    }
    const CrendoxAtTheMenu crendox(binary, way);
    if (crendox.pid() < 0) {
        return {0, {}, "crendox did not reach the menu"};
    }
    std::vector<std::int64_t> pressed;
    auto due = std::chrono::steady_clock::now();
    for (const int gap : gaps_ms) {
        due += std::chrono::milliseconds(gap);
        std::this_thread::sleep_until(due);
        pressed.push_back(crendox.terminal().type("x"));
    }
    std::this_thread::sleep_for(kLastSoundHeard);
    LongClicks clicks{static_cast<int>(pressed.size()),
                      match_clicks(pressed, monitor.sounds_after(pressed.front() - 1)),
                      {}};
    if (clicks.heard.empty()) {
        clicks.why_not = "no click reached the sound server's sink";
    }
    return clicks;
}

double trend_ms_per_minute(const std::vector<KeyClick>& clicks) {
    double mean_minutes = 0;
    double mean_delay = 0;
    for (const KeyClick& click : clicks) {
        mean_minutes += click.minutes / static_cast<double>(clicks.size());
        mean_delay += click.delay_ms / static_cast<double>(clicks.size());
    }
    double covariance = 0;
    double variance = 0;
    for (const KeyClick& click : clicks) {
        covariance += (click.minutes - mean_minutes) * (click.delay_ms - mean_delay);
        variance += (click.minutes - mean_minutes) * (click.minutes - mean_minutes);
    }
    return variance > 0 ? covariance / variance : 0;
}

DemoScript script_the_demo(bool loop, double minutes) {
    constexpr std::int64_t kQuietMs = 5;
    ScriptedPlatform platform;
    Nobody nobody;
    Platform own{platform, nobody, platform, platform};
    DemoScript script;
    bool shown_before = false;
    platform.on_block([&] {
        const std::vector<std::string> rows = platform.rows();
        const bool shown = std::any_of(rows.begin(), rows.end(), [](const std::string& row) {
            return row.find(kRoundStart) != std::string::npos;
        });
        if (shown && !shown_before) {
            script.round_ms.push_back(platform.now_ms());
        }
        shown_before = shown;
    });
    platform.set_time_limit_ms(static_cast<std::int64_t>(minutes * 60'000));
    try {
        const PlatformAttachment attachment(own);
        sound_on = true;
        (void)run_demo(own, nobody, loop);
    } catch (const TimeLimitReached&) {
    }
    std::int64_t quiet_since = -kQuietMs;
    bool sounding = false;
    for (const SpeakerEvent& event : platform.speaker_log()) {
        if (event.hz != 0 && !sounding && event.time_ms - quiet_since >= kQuietMs) {
            script.sound_ms.push_back(event.time_ms);
        }
        if (event.hz == 0 && sounding) {
            quiet_since = event.time_ms;
        }
        sounding = event.hz != 0;
    }
    script.log = platform.speaker_log();
    return script;
}

std::vector<PictureToSound> picture_to_sound(const std::vector<HeardSound>& sounds, const DemoScript& script,
                                             const std::vector<std::int64_t>& round_starts,
                                             std::int64_t started_ns) {
    // A round's first sounds may come a little before its first word is drawn.
    constexpr std::int64_t kAheadOfTheWordNs = 1'000'000'000;
    // A sound heard with no moment in the quarter second before it is a piece of a longer one.
    constexpr std::int64_t kLongestNs = 250'000'000;
    const std::size_t rounds = std::min(round_starts.size(), script.round_ms.size());
    std::vector<PictureToSound> offsets;
    for (const HeardSound& sound : sounds) {
        std::size_t round = rounds;
        while (round > 0 && round_starts[round - 1] - kAheadOfTheWordNs > sound.start_ns) {
            --round;
        }
        if (round == 0) {
            continue;
        }
        // The terminal's time of the script's program time 0, by this round's first word.
        const std::int64_t zero_ns = round_starts[round - 1] - script.round_ms[round - 1] * 1'000'000;
        // The sound is of the last moment before it, as none is heard ahead of its moment.
        const auto moment = std::upper_bound(script.sound_ms.begin(), script.sound_ms.end(),
                                             (sound.start_ns - zero_ns) / 1'000'000);
        if (moment == script.sound_ms.begin()) {
            continue;
        }
        const std::int64_t moment_ns = zero_ns + *(moment - 1) * 1'000'000;
        if (sound.start_ns - moment_ns <= kLongestNs) {
            offsets.push_back({static_cast<double>(sound.start_ns - started_ns) / 1e9,
                               static_cast<double>(sound.start_ns - moment_ns) / kNsPerMs});
        }
    }
    return offsets;
}

DemoRun play_the_demo(const std::string& binary, const std::vector<std::string>& environment,
                      SinkMonitor& monitor) {
    PseudoTerminal terminal;
    TerminalOutput output(terminal.master());
    const Spawned crendox = spawn_in(terminal, {binary, "--demo"}, environment);
    if (wait_for_exit(crendox.pid) != 0) {
        return {{}, 0, 0, "the demo did not end well"};
    }
    const std::int64_t ended = monotonic_ns();
    std::this_thread::sleep_for(kLastSoundHeard);
    const std::vector<HeardSound> sounds = monitor.sounds_after(crendox.started_ns);
    const std::vector<std::size_t> first_word = output.places_of(kRoundStart);
    if (first_word.empty()) {
        return {{}, 0, 0, "the demo's first page was not seen"};
    }
    const double script_minutes = static_cast<double>(ended - crendox.started_ns) / kNsPerMinute + 1;
    return {picture_to_sound(sounds, script_the_demo(false, script_minutes),
                             {output.time_of(first_word.front())}, crendox.started_ns),
            static_cast<int>(sounds.size()),
            static_cast<double>(ended - crendox.started_ns) / 1e9,
            {}};
}

SoakRun soak_the_demo(const std::string& binary, const std::vector<std::string>& environment,
                      SinkMonitor& monitor, double minutes) {
    constexpr auto kMemoryEvery = std::chrono::seconds(30);
    // Longer than a round of the demo, which is about 5.3 minutes.
    constexpr double kOneRoundMinutes = 10;
    PseudoTerminal terminal;
    TerminalOutput output(terminal.master());
    const Spawned crendox = spawn_in(terminal, {binary, "--demo", "--loop"}, environment);
    SoakRun soak;
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double, std::ratio<60>>(minutes);
    for (auto next = std::chrono::steady_clock::now() + kMemoryEvery; next < end; next += kMemoryEvery) {
        std::this_thread::sleep_until(next);
        soak.memory.push_back(
            {minutes_between(crendox.started_ns, monotonic_ns()), resident_memory(crendox.pid)});
    }
    const std::int64_t stopped_ns = monotonic_ns();
    stop(crendox.pid);
    std::this_thread::sleep_for(kLastSoundHeard);
    const std::vector<HeardSound> sounds = monitor.sounds_after(crendox.started_ns);
    std::vector<std::int64_t> starts;
    for (const std::size_t place : output.places_of(kRoundStart)) {
        starts.push_back(output.time_of(place));
    }
    // What the end of the run cut off is no figure of the program's.
    const auto stopped = std::find_if(sounds.begin(), sounds.end(),
                                      [&](const HeardSound& sound) { return sound.start_ns >= stopped_ns; });
    soak.offsets = picture_to_sound({sounds.begin(), stopped}, script_the_demo(true, minutes + 1), starts,
                                    crendox.started_ns);
    const std::vector<MeantSound> meant = one_round_as_meant(script_the_demo(false, kOneRoundMinutes));
    soak.meant = static_cast<int>(meant.size());
    soak.rounds = rounds_of(meant, sounds, starts, crendox.started_ns);
    return soak;
}

}  // namespace crendox::bench
