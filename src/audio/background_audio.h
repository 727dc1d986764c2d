#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/speaker_event.h"

namespace crendox {

// The audio output, opened on a thread of its own so that the program's first frame never waits
// for the audio system to start. Events played meanwhile are kept and handed over in order once
// the output is open, where they sound as late events do; with no device they are dropped.
class BackgroundAudio final : public SpeakerSink {
public:
    // Program time t is heard at program_start + t + the output's latency, at `volume` (0 to 1)
    // of the full level. Once the opening has ended, and at the latest when this is destroyed,
    // `note` says why there is no sound, if so.
    BackgroundAudio(std::chrono::steady_clock::time_point program_start, std::string& note,
                    float volume = 1.0F);
    // Waits for the opening to end, then closes the output, which lets what was played be heard.
    ~BackgroundAudio() override;
    BackgroundAudio(const BackgroundAudio&) = delete;
    BackgroundAudio& operator=(const BackgroundAudio&) = delete;
    BackgroundAudio(BackgroundAudio&&) = delete;
    BackgroundAudio& operator=(BackgroundAudio&&) = delete;

    void play(const SpeakerEvent& event) override;

private:
    // More than the program plays in the time any audio system takes to open.
    static constexpr std::size_t kMostEarlyEvents = 4096;

    void hand_over_early_events();

    std::mutex mutex_;
    std::vector<SpeakerEvent> early_;  // until the opening ends
    std::unique_ptr<SpeakerSink> sink_;
    std::string opening_note_;
    std::atomic<bool> opened_{false};
    std::string& note_;
    std::thread opening_;
};

}  // namespace crendox
