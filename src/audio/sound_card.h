// The sound card as the device keeper opens and closes it: SDL's device, or a test's stand-in.
#pragma once

#include <functional>

namespace crendox {

// Once open, a sound card asks the speaker stream for samples from a thread of its own. Closing
// is in two parts, because a device may take seconds to play out what it holds: `close`
// stops the asking at once, and the part it hands back finishes the job.
class SoundCard {
public:
    using Closing = std::function<void()>;

    virtual ~SoundCard() = default;
    // False when no device opens.
    virtual bool open() = 0;
    // After this no callback runs; the returned part, run on any thread, lets the device go.
    [[nodiscard]] virtual Closing close() = 0;

protected:
    SoundCard() = default;
    SoundCard(const SoundCard&) = default;
    SoundCard& operator=(const SoundCard&) = default;
    SoundCard(SoundCard&&) = default;
    SoundCard& operator=(SoundCard&&) = default;
};

}  // namespace crendox
