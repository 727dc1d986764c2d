#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "audio/background_audio.h"
#include "audio/private/pipewire_output.h"

namespace crendox {
namespace {

class AudioOutputOpening : public ::testing::Test {
protected:
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(AudioOutputOpening, WithoutADeviceTheSpeakerIsSilentAndNothingIsPrinted) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const CardOpening opening = open_audio_output(std::chrono::steady_clock::now());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(opening.card, nullptr);
    EXPECT_EQ(opening.note.rfind("no sound: ", 0), 0U) << opening.note;
}

// The dummy driver runs the whole way, callbacks included, and is never heard. The device is
// closed and opened again as the keeper does it, and the stream plays on.
TEST_F(AudioOutputOpening, TheDummyDriverPlaysEveryEventAcrossACloseAndSaysItIsSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto start = std::chrono::steady_clock::now();
    CardOpening opening = open_audio_output(start);
    ASSERT_NE(opening.card, nullptr) << opening.note;
    EXPECT_EQ(opening.note, "no sound: SDL's dummy audio driver is in use");
    StreamingCard& card = *opening.card;
    card.close()();  // no callback runs from here until the next opening
    const auto probe = std::make_unique<StreamProbe>();
    card.stream().attach_probe(probe.get());
    card.stream().begin_device();
    ASSERT_TRUE(card.open());
    // Far enough ahead that a busy machine's late callback has not yet rendered past the first.
    const std::int64_t start_ms = card.program_ns() / 1'000'000 + 100;
    for (const SpeakerEvent& event :
         {SpeakerEvent{start_ms, 400}, {start_ms + 10, 0}, {start_ms + 10, 100}}) {
        EXPECT_TRUE(card.stream().push(event));
    }
    EXPECT_TRUE(card.stream().push({start_ms + 20, 0}));
    while (card.program_ns() / 1'000'000 < start_ms + 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    opening.card.reset();  // closes, the events heard
    ASSERT_EQ(probe->changes().size(), 4U);
    EXPECT_EQ(probe->changes()[1].hz, 0);
    EXPECT_EQ(probe->changes()[3].hz, 0);
    // How long the tone lasts on a real-time driver depends on the machine's load; its exact
    // length is the stand-in server card's test's.
    EXPECT_GT(probe->changes()[1].heard_at, probe->changes()[0].heard_at);
    EXPECT_GT(probe->changes()[3].heard_at, probe->changes()[2].heard_at);
}

// A desktop as the program's PipeWire stream finds it: whether a server answers, its sinks, and
// the frames the graph asks of each of the stream's first cycles (fewer when it did not run it).
struct Desktop {
    const char* name;
    bool server_answers;
    int sinks;
    std::vector<int> first_cycles;
    bool player_named_driver;
    std::vector<std::string> steps;  // what the output should try, in order
    bool own_stream;
};

class StandInPipeWire {
public:
    explicit StandInPipeWire(const Desktop& desktop) : desktop_(desktop) {}

    PipeWireDesktop desktop() {
        return {[this] {
                    steps_.emplace_back("connect");
                    return desktop_.server_answers;
                },
                [this] {
                    steps_.emplace_back("sinks");
                    return desktop_.sinks;
                },
                [this] {
                    steps_.emplace_back("stream");
                    return desktop_.first_cycles;
                }};
    }
    [[nodiscard]] const std::vector<std::string>& steps() const { return steps_; }

private:
    const Desktop& desktop_;
    std::vector<std::string> steps_;
};

// The program's own stream where PipeWire plays the desktop's sound and its graph asks no more
// than a buffer a cycle; SDL's audio wherever else, and whenever the player named an SDL driver.
TEST(AudioOutputChoice, OwnPipeWireStreamWhereItHasASinkAndKeepsTheBufferOtherwiseSdl) {
    constexpr int kFrames = AudioOutput::kWantedFrames;
    const std::vector<std::string> all_steps{"connect", "sinks", "stream"};
    const std::vector<Desktop> desktops{
        {"PipeWire with a sink", true, 1, {256, 256, 256, 256}, false, all_steps, true},
        {"PipeWire whose graph runs shorter cycles", true, 2, {128, 128, 128, 128}, false, all_steps, true},
        {"PipeWire whose cycle outlasts the buffer",
         true,
         1,
         {1024, 1024, 1024, 1024},
         false,
         all_steps,
         false},
        {"PipeWire whose cycle grows as the stream starts",
         true,
         1,
         {256, 256, 512, 512},
         false,
         all_steps,
         false},
        {"PipeWire that does not run the stream in time", true, 1, {256}, false, all_steps, false},
        {"PipeWire for video, PulseAudio for sound", true, 0, {}, false, {"connect", "sinks"}, false},
        {"no PipeWire", false, 0, {}, false, {"connect"}, false},
        {"a driver named by the player", true, 1, {kFrames, kFrames, kFrames, kFrames}, true, {}, false},
    };
    for (const Desktop& desktop : desktops) {
        StandInPipeWire stand_in(desktop);
        EXPECT_EQ(plays_through_pipewire(stand_in.desktop(), desktop.player_named_driver, kFrames),
                  desktop.own_stream)
            << desktop.name;
        EXPECT_EQ(stand_in.steps(), desktop.steps) << desktop.name;
    }
}

std::ptrdiff_t threads_running() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator{});
}

bool sdl_loaded() {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (sdl != nullptr) {
        dlclose(sdl);
    }
    return sdl != nullptr;
}

// After a no to the sound, the device closes off the program's thread and nothing of the audio
// system is left: no thread of it, and not its library.
TEST_F(AudioOutputOpening, SwitchedOffTheAudioLeavesNoThreadAndLetsSdlGo) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::ptrdiff_t threads_before = threads_running();
    const auto start = std::chrono::steady_clock::now();
    std::string note;
    BackgroundAudio audio(start, note);
    const auto now_ms = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    audio.play({now_ms(), 400});
    audio.play({now_ms() + 10, 0});
    EXPECT_GT(threads_running(), threads_before);
    audio.switch_off();
    audio.play({now_ms() + 20, 400});
    // Generous: the device takes its own time to play out and close.
    for (const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         (threads_running() > threads_before || sdl_loaded()) &&
         std::chrono::steady_clock::now() < give_up;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(threads_running(), threads_before);
    EXPECT_FALSE(sdl_loaded());
}

// What a stand-in card went through, shared with the keeper's thread, which may outlive the audio.
struct DeviceEnd {
    std::mutex mutex;
    std::condition_variable changed;
    bool paused = false;
    bool close_may_finish = false;
    bool closed = false;
    bool stayed_loaded = false;
    bool gone = false;

    void set(bool DeviceEnd::*what) {
        const std::lock_guard lock(mutex);
        this->*what = true;
        changed.notify_all();
    }
    // Generous, so that a close that is waited for shows as a failure rather than a hang.
    void wait_for(bool DeviceEnd::*what) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return this->*what; });
    }
};

// A card whose close, as a sound server's can, takes until the test lets it finish.
class SlowClosingCard final : public StreamingCard {
public:
    explicit SlowClosingCard(std::shared_ptr<DeviceEnd> end) : end_(std::move(end)) {}
    ~SlowClosingCard() override { end_->set(&DeviceEnd::gone); }
    SlowClosingCard(const SlowClosingCard&) = delete;
    SlowClosingCard& operator=(const SlowClosingCard&) = delete;
    SlowClosingCard(SlowClosingCard&&) = delete;
    SlowClosingCard& operator=(SlowClosingCard&&) = delete;

    bool open() override { return true; }
    Closing close() override {
        end_->set(&DeviceEnd::paused);
        return [end = end_] {
            end->wait_for(&DeviceEnd::close_may_finish);
            end->set(&DeviceEnd::closed);
        };
    }
    SpeakerStream& stream() override { return stream_; }
    [[nodiscard]] std::int64_t program_ns() const override { return 0; }
    void set_volume(float /*volume*/) override {}
    void play_out() const override {}
    void stay_loaded() override { end_->set(&DeviceEnd::stayed_loaded); }

private:
    std::shared_ptr<DeviceEnd> end_;
    SpeakerStream stream_{AudioOutput::kWantedRate, AudioOutput::kWantedFrames};
};

// Quitting while a tone sounds pauses the device and leaves its close to finish without the program.
TEST(BackgroundAudioEnd, TheProgramLeavesWithoutWaitingForTheDeviceToClose) {
    const auto end = std::make_shared<DeviceEnd>();
    {
        std::string note;
        BackgroundAudio audio(std::chrono::steady_clock::now(), note, 1.0F, [end] {
            return CardOpening{std::make_unique<SlowClosingCard>(end), ""};
        });
        audio.play({0, 440});
    }
    {
        const std::lock_guard lock(end->mutex);
        EXPECT_TRUE(end->paused);
        EXPECT_TRUE(end->stayed_loaded);
        EXPECT_FALSE(end->closed);
    }
    end->set(&DeviceEnd::close_may_finish);
    end->wait_for(&DeviceEnd::gone);
    const std::lock_guard lock(end->mutex);
    EXPECT_TRUE(end->closed);
    EXPECT_TRUE(end->gone);
}

}  // namespace
}  // namespace crendox
