/*
 * Checks how Speaker::start treats frequencies at both ends of its range, by asking a
 * ScriptedPlatform what sounds.
 */
#include <gtest/gtest.h>

#include "testing/scripted_platform.h"

namespace crendox {
namespace {

TEST(Speaker, RequestsOf18HzOrLessLeaveTheSpeakerAsItWas) {
    ScriptedPlatform platform;
    Speaker& speaker = platform;
    speaker.start(980);
    speaker.start(18);
    speaker.start(0);
    speaker.start(-5);
    EXPECT_EQ(platform.sounding_hz(), 980);
    speaker.start(19);
    EXPECT_EQ(platform.sounding_hz(), 19);
    speaker.stop();
    // After a stop, as it was means silent: a request for 12 starts nothing.
    speaker.start(12);
    EXPECT_FALSE(platform.sounding());
}

TEST(Speaker, FrequenciesAboveTheTimerRangeAreHeldAtItsTop) {
    ScriptedPlatform platform;
    static_cast<Speaker&>(platform).start(100000);
    EXPECT_EQ(platform.sounding_hz(), 65535);
}

}  // namespace
}  // namespace crendox
