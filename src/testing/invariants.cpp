/*
 * Sorts the checks by the kind of block they run at and runs the due ones whenever the platform
 * reports a block. The screen is stamped and compared only when the count of keys left has changed
 * since the last look. A broken rule leaves as an exception, through the read or wait that
 * blocked.
 */
#include "testing/invariants.h"

namespace crendox {

InvariantWatch::InvariantWatch(ScriptedPlatform& platform, std::size_t block_limit)
    : platform_(platform), block_limit_(block_limit) {
    for (const StateCheckKind& kind : state_checks()) {
        checks_[static_cast<std::size_t>(kind.at)].push_back({kind.name, kind.make()});
    }
    platform_.on_block([this] { on_block(); });
}

// The callback holds this object's address, so it must be gone before the object is.
InvariantWatch::~InvariantWatch() { platform_.on_block({}); }

void InvariantWatch::check_now() {
    // The first look has no earlier count and is taken as following a key.
    const bool key_was_read = !keys_left_ || platform_.keys_left() != *keys_left_;
    keys_left_ = platform_.keys_left();
    bool screen_changed = false;
    if (key_was_read) {
        const ScreenStamp stamp = screen_stamp();
        // An empty optional differs from every stamp, so the first screen counts as changed.
        screen_changed = screen_at_last_key_ != stamp;
        screen_at_last_key_ = stamp;
    }
    const Moment moment{platform_, key_was_read, screen_changed};
    run_checks(CheckedAt::every_block, moment);
    if (key_was_read) {
        run_checks(CheckedAt::key_reads, moment);
    }
    if (screen_changed) {
        run_checks(CheckedAt::changed_screens, moment);
    }
}

void InvariantWatch::run_checks(CheckedAt at, const Moment& moment) {
    for (NamedCheck& named : checks_[static_cast<std::size_t>(at)]) {
        const std::string fault = named.check->check(moment);
        if (!fault.empty()) {
            throw InvariantBroken(std::string(named.name) + ": " + fault + " (at " +
                                  std::to_string(platform_.now_ms()) + " ms, block " +
                                  std::to_string(blocks_) + ")");
        }
    }
}

InvariantWatch::ScreenStamp InvariantWatch::screen_stamp() const {
    const ScreenBuffer& screen = platform_.buffer();
    ScreenStamp stamp{{}, screen.cursor_row(), screen.cursor_column(), screen.ink(), screen.paper()};
    for (int row = 0; row < kScreenRows; ++row) {
        stamp.row_revisions[static_cast<std::size_t>(row)] = screen.row_revision(row);
    }
    return stamp;
}

void InvariantWatch::on_block() {
    ++blocks_;
    check_now();
    // With a limit of 3 the fourth block throws, after its checks, so a broken rule there is
    // reported first.
    if (block_limit_ != 0 && blocks_ > block_limit_) {
        throw BlockLimitReached();
    }
}

}  // namespace crendox
