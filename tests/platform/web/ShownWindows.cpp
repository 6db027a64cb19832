// Xlib's names (Window, Display, None ...) would clash with the platform's in a unity build: this
// file is built on its own.
#include "tests/platform/web/ShownWindows.h"

#include <X11/Xlib.h>

namespace webtest {

std::optional<std::vector<unsigned long>> shownWindows() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<unsigned long> shown;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                shown.push_back(children[i]);
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return shown;
}

} // namespace webtest
