// Key-to-click and picture-to-sound figures over long runs on the sound server, for the long report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/speaker_event.h"
#include "proc_figures.h"
#include "program_figures.h"
#include "sound_server.h"

namespace crendox::bench {

// The gaps between the long run's keys: from 0.2 s to 6 s, the same every run, `minutes` of them.
[[nodiscard]] std::vector<int> mixed_gaps_ms(double minutes);

// One key at the menu and its click at the sink's monitor.
struct KeyClick {
    double minutes = 0;  // from the first key
    double delay_ms = 0;
    double length_ms = 0;
    int gaps = 0;
};
struct LongClicks {
    int keys = 0;
    std::vector<KeyClick> heard;
    std::string why_not;
};
// A key the menu ignores after each gap, each click found at `monitor`.
[[nodiscard]] LongClicks time_clicks_at_mixed_gaps(const std::string& binary, const ToTheMenu& way,
                                                   SinkMonitor& monitor, const std::vector<int>& gaps_ms);

// The least-squares slope of the delays against their minutes: ms per minute.
[[nodiscard]] double trend_ms_per_minute(const std::vector<KeyClick>& clicks);

// The demo as the program plays it on the scripted platform, where its time is exact, for
// `minutes` of program time when it loops: the program time of each sound (a tone after 5 ms of
// silence), and of each frame that shows the opening page's first word anew, one a round, which
// places the rounds on the terminal's clock; and the speaker's every change.
struct DemoScript {
    std::vector<std::int64_t> sound_ms;
    std::vector<std::int64_t> round_ms;
    std::vector<SpeakerEvent> log;
};
[[nodiscard]] DemoScript script_the_demo(bool loop, double minutes);

// Each sound's onset at the monitor against its moment, where its frame reaches the terminal: the
// moment's program time from the script, on the terminal's clock from the moment the round's first
// word reached it (`round_starts`, one a round). A sound with no moment in the quarter second
// before it, a piece of a longer sound, is left out.
struct PictureToSound {
    double seconds = 0;  // into the run
    double offset_ms = 0;
};
[[nodiscard]] std::vector<PictureToSound> picture_to_sound(const std::vector<HeardSound>& sounds,
                                                           const DemoScript& script,
                                                           const std::vector<std::int64_t>& round_starts,
                                                           std::int64_t started_ns);

// The whole demo, once, in a pseudo-terminal.
struct DemoRun {
    std::vector<PictureToSound> offsets;
    int sounds = 0;
    double seconds = 0;
    std::string why_not;
};
[[nodiscard]] DemoRun play_the_demo(const std::string& binary, const std::vector<std::string>& environment,
                                    SinkMonitor& monitor);

// One sound of a round of the demo as the program makes it, found in its own speaker events
// rendered as samples, as the monitor finds the heard ones: its start from the first word's frame,
// its length, the gaps inside it (a rest inside a tune) and its first tone.
struct MeantSound {
    double at_ms = 0;
    double length_ms = 0;
    int gaps = 0;
    int hz = 0;
};
// From the script of a demo that does not loop.
[[nodiscard]] std::vector<MeantSound> one_round_as_meant(const DemoScript& script);

// A round's heard sounds against the meant ones, each meant sound matched with the heard one
// nearest its moment, the round's start taken from the heard sounds themselves so that the
// output's own lag does not count.
struct RoundFault {
    double at_s = 0;                  // into the round
    std::optional<MeantSound> meant;  // none when astray
    std::optional<HeardSound> heard;  // none when missing
    double late_ms = 0;               // its start against its place in the round
};
struct RoundFigures {
    int heard = 0;
    int missing = 0;
    int cut = 0;               // shorter by over 1 ms than meant
    int broken = 0;            // with a gap that the program's sound does not have
    int astray = 0;            // heard where no sound is meant: a piece of a broken one, or a noise
    double worst_late_ms = 0;  // the latest sound against the round's usual lag
    double worst_late_at_s = 0;
    std::vector<RoundFault> faults;
};
[[nodiscard]] RoundFigures match_round(const std::vector<MeantSound>& meant,
                                       const std::vector<HeardSound>& heard, std::int64_t start_ns);

// The demo over and over for `minutes`: memory sampled as it goes, and every round's sounds against
// the ones the program makes in a round, so that a lost sound or one cut short shows.
struct SoakRun {
    struct Memory {
        double minutes = 0;
        Resident resident;
    };
    std::vector<Memory> memory;
    std::vector<PictureToSound> offsets;
    int meant = 0;  // sounds in a round
    struct Round {
        double minutes = 0;  // when it began
        RoundFigures figures;
    };
    std::vector<Round> rounds;  // whole rounds only
};
[[nodiscard]] SoakRun soak_the_demo(const std::string& binary, const std::vector<std::string>& environment,
                                    SinkMonitor& monitor, double minutes);

}  // namespace crendox::bench
