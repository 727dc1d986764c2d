#include "audio/background_audio.h"

#include <malloc.h>

#include <deque>
#include <functional>

#include "audio/audio_output.h"

namespace crendox {

// Runs the slow parts of the device's closes one after another on a thread of its own, started
// with the first, so that a device can open again while the last one still plays out.
class BackgroundAudio::Closer {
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

    void run(SoundCard::Closing closing) {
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
            const SoundCard::Closing closing = std::move(closings_.front());
            closings_.pop_front();
            lock.unlock();
            closing();
        }
    }

    std::mutex mutex_;
    std::condition_variable more_;
    std::deque<SoundCard::Closing> closings_;
    bool done_ = false;
    std::thread thread_;
};

BackgroundAudio::BackgroundAudio(std::chrono::steady_clock::time_point program_start, std::string& note,
                                 float volume, CardOpener open)
    : program_start_(program_start), open_(std::move(open)), volume_(volume), note_(note) {
    if (!open_) {
        open_ = [program_start] { return open_audio_output(program_start); };
    }
    early_.reserve(kMostEarlyEvents);
    keeper_thread_ = std::thread([this] { open_and_keep(); });
}

void BackgroundAudio::set_volume(float volume) {
    const std::lock_guard lock(mutex_);
    volume_ = volume;
    if (card_ != nullptr) {
        card_->set_volume(volume);
    }
}

// Waits only until the last sound has been heard: the close that follows, which a sound server can
// hold for seconds, goes on without the program, which may end before it does.
BackgroundAudio::~BackgroundAudio() {
    std::unique_lock lock(mutex_);
    ending_ = true;
    woken_.notify_one();
    let_go_.wait(lock, [this] { return released_; });
    note_ = opening_note_;
    if (keeper_lingers_) {
        keeper_thread_.detach();
    } else {
        lock.unlock();
        keeper_thread_.join();
    }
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

void BackgroundAudio::wait_for_opening() {
    std::unique_lock lock(mutex_);
    opening_ended_.wait_for(lock, kLongestOpeningWait,
                            [this] { return opened_.load(std::memory_order_relaxed); });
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
    CardOpening opening = open_();
    {
        const std::lock_guard lock(mutex_);
        card_ = std::move(opening.card);
        opening_note_ = std::move(opening.note);
        if (card_ != nullptr) {
            card_->set_volume(volume_);
            keeper_.emplace(*card_, card_->stream());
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
    opening_ended_.notify_all();
    if (card_ == nullptr) {
        release(false);
        malloc_trim(0);
        return;
    }
    std::unique_ptr<StreamingCard> kept;
    {
        Closer closer;
        const bool ending = keep(closer);
        {
            const std::lock_guard lock(mutex_);
            kept = std::move(card_);
        }
        if (ending) {
            kept->stay_loaded();
        }
        release(ending);
    }
    kept.reset();
    // The audio system's threads leave what they freed in heaps of their own: give it back.
    malloc_trim(0);
}

// From here on the program's thread may have gone on, and nothing of this object is touched.
void BackgroundAudio::release(bool lingering) {
    const std::lock_guard lock(mutex_);
    released_ = true;
    keeper_lingers_ = lingering;
    let_go_.notify_one();
}

// Until the program ends (true) or the sound is switched off and the device closed.
bool BackgroundAudio::keep(Closer& closer) {
    std::optional<std::int64_t> look_again_ns = 0;  // at once
    for (;;) {
        const bool ending = woken_until(look_again_ns);
        if (ending) {
            // The program's thread plays no more: the keeper stands in for it to end a tone.
            (void)keeper_->stop_sounding(card_->program_ns() / 1'000'000);
        }
        DeviceKeeper::Care care = keeper_->tend(card_->program_ns());
        look_again_ns = care.look_again_ns;
        if (care.closing) {
            closer.run(std::move(care.closing));
        }
        if (ending && keeper_->device_open()) {
            card_->play_out();
            closer.run(keeper_->close_now());
        }
        if (ending || care.done) {
            return ending;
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
