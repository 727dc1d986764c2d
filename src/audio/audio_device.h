#pragma once

#include <functional>

namespace crendox {

// A sound card that plays a speaker stream: once open, it asks the stream for samples from a
// thread of its own. Closing is in two parts, because a device may take seconds to play out
// what it holds: `close` stops the asking at once, and the part it hands back finishes the job.
class AudioDevice {
public:
    using Closing = std::function<void()>;

    virtual ~AudioDevice() = default;
    // False when no device opens.
    virtual bool open() = 0;
    // After this no callback runs; the returned part, run on any thread, lets the device go.
    [[nodiscard]] virtual Closing close() = 0;

protected:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = default;
    AudioDevice& operator=(const AudioDevice&) = default;
    AudioDevice(AudioDevice&&) = default;
    AudioDevice& operator=(AudioDevice&&) = default;
};

}  // namespace crendox
