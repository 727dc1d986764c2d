#include "testing/invariants.h"

namespace crendox {

InvariantWatch::InvariantWatch(ScriptedPlatform& platform, std::size_t block_limit)
    : platform_(platform), block_limit_(block_limit) {
    for (const StateCheckKind& kind : state_checks()) {
        checks_.push_back({kind.name, kind.make()});
    }
    platform_.on_block([this] { on_block(); });
}

InvariantWatch::~InvariantWatch() { platform_.on_block({}); }

void InvariantWatch::check_now() {
    const bool key_was_read = !keys_left_ || platform_.keys_left() != *keys_left_;
    keys_left_ = platform_.keys_left();
    const bool screen_changed = key_was_read && screen_at_last_key_ != platform_.screen_changes();
    if (key_was_read) {
        screen_at_last_key_ = platform_.screen_changes();
    }
    const Moment moment{platform_, key_was_read, screen_changed};
    for (NamedCheck& named : checks_) {
        const std::string fault = named.check->check(moment);
        if (!fault.empty()) {
            throw InvariantBroken(std::string(named.name) + ": " + fault + " (at " +
                                  std::to_string(platform_.now_ms()) + " ms, block " +
                                  std::to_string(blocks_) + ")");
        }
    }
}

void InvariantWatch::on_block() {
    ++blocks_;
    check_now();
    if (block_limit_ != 0 && blocks_ > block_limit_) {
        throw BlockLimitReached();
    }
}

}  // namespace crendox
