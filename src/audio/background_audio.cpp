#include "audio/background_audio.h"

#include <malloc.h>

#include "audio/audio_output.h"

namespace crendox {

BackgroundAudio::BackgroundAudio(std::chrono::steady_clock::time_point program_start, std::string& note,
                                 float volume)
    : note_(note) {
    early_.reserve(kMostEarlyEvents);
    opening_ = std::thread([this, program_start, volume] {
        AudioOpening opening = open_audio_output(program_start);
        if (opening.output != nullptr) {
            opening.output->set_volume(volume);
        } else {
            // The audio system's threads leave what they freed in heaps of their own: give it back.
            malloc_trim(0);
        }
        const std::lock_guard lock(mutex_);
        sink_ = std::move(opening.sink);
        opening_note_ = std::move(opening.note);
        opened_.store(true, std::memory_order_release);
    });
}

BackgroundAudio::~BackgroundAudio() {
    opening_.join();
    hand_over_early_events();
    note_ = opening_note_;
}

void BackgroundAudio::play(const SpeakerEvent& event) {
    if (!opened_.load(std::memory_order_acquire)) {
        const std::lock_guard lock(mutex_);
        if (!opened_.load(std::memory_order_relaxed)) {
            if (early_.size() < kMostEarlyEvents) {
                early_.push_back(event);
            }
            return;
        }
    }
    hand_over_early_events();
    sink_->play(event);
}

// Only the program's thread plays to the sink, so the output keeps a single producer.
void BackgroundAudio::hand_over_early_events() {
    for (const SpeakerEvent& early : early_) {
        sink_->play(early);
    }
    early_.clear();
}

}  // namespace crendox
