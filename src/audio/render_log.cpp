/*
 * Turns a log of speaker events into one buffer of samples, running a synthesiser up to each
 * event's sample before telling it the change.
 */
#include "audio/render_log.h"

#include <algorithm>

#include "audio/sample_time.h"
#include "audio/speaker_synth.h"

namespace crendox {

std::vector<float> render_speaker_log(std::span<const SpeakerEvent> log, int sample_rate, std::int64_t end_ms,
                                      float volume) {
    SpeakerSynth synth(sample_rate);
    synth.set_volume(volume);
    const auto delay = static_cast<std::size_t>(synth.delay());
    const auto length = static_cast<std::size_t>(sample_at(end_ms, sample_rate));
    // The synthesiser is heard `delay` samples after it is told: render that much more, then
    // drop the lead-in.
    std::vector<float> samples(length + delay, 0.0F);
    const std::span<float> all(samples);
    for (const SpeakerEvent& event : log) {
        // Held at or after what is already rendered, so that at - done cannot wrap: with 480
        // samples done, an event at 300 renders nothing and changes the tone at 480.
        const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(
            sample_at(event.time_ms, sample_rate), synth.position(), static_cast<std::int64_t>(length)));
        const auto done = static_cast<std::size_t>(synth.position());
        synth.render(all.subspan(done, at - done));
        synth.change(event.hz);
    }
    const auto done = static_cast<std::size_t>(synth.position());
    // Fills the extra delay samples too, so that exactly length remain once the lead-in is erased.
    synth.render(all.subspan(done));
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(delay));
    return samples;
}

}  // namespace crendox
