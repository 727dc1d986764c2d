#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "audio/audio_output.h"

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
    AudioOpening opening = open_audio_output(std::chrono::steady_clock::now());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(opening.sink, nullptr);
    EXPECT_EQ(opening.output, nullptr);
    EXPECT_EQ(opening.note.rfind("no sound: ", 0), 0U) << opening.note;
    opening.sink->play({0, 400});
    opening.sink->play({10, 0});
}

// The dummy driver runs the whole way, callbacks included, and is never heard.
TEST_F(AudioOutputOpening, TheDummyDriverPlaysEveryEventAndSaysItIsSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto start = std::chrono::steady_clock::now();
    AudioOpening opening = open_audio_output(start);
    ASSERT_NE(opening.output, nullptr) << opening.note;
    EXPECT_EQ(opening.note, "no sound: SDL's dummy audio driver is in use");
    const auto probe = std::make_unique<StreamProbe>();
    opening.output->attach_probe(*probe);
    const auto now_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    opening.sink->play({now_ms.count(), 400});
    opening.sink->play({now_ms.count() + 10, 0});
    opening.sink->play({now_ms.count() + 10, 100});
    opening.sink.reset();  // lets the events be heard, the last tone fade out, and closes
    ASSERT_EQ(probe->changes().size(), 4U);
    EXPECT_EQ(probe->changes()[1].hz, 0);
    EXPECT_EQ(probe->changes()[3].hz, 0);
    EXPECT_EQ(probe->changes()[1].heard_at - probe->changes()[0].heard_at, 480);
}

}  // namespace
}  // namespace crendox
