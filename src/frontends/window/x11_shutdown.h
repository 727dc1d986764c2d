// The window's guard against X errors as SDL closes, for the window's main.
#pragma once

namespace crendox {

// SDL wakes its own event wait by sending an event to the window over a second X connection;
// one sent just before the window closes can reach the server after it, and Xlib's default
// handler would then end the program with status 1 as SDL closes that connection.
// Puts our X error handler first, before SDL starts, so SDL keeps it and restores it last.
void watch_x_errors();
// From the window's closing on, X errors are ignored; before, Xlib's default handles them.
void ignore_x_errors_from_now_on();

}  // namespace crendox
