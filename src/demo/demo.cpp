/*
 * Runs the whole program on a scripted keyboard. DemoPlayer stands in for both keyboard and clock,
 * so each key or wait the program asks for also checks whether a person has typed. If so, an
 * exception unwinds out of the running program, the front end's platform is attached again, and
 * run_demo() starts the program anew for that person.
 */
#include "demo/demo.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/language.h"
#include "demo/solutions.h"
#include "shell/program.h"

namespace crendox {

namespace {

// The sliding board, whose solution a translation types with the arrows.
constexpr int kTransporteProblem = 5;

// Keeps the demo's platform attached to the toolkit while it plays, then the front end's again.
class DemoAttachment {
public:
    // Attaching is tied to scope so that the exception of a hand-over also puts the front end's
    // platform back.
    DemoAttachment(Platform& demo, Platform& own) : own_(own) { attach_platform(demo); }
    ~DemoAttachment() { attach_platform(own_); }
    DemoAttachment(const DemoAttachment&) = delete;
    DemoAttachment& operator=(const DemoAttachment&) = delete;
    DemoAttachment(DemoAttachment&&) = delete;
    DemoAttachment& operator=(DemoAttachment&&) = delete;

private:
    Platform& own_;
};

}  // namespace

std::vector<DemoKey> demo_keys() {
    // The yes key depends on the active language, and a DemoPlayer builds its keys when
    // constructed, so the language must be chosen before the demo starts.
    const auto yes = static_cast<std::uint8_t>(tr("yes key", "S").front());
    std::vector<DemoKey> keys{{yes, kDemoReadingPauseMs}, {yes, kDemoKeyPauseMs}, {' ', kDemoReadingPauseMs}};
    for (int problem = 1; problem <= kProblemCount; ++problem) {
        keys.push_back({static_cast<std::uint8_t>('0' + problem), kDemoReadingPauseMs});
        // The first key answers the problem's first page, the last ends the pause after its tune.
        const std::string_view solution = solution_keys(problem);
        const bool by_arrows = problem == kTransporteProblem && active_language() != kOriginalLanguage;
        for (std::size_t i = 0; i < solution.size(); ++i) {
            const bool read_first = i == 0 || i + 1 == solution.size();
            const int pause_ms = read_first ? kDemoReadingPauseMs : kDemoKeyPauseMs;
            const std::optional<std::uint8_t> arrow = by_arrows ? arrow_scan_code(solution[i]) : std::nullopt;
            // With arrows, 'D' becomes 0 after the usual pause and then 'H' after none; a space
            // has no arrow and goes through as it is.
            if (arrow) {
                // The arrow's two codes come together, as a keyboard sends them.
                keys.push_back({0, pause_ms});
                keys.push_back({*arrow, 0});
            } else {
                keys.push_back({static_cast<std::uint8_t>(solution[i]), pause_ms});
            }
        }
    }
    keys.push_back({' ', kDemoReadingPauseMs});
    return keys;
}

DemoPlayer::DemoPlayer(Clock& clock, PersonKeys& person, std::function<void()> hand_over)
    : clock_(clock), person_(person), hand_over_(std::move(hand_over)) {}

std::uint8_t DemoPlayer::read_byte() {
    if (next_ == keys_.size()) {
        throw std::logic_error("the demo has no key left for the program");
    }
    const DemoKey key = keys_[next_++];
    wait_ms(key.pause_ms);
    return key.byte;
}

// The wait is cut into slices, 100 ms into 40, 40 and 20, with a look at the person's keys after
// each. The loop tests at its end so that a wait of 0 still looks once.
void DemoPlayer::wait_ms(int ms) {
    int left = ms;
    do {
        const int slice = std::min(left, kWatchMs);
        clock_.wait_ms(slice);
        left -= slice;
        if (person_.key_typed()) {
            hand_over_();
        }
    } while (left > 0);
}

// A looping demo ends only where `hand_over` or the break key leaves it.
void play_demo(Platform& platform, PersonKeys& person, bool loop, const std::function<void()>& hand_over) {
    do {  // NOLINT(bugprone-infinite-loop)
        // A new player for each round starts again at the first key.
        DemoPlayer player(platform.clock, person, hand_over);
        Platform demo{platform.screen, player, platform.speaker, player};
        // Declared last, so it is destroyed first: the toolkit is back on the front end's platform
        // before the player and the demo's platform go.
        const DemoAttachment attachment(demo, platform);
        (void)run_crendox();
    } while (loop);
}

void clear_for_a_fresh_start(Platform& platform) {
    platform.speaker.stop();
    const Cell blank;
    platform.screen.set_ink(blank.ink);
    platform.screen.set_paper(blank.paper);
    platform.screen.clear();
}

bool demo_taken_over(Platform& platform, PersonKeys& person, bool loop) {
    try {
        play_demo(platform, person, loop, [] { throw DemoHandedOver(); });
        return false;
    } catch (const DemoHandedOver&) {
        // Unwinding has already reattached the front end's platform by now. Only the hand-over is
        // caught here; other exceptions pass on to the caller.
        clear_for_a_fresh_start(platform);
        person.forget_keys();
        return true;
    }
}

int run_demo(Platform& platform, PersonKeys& person, bool loop) {
    return demo_taken_over(platform, person, loop) ? run_crendox() : 0;
}

}  // namespace crendox
