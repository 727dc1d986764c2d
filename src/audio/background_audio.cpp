#include "audio/background_audio.h"

#include <malloc.h>

#include <deque>
#include <functional>

#include "audio/audio_output.h"

namespace crendox {

namespace {

// Runs the slow parts of the device's closes one after another on a thread of its own, started
// with the first, so that a device can open again while the last one still plays out.
class Closer {
public:
    Closer() = default;
    ~Closer() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        more_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;
    Closer(Closer&&) = delete;
    Closer& operator=(Closer&&) = delete;

    void run(AudioDevice::Closing closing) {
        {
            const std::lock_guard lock(mutex_);
            closings_.push_back(std::move(closing));
        }
        more_.notify_one();
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { work(); });
        }
    }

private:
    void work() {
        for (;;) {
            std::unique_lock lock(mutex_);
            more_.wait(lock, [this] { return done_ || !closings_.empty(); });
            if (closings_.empty()) {
                return;
            }
            const AudioDevice::Closing closing = std::move(closings_.front());
            closings_.pop_front();
            lock.unlock();
            closing();
        }
    }

    std::mutex mutex_;
    std::condition_variable more_;
    std::deque<AudioDevice::Closing> closings_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace

BackgroundAudio::BackgroundAudio(std::chrono::steady_clock::time_point program_start, std::string& note,
                                 float volume)
    : program_start_(program_start), volume_(volume), note_(note) {
    early_.reserve(kMostEarlyEvents);
    keeper_thread_ = std::thread([this] { open_and_keep(); });
}

void BackgroundAudio::set_volume(float volume) {
    const std::lock_guard lock(mutex_);
    volume_ = volume;
    if (output_ != nullptr) {
        output_->set_volume(volume);
    }
}

BackgroundAudio::~BackgroundAudio() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    woken_.notify_one();
    keeper_thread_.join();
    note_ = opening_note_;
}

void BackgroundAudio::play(const SpeakerEvent& event) {
    if (!opened_.load(std::memory_order_acquire)) {
        const std::lock_guard lock(mutex_);
        if (!opened_.load(std::memory_order_relaxed)) {
            if (early_.size() < kMostEarlyEvents && !switched_off_early_) {
                early_.push_back(event);
            }
            return;
        }
    }
    if (keeper_ && keeper_->play(event)) {
        wake();
    }
}

void BackgroundAudio::switch_off() {
    if (!opened_.load(std::memory_order_acquire)) {
        const std::lock_guard lock(mutex_);
        if (!opened_.load(std::memory_order_relaxed)) {
            switched_off_early_ = true;
            return;
        }
    }
    if (keeper_) {
        keeper_->switch_off();
        wake();
    }
}

void BackgroundAudio::wake() {
    {
        const std::lock_guard lock(mutex_);
        wake_ = true;
    }
    woken_.notify_one();
}

// The keeper's thread plays what came before the opening itself, under the lock that the game's
// thread takes until the opening has ended, so that the stream keeps one producer at a time.
void BackgroundAudio::open_and_keep() {
    AudioOpening opening = open_audio_output(program_start_);
    {
        const std::lock_guard lock(mutex_);
        output_ = std::move(opening.output);
        opening_note_ = std::move(opening.note);
        if (output_ != nullptr) {
            output_->set_volume(volume_);
            keeper_.emplace(*output_, output_->stream());
            for (const SpeakerEvent& early : early_) {
                (void)keeper_->play(early);
            }
            if (switched_off_early_) {
                keeper_->switch_off();
            }
        }
        early_.clear();
        opened_.store(true, std::memory_order_release);
    }
    if (output_ != nullptr) {
        keep();
        std::unique_ptr<AudioOutput> kept;
        {
            const std::lock_guard lock(mutex_);
            kept = std::move(output_);
        }
    }
    // The audio system's threads leave what they freed in heaps of their own: give it back.
    malloc_trim(0);
}

// Until the program ends or the sound is switched off and the device closed.
void BackgroundAudio::keep() {
    Closer closer;
    std::optional<std::int64_t> look_again_ns = 0;  // at once
    for (;;) {
        const bool ending = woken_until(look_again_ns);
        if (ending) {
            // The program's thread plays no more: the keeper stands in for it to end a tone.
            (void)keeper_->stop_sounding(output_->program_ns() / 1'000'000);
        }
        DeviceKeeper::Care care = keeper_->tend(output_->program_ns());
        look_again_ns = care.look_again_ns;
        const bool last = ending || care.done;
        if (care.closing) {
            if (last) {
                care.closing();
            } else {
                closer.run(std::move(care.closing));
            }
        }
        if (last) {
            return;
        }
    }
}

// True once the program is ending.
bool BackgroundAudio::woken_until(std::optional<std::int64_t> look_again_ns) {
    std::unique_lock lock(mutex_);
    const auto woken = [this] { return wake_ || ending_; };
    if (look_again_ns) {
        woken_.wait_until(lock, program_start_ + std::chrono::nanoseconds(*look_again_ns), woken);
    } else {
        woken_.wait(lock, woken);
    }
    wake_ = false;
    return ending_;
}

}  // namespace crendox
