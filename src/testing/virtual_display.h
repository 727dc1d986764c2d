// An X server of a test's or the bench's own, on which the window runs where no one sees it: for
// the window's run tests and the bench's window figures.
#pragma once

#include <sys/types.h>

#include <string>

namespace crendox {

// Xvfb on a display number it picks itself, told back through a pipe once it is ready; ended
// with the object.
class VirtualDisplay {
public:
    // `xvfb` is the server's path, `screen` its screen as Xvfb's -screen takes it (1024x768x24).
    VirtualDisplay(const std::string& xvfb, const std::string& screen);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    VirtualDisplay(VirtualDisplay&&) = delete;
    VirtualDisplay& operator=(VirtualDisplay&&) = delete;

    // The display's name, ":N", or empty when the server did not start.
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace crendox
