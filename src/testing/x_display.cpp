/*
 * Plays the user of another process's window over an X connection: it finds the window by process
 * ID, sends it keys and a close request, and reads back its size and pixels. find_window() has to
 * succeed first, since the other methods act on the window it stores. Text goes from type()
 * through press() to send_key(), one press and release per character. The methods that send input
 * end with XSync, so the server has handled the requests when they return, though the program may
 * not have reacted yet.
 */
#include "testing/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <thread>

namespace crendox {

namespace {

Display* as_display(void* x) { return static_cast<Display*>(x); }

// Xlib's own handler ends the process on any error, such as reading a window that is still
// being sized; here a failed request just fails and the caller tries again.
int carry_on(Display* /*x*/, XErrorEvent* /*error*/) { return 0; }

// Gives nullopt when the window carries no process ID. The atom is only looked up, not created, so
// None means that no client has used that name on this server yet.
std::optional<pid_t> window_pid(Display* x, Window window) {
    const Atom pid_atom = XInternAtom(x, "_NET_WM_PID", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (pid_atom == None || XGetWindowProperty(x, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                                               &count, &after, &data) != Success) {
        return std::nullopt;
    }
    std::optional<pid_t> pid;
    // A missing property still counts as Success, with a count and format of 0, so the reply's
    // shape decides.
    if (data != nullptr && count == 1 && format == 32) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): Xlib hands 32-bit items as longs
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

// Looks only at direct children of the root window, so a window that a window manager has put
// inside a frame is not found.
std::optional<Window> viewable_window_of(Display* x, pid_t pid) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) {
        return found;
    }
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        // An absent ID equals no pid. A window that exists but is not mapped yet is passed over,
        // to be found on a later try.
        if (window_pid(x, children[i]) == pid && XGetWindowAttributes(x, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Moves the masked bits down to bit 0: pixel 0x123456 with mask 0xFF00 gives 0x3400, shifted by 8
// to 0x34. The mask must not be 0, for which __builtin_ctzl is undefined.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    return static_cast<std::uint8_t>((pixel & mask) >> static_cast<unsigned>(__builtin_ctzl(mask)));
}

}  // namespace

// The error handler belongs to the whole process, not to this connection, and stays in place after
// the object is gone.
XDisplay::XDisplay(const std::string& name) : x_(XOpenDisplay(name.c_str())) { XSetErrorHandler(carry_on); }

XDisplay::~XDisplay() {
    if (x_ != nullptr) {
        XCloseDisplay(as_display(x_));
    }
}

// Tries every 50 ms, as the program may still be starting. A timeout of zero makes no try at all,
// and on failure window_ keeps its old value.
bool XDisplay::find_window(pid_t pid, std::chrono::steady_clock::duration timeout) {
    const auto give_up = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < give_up) {
        if (const auto found = viewable_window_of(as_display(x_), pid)) {
            window_ = *found;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::pair<int, int> XDisplay::window_size() const {
    // Zeroed first, so that a failed request reads as a size of 0 x 0.
    XWindowAttributes attributes{};
    XGetWindowAttributes(as_display(x_), window_, &attributes);
    return {attributes.width, attributes.height};
}

void XDisplay::send_key(unsigned long symbol, unsigned int state, bool pressed) const {
    Display* x = as_display(x_);
    XKeyEvent key{};
    key.display = x;
    key.window = window_;
    key.root = DefaultRootWindow(x);
    key.time = CurrentTime;
    key.same_screen = True;
    // A keycode names the physical key, the same for 'a' and 'A'; only the state tells the two
    // apart.
    key.keycode = XKeysymToKeycode(x, symbol);
    key.state = state;
    key.type = pressed ? KeyPress : KeyRelease;
    XEvent event{};
    event.xkey = key;
    XSendEvent(x, window_, True, pressed ? KeyPressMask : KeyReleaseMask, &event);
}

void XDisplay::press(unsigned long symbol, bool shifted) const {
    // The server refuses focus to a window that is not viewable, which is why find_window() waits
    // for that.
    XSetInputFocus(as_display(x_), window_, RevertToParent, CurrentTime);
    const unsigned int state = shifted ? ShiftMask : 0;
    send_key(symbol, state, true);
    send_key(symbol, state, false);
    XSync(as_display(x_), False);
}

void XDisplay::press_key_with_alt(const std::string& name) const {
    XSetInputFocus(as_display(x_), window_, RevertToParent, CurrentTime);
    const KeySym symbol = XStringToKeysym(name.c_str());
    // An event's state holds the modifiers in force just before it, so Alt's own press carries
    // none and its release still carries Mod1Mask.
    send_key(XK_Alt_L, 0, true);
    send_key(symbol, Mod1Mask, true);
    send_key(symbol, Mod1Mask, false);
    send_key(XK_Alt_L, Mod1Mask, false);
    XSync(as_display(x_), False);
}

void XDisplay::type(std::string_view keys) const {
    for (const char key : keys) {
        // A capital is sent as its small letter with Shift: 'A' becomes 'a' and ShiftMask.
        // Printable ASCII characters equal their keysyms, so only Return needs a name of its own.
        const bool upper = key >= 'A' && key <= 'Z';
        const char lower = upper ? static_cast<char>(key - 'A' + 'a') : key;
        const KeySym symbol = lower == ' '    ? XK_space
                              : lower == '\r' ? XK_Return
                                              : static_cast<KeySym>(lower);
        press(symbol, upper);
    }
}

void XDisplay::press_key(const std::string& name) const { press(XStringToKeysym(name.c_str()), false); }

std::vector<Rgba> XDisplay::pixels(int width, int height) const {
    std::vector<Rgba> seen;
    XImage* image = XGetImage(as_display(x_), window_, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The request fails, for one, when the rectangle reaches outside the window; the caller then
    // gets an empty vector.
    if (image == nullptr) {
        return seen;
    }
    seen.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Row by row from the top, so pixel (x, y) lands at index y * width + x.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            seen.push_back({channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                            channel(pixel, image->blue_mask), 0xFF});
        }
    }
    XDestroyImage(image);
    return seen;
}

// What a window manager sends when the player clicks the window's close button.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access): an X event is a union of its kinds
void XDisplay::close_window() const {
    Display* x = as_display(x_);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window_;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. It only
    // asks: the program itself decides whether to close.
    XSendEvent(x, window_, False, NoEventMask, &close);
    XSync(x, False);
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

}  // namespace crendox
