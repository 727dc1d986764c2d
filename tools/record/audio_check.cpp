// crendox-audio-check: measures the speaker synthesiser's speed, then plays clicks and the
// victory tune on the program's real timeline through the speaker stream (the queue, the
// device map and the synthesiser of the audio output) and reports each event's latency and the
// timeline's drift: first on a device that this tool runs itself on exact deadlines, then on
// SDL's audio device when one opens.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "audio/private/device_timeline.h"
#include "audio/render.h"
#include "audio/speaker_stream.h"
#include "console/console.h"
#include "record.h"

namespace {

using Clock = std::chrono::steady_clock;
using crendox::SpeakerEvent;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Renders the whole tune many times at each rate, so that the time taken is long enough to
// measure, and divides the seconds of sound produced by the seconds it took.
void measure_speed(const std::vector<SpeakerEvent>& tune, std::int64_t tune_ms) {
    constexpr int kRounds = 40;
    for (const int rate : {44100, 48000, 96000}) {
        const auto start = Clock::now();
        std::size_t samples = 0;
        for (int i = 0; i < kRounds; ++i) {
            samples += crendox::render_speaker_log(tune, rate, tune_ms).size();
        }
        const double took = seconds_since(start);
        std::printf("synthesiser at %d Hz: %zu samples in %.3f s, %.0f x real time\n", rate, samples, took,
                    kRounds * static_cast<double>(tune_ms) / 1000.0 / took);
    }
}

struct Spread {
    // The extremes start far outside any real time, so the first value added replaces both. At
    // least one value must be added before print, which divides by the count.
    double least = 1e300;
    double most = -1e300;
    double sum = 0;
    int count = 0;
    void add(double value) {
        least = std::min(least, value);
        most = std::max(most, value);
        sum += value;
        ++count;
    }
    void print(const char* what) const {
        std::printf("  %s: %.2f to %.2f ms, mean %.2f ms\n", what, least, most, sum / count);
    }
};

constexpr std::int64_t kTuneStart = 1000;
// Counts events, not clicks: each of the two clicks is a tone and a silence, so the tune begins at
// index 4 of the live program.
constexpr std::size_t kClicksBefore = 4;

// Two clicks, a pause, the tune, a pause and a click.
std::vector<SpeakerEvent> live_program(const std::vector<SpeakerEvent>& tune) {
    std::vector<SpeakerEvent> events{{500, 400}, {510, 0}, {800, 400}, {810, 0}};
    for (const SpeakerEvent& event : tune) {
        events.push_back({kTuneStart + event.time_ms, event.hz});
    }
    // The tune's log ends with its silence, so the pause runs from there: with a last event at
    // 4346 ms, the click comes at 1000 + 4346 + 300 = 5646 ms.
    const std::int64_t after = events.back().time_ms + 300;
    events.push_back({after, 400});
    events.push_back({after + 10, 0});
    return events;
}

// The game's side: each event at its program time, on an absolute deadline.
void play_on_time(const std::vector<SpeakerEvent>& events, Clock::time_point start,
                  const std::function<void(const SpeakerEvent&)>& play) {
    for (const SpeakerEvent& event : events) {
        // Each deadline is counted from the start and not from the previous event, so one late
        // wake-up does not delay those that follow. The events must be in order of time.
        std::this_thread::sleep_until(start + milliseconds(event.time_ms));
        play(event);
    }
}

void report(std::span<const crendox::HeardChange> heard, std::size_t played, std::size_t tune_events,
            int rate) {
    // The figures below find the tune by its index, which holds only if no event was lost. Equal
    // counts also ensure that the first tune event exists, as the program has clicks on both sides
    // of the tune.
    if (heard.size() != played) {
        std::printf("  events heard: %zu of %zu\n", heard.size(), played);
        return;
    }
    Spread due;
    Spread rendered;
    std::int64_t worst_drift = 0;
    const crendox::HeardChange& tune_start = heard[kClicksBefore];
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // Program time, device time and rendering time are all compared as nanoseconds since the
        // same start.
        const double t_ns = static_cast<double>(heard[i].time_ms) * 1e6;
        // The origin is the device map's time for sample 0; adding the duration of the samples
        // before the change gives when the device takes it.
        const auto due_ns =
            static_cast<double>(heard[i].origin_ns + crendox::ns_in_samples(heard[i].heard_at, rate));
        due.add((due_ns - t_ns) / 1e6);
        rendered.add((static_cast<double>(heard[i].rendered_ns) - t_ns) / 1e6);
        if (i >= kClicksBefore && i < kClicksBefore + tune_events) {
            // Both distances are taken from the tune's first event, so the fixed latency cancels
            // out and only uneven spacing remains. At 48000 Hz an event 100 ms into the tune
            // belongs 4800 samples on; placed at 4802, it has drifted by 2.
            const std::int64_t placed = heard[i].heard_at - tune_start.heard_at;
            const std::int64_t meant =
                crendox::sample_at(heard[i].time_ms, rate) - crendox::sample_at(tune_start.time_ms, rate);
            worst_drift = std::max(worst_drift, std::abs(placed - meant));
        }
    }
    std::printf("  events heard: %zu of %zu\n", heard.size(), played);
    due.print("program time to the device's taking its first sample");
    rendered.print("program time to its first sample leaving the synthesiser");
    std::printf("  drift over the victory tune: %lld samples\n", static_cast<long long>(worst_drift));
    std::printf("  the device map moved by %.3f ms from the first click to the last\n",
                static_cast<double>(heard.back().origin_ns - heard.front().origin_ns) / 1e6);
}

// A device that takes `frames` samples on exact deadlines, woken like an audio thread.
void measure_on_deadlines(const std::vector<SpeakerEvent>& events, std::size_t tune_events) {
    constexpr int kRate = crendox::AudioOutput::kWantedRate;
    constexpr int kFrames = crendox::AudioOutput::kWantedFrames;
    const std::int64_t margin =
        crendox::samples_in_ns(nanoseconds(crendox::AudioOutput::kMargin).count(), kRate);
    crendox::SpeakerStream stream(kRate, kFrames + margin);
    const auto probe = std::make_unique<crendox::StreamProbe>();
    // Attached before the device thread exists, so that this cannot run at the same time as a
    // fill.
    stream.attach_probe(probe.get());
    std::printf("device run here: %d Hz, %d frames a buffer, fixed latency %.2f ms\n", kRate, kFrames,
                static_cast<double>(crendox::ns_in_samples(stream.latency_samples(), kRate)) / 1e6);
    // Both threads count from this moment, which makes the events' times and the device's
    // comparable.
    const auto start = Clock::now();
    std::atomic<bool> done{false};
    std::thread device([&] {
        // Allocated once, outside the loop, so that no allocation delays a deadline.
        std::vector<float> buffer(kFrames);
        for (std::int64_t first = 0; !done.load(); first += kFrames) {
            // The deadline comes from the total number of samples taken so far, so neither
            // rounding nor a late wake-up adds up over the run.
            std::this_thread::sleep_until(start + nanoseconds(crendox::ns_in_samples(first, kRate)));
            stream.fill(buffer, std::chrono::duration_cast<nanoseconds>(Clock::now() - start).count());
        }
    });
    play_on_time(events, start, [&](const SpeakerEvent& event) { stream.push(event); });
    // The last events may still be waiting in the stream when the playing ends; stopping the
    // device now would leave them unheard and the counts unequal.
    while (!stream.quiet()) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    done.store(true);
    // The thread uses the stream, the buffer size and the flag by reference, and the probe through
    // the stream, so it has to end before the probe is read and these go out of scope.
    device.join();
    report(probe->changes(), events.size(), tune_events, kRate);
}

void measure_on_sdl(const std::vector<SpeakerEvent>& events, std::size_t tune_events) {
    // Taken before the device opens, so the time spent on opening counts against the 500 ms before
    // the first click.
    const auto start = Clock::now();
    crendox::AudioOpening opening = crendox::open_audio_output(start);
    // A missing device is not an error: the note is printed, and the tool still succeeds with the
    // measurements made so far.
    if (opening.output == nullptr) {
        std::printf("SDL device: %s\n", opening.note.c_str());
        return;
    }
    const int rate = opening.output->sample_rate();
    std::printf("SDL device: %d Hz, %d frames a buffer, fixed latency %.2f ms%s%s\n", rate,
                opening.output->buffer_frames(), static_cast<double>(opening.output->latency().count()) / 1e6,
                opening.note.empty() ? "" : "; ", opening.note.c_str());
    const auto probe = std::make_unique<crendox::StreamProbe>();
    opening.output->attach_probe(*probe);
    play_on_time(events, start, [&](const SpeakerEvent& event) { opening.sink->play(event); });
    // The sink is destroyed before the probe is read, so nothing more can be played through it
    // during the report.
    opening.sink.reset();
    report(probe->changes(), events.size(), tune_events, rate);
}

}  // namespace

int main() {
    const crendox::Recording tune = crendox::record_victory_tune();
    // What follows needs only the tune's log and end time, and runs on the real clock instead of
    // the recording's platform.
    crendox::detach_platform();
    measure_speed(tune.log, tune.end_ms);
    const auto events = live_program(tune.log);
    measure_on_deadlines(events, tune.log.size());
    measure_on_sdl(events, tune.log.size());
    return 0;
}
