#include "host/WindowEventFlood.h"

#include "host/X11Library.h"
#include "platform/foundation/LateLibrary.h"

#include <algorithm>
#include <array>
#include <atomic>

// The X library's hooks for the events it reads (its interface for extensions), and its queue.
#include <X11/Xlibint.h>

namespace vuvar {

namespace {

#define VUVAR_X11_EVENT_FUNCTIONS(X) X(XESetWireToEvent)

// The X library SDL loaded for the window (already in the process, so found there).
VUVAR_LATE_LIBRARY(X11Events, x11Events, "libX11.so.6", VUVAR_X11_EVENT_FUNCTIONS, VUVAR_LATE_MEMBER)

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// The core events (KeyPress to MappingNotify); the extensions' own are left to them.
constexpr int kFirstEvent = KeyPress;
constexpr int kLastEvent = MappingNotify;
// How far into the queue an event's kind is looked for. The queue holds one event of each kind
// besides the user's input, so this is reached only when the user's input waits by the thousand;
// an event then goes in as it is.
constexpr int kLookAhead = 1024;
// The most messages of a drag that wait at once; more are left out.
constexpr int kDragMessagesWaiting = 8;

// What an event says, as far as its place in the queue goes.
enum class Kind : unsigned char {
    other,     // goes in as it is
    unwanted,  // a message the window has no use for: left out
    pointer,   // the pointer's motion or button: in, in order
    crossing,  // the pointer came in or went out
    keyboard,  // the keyboard's state
    focus,     // the window got or lost the keyboard's focus
    exposure,  // a part of the window to draw again
    configure, // the window's place and size
    property,  // a change of one of the window's properties (detail: which)
    selection, // a selection's answer
    protocol,  // a message of the window manager's protocols (detail: which)
    drag,      // a message of a drag (detail: which)
    wakeup,    // SDL's own wake-up
};

struct Judged {
    Kind kind = Kind::other;
    unsigned long detail = 0;
    // Says nothing of the state the waiting one of its kind holds (a grab's change of focus, a
    // crossing within the window's own children): with one waiting, it is left out.
    bool silent = false;
};

// Whose order among their own group counts: a crossing among the pointer's events, a drag's
// messages among themselves.
Kind groupOf(Kind kind) {
    return kind == Kind::crossing ? Kind::pointer : kind;
}
bool ordered(Kind kind) {
    return kind == Kind::crossing || kind == Kind::drag;
}

struct Flood {
    Display* display = nullptr;
    Window window = 0;
    Atom protocols = 0, wakeup = 0;
    std::array<Atom, 4> drag{}; // XdndEnter, XdndPosition, XdndLeave, XdndDrop
    // The X library's own reading of each kind off the connection.
    std::array<WireToEvent, kLastEvent + 1> read{};
    std::atomic<bool> leavingAllOut{false};
};

// Never destroyed: the X library may call the hook until the process ends. Filled in before the
// hooks are set, on the one thread that reads the connection, and read only there afterwards.
Flood& flood() {
    static auto* state = new Flood();
    return *state;
}

Judged judge(const Flood& f, const XEvent& event) {
    if (event.type == KeymapNotify) return {Kind::keyboard};
    if (event.xany.window != f.window) return {};
    switch (event.type) {
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
        return {Kind::pointer};
    case EnterNotify:
    case LeaveNotify: {
        const auto& c = event.xcrossing;
        return {Kind::crossing, 0,
                c.mode == NotifyGrab || c.mode == NotifyUngrab || c.detail == NotifyInferior};
    }
    case FocusIn:
    case FocusOut: {
        const auto& c = event.xfocus;
        return {Kind::focus, 0,
                c.mode == NotifyGrab || c.mode == NotifyUngrab || c.detail == NotifyInferior ||
                    c.detail == NotifyPointer};
    }
    case Expose:
        return {Kind::exposure};
    case ConfigureNotify:
        return {Kind::configure};
    case PropertyNotify:
        return {Kind::property, event.xproperty.atom};
    case SelectionNotify:
        return {Kind::selection};
    case ClientMessage: {
        const Atom type = event.xclient.message_type;
        if (type == f.protocols && event.xclient.format == 32)
            return {Kind::protocol, static_cast<unsigned long>(event.xclient.data.l[0])};
        if (type == f.wakeup) return {Kind::wakeup};
        if (std::find(f.drag.begin(), f.drag.end(), type) != f.drag.end()) return {Kind::drag, type};
        return {Kind::unwanted};
    }
    default:
        return {};
    }
}

// Of the events another client may make up, those the window has a use for: the window manager's
// and a drag's messages and SDL's wake-up, a selection's answer, the window manager's word on the
// window's place.
bool takesSent(int type) {
    return type == ClientMessage || type == SelectionNotify || type == ConfigureNotify;
}

// The event of the same kind that waits in the queue with nothing of its group after it, which the
// new one may stand in for; null when there is none. `ofGroup`: how many of its group wait.
XEvent* waitingLike(Display* display, const Flood& f, const Judged& incoming, int& ofGroup) {
    XEvent* found = nullptr;
    ofGroup = 0;
    int looked = 0;
    _XQEvent* queued = display->head;
    for (; queued && looked < kLookAhead; queued = queued->next, ++looked) {
        const Judged waiting = judge(f, queued->event);
        if (waiting.kind == incoming.kind && waiting.detail == incoming.detail) {
            found = &queued->event;
            ++ofGroup;
        } else if (groupOf(waiting.kind) == groupOf(incoming.kind)) {
            ++ofGroup;
            if (ordered(incoming.kind)) found = nullptr;
        }
    }
    return queued ? nullptr : found;
}

// The waiting event takes the later one's content; an exposure, the union of both areas.
void standIn(XEvent& waiting, const XEvent& later) {
    if (later.type != Expose) {
        waiting = later;
        return;
    }
    const XExposeEvent& a = waiting.xexpose;
    const XExposeEvent& b = later.xexpose;
    const int left = (std::min)(a.x, b.x), top = (std::min)(a.y, b.y);
    const int right = (std::max)(a.x + a.width, b.x + b.width),
              bottom = (std::max)(a.y + a.height, b.y + b.height);
    XEvent merged = later;
    merged.xexpose.x = left;
    merged.xexpose.y = top;
    merged.xexpose.width = right - left;
    merged.xexpose.height = bottom - top;
    waiting = merged;
}

// Called by the X library, with the connection locked, for each event it reads off the connection
// before it goes in the queue: False leaves it out.
Bool onEvent(Display* display, XEvent* event, xEvent* wire) {
    Flood& f = flood();
    const int type = wire->u.u.type & 0x7f;
    // SDL waits for the window's mapping when it shows it and its unmapping when it hides it, which
    // a quit early in the launch may come in the middle of.
    if (f.leavingAllOut.load(std::memory_order_relaxed) && type != MapNotify && type != UnmapNotify)
        return False;
    if (!f.read[type](display, event, wire)) return False;
    if (display != f.display) return True;
    if (event->xany.send_event && !takesSent(type)) return False;
    const Judged judged = judge(f, *event);
    switch (judged.kind) {
    case Kind::other:
    case Kind::pointer:
        return True;
    case Kind::unwanted:
        return False;
    default:
        break;
    }
    int ofGroup = 0;
    XEvent* waiting = waitingLike(display, f, judged, ofGroup);
    if (!waiting) return judged.kind == Kind::drag && ofGroup >= kDragMessagesWaiting ? False : True;
    if (!judged.silent) standIn(*waiting, *event);
    return False;
}

} // namespace

bool WindowEventFlood::withstand(void* display, unsigned long window) {
    const X11Events* x11 = x11Events();
    const X11Library* xlib = x11Library();
    if (!x11 || !xlib || !display || !window) return false;
    Flood& f = flood();
    if (f.display) return f.display == display && f.window == window;
    auto* d = static_cast<Display*>(display);
    f.window = window;
    f.protocols = xlib->XInternAtom(d, "WM_PROTOCOLS", False);
    f.wakeup = xlib->XInternAtom(d, "_SDL_WAKEUP", False);
    const char* dragNames[] = {"XdndEnter", "XdndPosition", "XdndLeave", "XdndDrop"};
    for (std::size_t i = 0; i < f.drag.size(); ++i)
        f.drag[i] = xlib->XInternAtom(d, dragNames[i], False);
    f.display = d;
    // Only this thread reads the connection, so no event is read before the hook has its reader.
    for (int type = kFirstEvent; type <= kLastEvent; ++type)
        f.read[type] = x11->XESetWireToEvent(d, type, onEvent);
    return true;
}

void WindowEventFlood::leaveAllOut() {
    flood().leavingAllOut.store(true, std::memory_order_relaxed);
}

} // namespace vuvar
