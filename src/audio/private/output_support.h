// What the audio outputs share: their libraries' functions, quiet libraries while they start, and
// the wait for the last sound.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "audio/speaker_stream.h"

namespace crendox {

// Looks up a function of a library loaded with dlopen: false when it is not there.
template <typename Function>
bool find_function(void* library, Function& function, const char* name) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym hands functions as void*
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Sends stderr to /dev/null while the audio libraries start, as some of them print
// diagnostics of their own that would land over the screen.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null =
            open("/dev/null", O_WRONLY | O_CLOEXEC);  // NOLINT(cppcoreguidelines-pro-type-vararg)
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    QuietStderr(QuietStderr&&) = delete;
    QuietStderr& operator=(QuietStderr&&) = delete;

private:
    int saved_;
};

// Waits until what was played has left `stream` and a device of `buffer_frames` a buffer: a few
// buffers at most, and no wait for samples a device that has stopped asking never took.
void play_out(const SpeakerStream& stream, int buffer_frames);

// The speaker's stream for a device of `rate` and `frames` a buffer: its latency is that buffer and
// the margin an event has to reach the queue.
[[nodiscard]] std::unique_ptr<SpeakerStream> speaker_stream_for(int rate, int frames);

// Program time now, on the clock the events are stamped with.
[[nodiscard]] std::int64_t ns_since(std::chrono::steady_clock::time_point program_start);

}  // namespace crendox
