/*
 * Puts a handler in front of the previous X error handler that passes errors on until `closing` is
 * set.
 */
#include "frontends/window/x11_shutdown.h"

#include <X11/Xlib.h>

namespace crendox {

namespace {

bool closing = false;                  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
XErrorHandler xlib_handler = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

int handle_error(Display* display, XErrorEvent* error) {
    if (closing || xlib_handler == nullptr) {
        return 0;
    }
    return xlib_handler(display, error);
}

}  // namespace

void watch_x_errors() {
    const XErrorHandler previous = XSetErrorHandler(handle_error);
    // On a second call the previous handler is our own; storing it would make handle_error call
    // itself without end.
    if (previous != handle_error) {
        xlib_handler = previous;
    }
}

void ignore_x_errors_from_now_on() { closing = true; }

}  // namespace crendox
