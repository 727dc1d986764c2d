// The speaker sink of the terminal and the window: the audio output opened, kept and closed on
// threads of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/device_keeper.h"
#include "audio/streaming_card.h"
#include "platform/speaker_sink.h"

namespace crendox {

// The audio output on threads of its own, so that the program's thread never waits for the audio
// system: one opens it (the program's first frame does not wait for the audio system to start) and
// keeps the device open only while the speaker plays, the other finishes each close, which can
// take seconds while the device plays out. Events played before the output opens are kept and
// handed over in order, where they sound as late events do; with no device they are dropped.
class BackgroundAudio final : public SpeakerSink {
public:
    // Program time t is heard at program_start + t + the output's latency, at `volume` (0 to 1)
    // of the full level. Once the opening has ended, and at the latest when this is destroyed,
    // `note` says why there is no sound, if so.
    // `open` stands in for the audio device the machine has, in tests.
    BackgroundAudio(std::chrono::steady_clock::time_point program_start, std::string& note,
                    float volume = 1.0F, CardOpener open = {});
    // Lets what was played be heard, then leaves the output to close without waiting for it.
    ~BackgroundAudio() override;
    BackgroundAudio(const BackgroundAudio&) = delete;
    BackgroundAudio& operator=(const BackgroundAudio&) = delete;
    BackgroundAudio(BackgroundAudio&&) = delete;
    BackgroundAudio& operator=(BackgroundAudio&&) = delete;

    void play(const SpeakerEvent& event) override;
    void switch_off() override;
    // The loudness from 0 to 1, now and for the output once it opens.
    void set_volume(float volume);
    // Until the opening has ended, for at most kLongestOpeningWait: so that a program can hold its
    // first sound back until it can be heard at its moment (a sound server takes some milliseconds).
    void wait_for_opening();

private:
    // Long enough for a sound server, short enough to go unnoticed at the start if none answers.
    static constexpr std::chrono::milliseconds kLongestOpeningWait{250};
    // More than the program plays in the time any audio system takes to open.
    static constexpr std::size_t kMostEarlyEvents = 4096;

    class Closer;

    void open_and_keep();
    [[nodiscard]] bool keep(Closer& closer);
    void release(bool lingering);
    [[nodiscard]] bool woken_until(std::optional<std::int64_t> look_again_ns);
    void wake();

    std::chrono::steady_clock::time_point program_start_;
    CardOpener open_;
    std::mutex mutex_;
    std::condition_variable woken_;
    // Under the mutex: a wake-up for the keeper, the program's end, and what came before the opening.
    bool wake_ = false;
    bool ending_ = false;
    // Under the mutex: the keeper has let go of this object, and goes on closing without the program.
    bool released_ = false;
    bool keeper_lingers_ = false;
    std::condition_variable let_go_;
    std::condition_variable opening_ended_;
    std::vector<SpeakerEvent> early_;
    bool switched_off_early_ = false;
    float volume_;
    // Set and reset under the mutex, so that set_volume reaches only a card that is there.
    std::unique_ptr<StreamingCard> card_;
    std::optional<DeviceKeeper> keeper_;
    std::string opening_note_;
    std::atomic<bool> opened_{false};
    std::string& note_;
    std::thread keeper_thread_;
};

}  // namespace crendox
