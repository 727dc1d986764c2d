#include "program_figures.h"

namespace crendox::bench {

WindowAtTheMenu measure_window_at_the_menu(const std::string& /*binary*/, double /*idle_seconds*/,
                                           const WindowSetUp& /*set_up*/) {
    return {{}, "crendox-window is not built here (it needs SDL2, X11 and console-data)"};
}

}  // namespace crendox::bench
