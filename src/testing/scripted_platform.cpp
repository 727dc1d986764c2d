#include "testing/scripted_platform.h"

#include "console/console.h"

namespace crendox {

namespace {

// Room for the speaker events of a long run at once (a fuzzer's input plays about 4,000 of
// them): a log that grows step by step costs the fuzzer more in allocations than its rules.
constexpr std::size_t kReservedSpeakerEvents = 8000;

}  // namespace

ScriptedPlatform::ScriptedPlatform(std::string_view keys) {
    speaker_log_.reserve(kReservedSpeakerEvents);
    type(keys);
}

ScriptedPlatform::~ScriptedPlatform() {
    if (attached_) {
        detach_platform();
    }
}

void ScriptedPlatform::attach() {
    attach_platform(platform_);
    attached_ = true;
    colour_on = true;
    sound_on = true;
}

std::vector<std::string> ScriptedPlatform::rows() const {
    std::vector<std::string> all;
    all.reserve(kScreenRows);
    for (int number = 0; number < kScreenRows; ++number) {
        all.push_back(row(number));
    }
    return all;
}

void ScriptedPlatform::type(std::string_view keys) {
    for (const char key : keys) {
        keys_.push_back(static_cast<std::uint8_t>(key));
    }
}

void ScriptedPlatform::press_extended(std::uint8_t scan_code) {
    keys_.push_back(0);
    keys_.push_back(scan_code);
}

std::uint8_t ScriptedPlatform::read_byte() {
    block();
    if (keys_.empty()) {
        throw ScriptExhausted();
    }
    const std::uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
}

void ScriptedPlatform::wait_ms(int ms) {
    block();
    now_ms_ += ms;
    if (time_limit_ms_ >= 0 && now_ms_ > time_limit_ms_) {
        throw TimeLimitReached();
    }
}

void ScriptedPlatform::sound(int hz) {
    sounding_hz_ = hz;
    speaker_log_.push_back({now_ms_, hz});
}

void ScriptedPlatform::silence() {
    sounding_hz_ = 0;
    speaker_log_.push_back({now_ms_, 0});
}

void ScriptedPlatform::block() {
    if (on_block_) {
        on_block_();
    }
}

}  // namespace crendox
