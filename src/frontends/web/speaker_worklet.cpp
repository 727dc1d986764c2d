// The speaker's synthesiser as a module of its own, run by the page's audio worklet: events
// arrive stamped with program time and are rendered a fixed latency later on the audio clock.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "audio/speaker_stream.h"

namespace {

std::optional<crendox::SpeakerStream> stream;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::vector<float> samples;                    // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void crendox_speaker_open(int sample_rate, int latency_samples) {
    stream.emplace(sample_rate, latency_samples);
}

EMSCRIPTEN_KEEPALIVE void crendox_speaker_push(double time_ms, int hz) {
    if (stream) {
        stream->push({static_cast<std::int64_t>(time_ms), hz});
    }
}

// The audio context slept and runs again: the next callback gives the map of program time afresh.
EMSCRIPTEN_KEEPALIVE void crendox_speaker_restart() {
    if (stream) {
        stream->begin_device();
    }
}

// The next `frames` samples, asked for at `now_ms` of program time; valid until the next call.
EMSCRIPTEN_KEEPALIVE float* crendox_speaker_fill(int frames, double now_ms) {
    samples.assign(static_cast<std::size_t>(frames), 0.0F);
    if (stream) {
        stream->fill(std::span(samples), static_cast<std::int64_t>(now_ms * 1e6));
    }
    return samples.data();
}

}  // extern "C"
