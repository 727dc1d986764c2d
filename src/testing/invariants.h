// The invariant watch: the rules no key can break, checked at every block of a run, for the tests,
// the soak and the fuzzer.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "testing/scripted_platform.h"

namespace crendox {

// A rule of the running program that no key can break was broken.
struct InvariantBroken : std::logic_error {
    using std::logic_error::logic_error;
};

// The run blocked more often than its watch allows: a long run is cut short, not a fault.
struct BlockLimitReached : std::runtime_error {
    BlockLimitReached() : std::runtime_error("the run passed its limit of key reads and waits") {}
};

// What a rule looks at when the program blocks. A key read shows up at the next block as a key
// gone from the script, so `key_was_read` marks the first block after each key: the screen is
// then still as the player saw it while the key was awaited. `screen_changed` tells, at such a
// block, whether the screen differs from the one of the key before: a rule of the screen alone
// that held then still holds.
struct Moment {
    const ScriptedPlatform& platform;
    bool key_was_read;
    bool screen_changed;
};

// One rule checked whenever the program blocks. A check may remember what it saw at earlier
// blocks of the same run: each run gets fresh checks.
class StateCheck {
public:
    virtual ~StateCheck() = default;
    // What is wrong, or an empty string while the rule holds.
    [[nodiscard]] virtual std::string check(const Moment& moment) = 0;

protected:
    StateCheck() = default;
    StateCheck(const StateCheck&) = default;
    StateCheck(StateCheck&&) = default;
    StateCheck& operator=(const StateCheck&) = default;
    StateCheck& operator=(StateCheck&&) = default;
};

// The blocks at which a rule can find something wrong: a rule of what the player sees while a
// key is awaited needs only the first block after each key, and a rule of the screen alone only
// those of them where the screen changed.
enum class CheckedAt { every_block, key_reads, changed_screens };
inline constexpr std::size_t kKindsOfCheckedBlock = 3;

struct StateCheckKind {
    std::string_view name;
    std::unique_ptr<StateCheck> (*make)();
    CheckedAt at = CheckedAt::every_block;
};

// Every rule a watch checks: the screen, the progress record, the speaker, the clock, the
// menu, and the problems' own rules (state_checks.cpp lists them).
[[nodiscard]] std::span<const StateCheckKind> state_checks();

// Checks every rule each time the program blocks (before each key read and each wait) and
// cuts the run short after `block_limit` blocks (0: no limit). It is the platform's on_block
// observer for as long as it lives.
class InvariantWatch {
public:
    explicit InvariantWatch(ScriptedPlatform& platform, std::size_t block_limit = 0);
    ~InvariantWatch();
    InvariantWatch(const InvariantWatch&) = delete;
    InvariantWatch(InvariantWatch&&) = delete;
    InvariantWatch& operator=(const InvariantWatch&) = delete;
    InvariantWatch& operator=(InvariantWatch&&) = delete;

    // Runs every check now, as at a block; throws InvariantBroken naming the rule and what is wrong.
    void check_now();
    [[nodiscard]] std::size_t blocks() const { return blocks_; }

private:
    struct NamedCheck {
        std::string_view name;
        std::unique_ptr<StateCheck> check;
    };

    // What the screen showed at a key: each row's revision, the cursor and the colours.
    struct ScreenStamp {
        std::array<std::uint32_t, kScreenRows> row_revisions{};
        int cursor_row = 0;
        int cursor_column = 0;
        int ink = 0;
        int paper = 0;
        // Field by field, as the rules' same_text: a memcmp here would go through the sanitizers.
        bool operator==(const ScreenStamp& other) const {
            return std::ranges::mismatch(row_revisions, other.row_revisions).in1 == row_revisions.end() &&
                   cursor_row == other.cursor_row && cursor_column == other.cursor_column &&
                   ink == other.ink && paper == other.paper;
        }
    };

    void on_block();
    // Runs the checks of one kind of block, in the order state_checks() lists them.
    void run_checks(CheckedAt at, const Moment& moment);
    [[nodiscard]] ScreenStamp screen_stamp() const;

    ScriptedPlatform& platform_;
    // The checks by the blocks they run at, so that a block passes over none it does not need.
    std::array<std::vector<NamedCheck>, kKindsOfCheckedBlock> checks_;
    std::size_t block_limit_;
    std::size_t blocks_ = 0;
    std::optional<std::size_t> keys_left_;
    std::optional<ScreenStamp> screen_at_last_key_;
};

}  // namespace crendox
