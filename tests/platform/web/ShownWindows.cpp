// Xlib's names (Window, Display, None ...) would clash with the platform's in a unity build: this
// file is built on its own.
#include "tests/platform/web/ShownWindows.h"

#include <X11/Xlib.h>

namespace webtest {

// Opens its own connection to the display the DISPLAY variable names, lists the root window's
// direct children and keeps those whose map state is IsViewable.
std::optional<std::vector<unsigned long>> shownWindows() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<unsigned long> shown;
    // When the query fails the list stays empty, so an empty vector comes back rather than
    // nullopt.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                shown.push_back(children[i]);
        }
        // Xlib allocates the child list, so it is released with XFree.
        XFree(children);
    }
    XCloseDisplay(display);
    return shown;
}

void closeWindows(const std::vector<unsigned long>& windows) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (unsigned long window : windows) {
        // The event is zeroed, then filled as a WM_PROTOCOLS client message carrying
        // WM_DELETE_WINDOW; format 32 makes the data words longs.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    // Closing the display flushes the queued events, so they are sent before this returns.
    XCloseDisplay(display);
}

} // namespace webtest
