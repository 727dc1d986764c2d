/*
 * Answers each window measurement with empty figures and one fixed reason, so a caller that checks
 * the reason first handles a build without the window just as it handles a window that did not
 * come up.
 */
#include "program_figures.h"

namespace crendox::bench {

namespace {
constexpr const char* kNotBuilt = "crendox-window is not built here (it needs SDL2, X11 and console-data)";
}

WindowAtTheMenu measure_window_at_the_menu(const std::string& /*binary*/, double /*idle_seconds*/,
                                           const WindowSetUp& /*set_up*/) {
    return {{}, kNotBuilt};
}

ClicksAtTheSink time_window_clicks_at_the_sink(const std::string& /*binary*/, const ToTheMenu& /*way*/,
                                               SinkMonitor& /*monitor*/, int /*rounds*/) {
    return {{}, {}, kNotBuilt};
}

Leaving time_window_to_leave(const std::string& /*binary*/, const ToTheMenu& /*way*/, int /*runs*/) {
    return {{}, kNotBuilt};
}

}  // namespace crendox::bench
