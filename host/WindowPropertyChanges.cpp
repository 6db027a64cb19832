#include "host/WindowPropertyChanges.h"

#include "platform/foundation/LateLibrary.h"

#include <mutex>
#include <unordered_set>

// The X library's hooks for the events it reads (its interface for extensions).
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace vuvar {

namespace {

#define VUVAR_X11_EVENT_FUNCTIONS(X) X(XESetWireToEvent)

// The X library SDL loaded for the window (already in the process, so found there).
VUVAR_LATE_LIBRARY(X11Events, x11Events, "libX11.so.6", VUVAR_X11_EVENT_FUNCTIONS, VUVAR_LATE_MEMBER)

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

struct Waiting {
    std::mutex mutex;
    Display* display = nullptr;
    Window window = 0;
    // The X library's own reading of a property change off the connection.
    WireToEvent read = nullptr;
    // The window's properties whose change waits in the queue.
    std::unordered_set<Atom> properties;
};

// Never destroyed: the X library may call the hook until the process ends.
Waiting& waiting() {
    static auto* state = new Waiting();
    return *state;
}

// Called by the X library, with the connection locked, for each property change it reads off the
// connection before it goes in the queue: False leaves it out.
Bool onPropertyChange(Display* display, XEvent* event, xEvent* wire) {
    auto& w = waiting();
    std::lock_guard lock(w.mutex);
    if (!w.read(display, event, wire)) return False;
    const XPropertyEvent& change = event->xproperty;
    if (display != w.display || change.window != w.window) return True;
    // With the queue empty, nothing waits whatever was noted (an event taken without SDL seeing
    // it).
    if (display->qlen == 0) w.properties.clear();
    return w.properties.insert(change.atom).second ? True : False;
}

} // namespace

bool WindowPropertyChanges::coalesce(void* display, unsigned long window) {
    const X11Events* x11 = x11Events();
    if (!x11 || !display || !window) return false;
    auto& w = waiting();
    {
        std::lock_guard lock(w.mutex);
        if (w.display) return w.display == display && w.window == window;
        w.display = static_cast<Display*>(display);
        w.window = window;
    }
    // The hook runs with the connection locked, and takes this lock: never the other way round.
    // Only this thread reads the connection, so no change is read before the hook has its reader.
    const WireToEvent read = x11->XESetWireToEvent(w.display, PropertyNotify, onPropertyChange);
    std::lock_guard lock(w.mutex);
    w.read = read;
    return true;
}

void WindowPropertyChanges::taken(const void* xevent) {
    const auto& event = *static_cast<const XEvent*>(xevent);
    if (event.type != PropertyNotify) return;
    auto& w = waiting();
    std::lock_guard lock(w.mutex);
    if (event.xproperty.display == w.display && event.xproperty.window == w.window)
        w.properties.erase(event.xproperty.atom);
}

} // namespace vuvar
