// vuvar-await-window PID named|shown [destroy]: waits on the X display until process PID has a
// window named "vuvar" (with `shown`, one that is also shown), prints its id and, with `destroy`,
// destroys it as a desktop's "force close" would. The display tells this client of each window made,
// named and shown, so the window is seen the moment it is there, with no polling between.
// Exits 1 when the process ends or a minute passes first, 2 on a wrong call.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Watch {
    Display* display = nullptr;
    long pid = 0;
    bool shown = false;
    Atom wmPid = None, netName = None;

    // The window's property as a string of 8-bit items (empty when it has none).
    std::string text(::Window window, Atom property, Atom type) const {
        Atom actual = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(display, window, property, 0, 256, False, type, &actual, &format, &items,
                               &after, &data) == Success &&
            data && format == 8)
            value.assign(reinterpret_cast<char*>(data), items);
        if (data) XFree(data);
        return value;
    }

    bool ofProcess(::Window window) const {
        Atom actual = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(display, window, wmPid, 0, 1, False, XA_CARDINAL, &actual, &format, &items,
                               &after, &data) == Success &&
            data && format == 32 && items == 1)
            ours = static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        return ours;
    }

    // Whether the window is the one waited for.
    bool wanted(::Window window) const {
        if (!ofProcess(window)) return false;
        if (text(window, netName, AnyPropertyType) != "vuvar" &&
            text(window, XA_WM_NAME, AnyPropertyType) != "vuvar")
            return false;
        if (!shown) return true;
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // Hears of the window's name and showing from now on; whether it is already the one.
    bool follow(::Window window) const {
        XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
        return wanted(window);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[2], "named") != 0 && std::strcmp(argv[2], "shown") != 0)) {
        std::fprintf(stderr, "usage: vuvar-await-window PID named|shown [destroy]\n");
        return 2;
    }
    Watch watch;
    watch.pid = std::atol(argv[1]);
    watch.shown = std::strcmp(argv[2], "shown") == 0;
    const bool destroy = argc > 3 && std::strcmp(argv[3], "destroy") == 0;
    watch.display = XOpenDisplay(nullptr);
    if (!watch.display) {
        std::fprintf(stderr, "vuvar-await-window: no display\n");
        return 1;
    }
    // A window gone while it is looked at is simply not the one.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Display* display = watch.display;
    watch.wmPid = XInternAtom(display, "_NET_WM_PID", False);
    watch.netName = XInternAtom(display, "_NET_WM_NAME", False);
    const ::Window root = DefaultRootWindow(display);
    // Heard of first, then looked for: a window made in between is both, never neither.
    XSelectInput(display, root, SubstructureNotifyMask);
    ::Window found = None;
    ::Window rootReturn = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == None; ++i)
            if (watch.follow(children[i])) found = children[i];
        if (children) XFree(children);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (found == None) {
        while (found == None && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                if (watch.follow(event.xcreatewindow.window)) found = event.xcreatewindow.window;
            } else if (event.type == PropertyNotify || event.type == MapNotify) {
                const ::Window window = event.type == MapNotify ? event.xmap.window : event.xproperty.window;
                if (watch.wanted(window)) found = window;
            }
        }
        if (found != None) break;
        // The process is looked at a few times a second: the display says nothing of its end.
        if (kill(static_cast<pid_t>(watch.pid), 0) != 0 || std::chrono::steady_clock::now() > end) {
            XCloseDisplay(display);
            return 1;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 200);
    }
    std::printf("%lu\n", found);
    if (destroy) XDestroyWindow(display, found);
    XCloseDisplay(display);
    return 0;
}
