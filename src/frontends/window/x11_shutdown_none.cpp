#include "frontends/window/x11_shutdown.h"

namespace crendox {

// Built without X11: there is no X connection to watch.
void watch_x_errors() {}
void ignore_x_errors_from_now_on() {}

}  // namespace crendox
