#pragma once
// What another X client can flood the app's window with, kind by kind: events it makes up and sends
// the window (XSendEvent, which any client may do), and requests that have the display itself send
// the window events (changing its properties, giving and taking its focus, clearing it). Each is
// sent as fast as the connection takes it, and `flood` returns once the display has taken them all.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <cstring>
#include <vector>

namespace support {

enum class FloodKind {
    keyboardState,      // sent KeymapNotify
    focus,              // sent FocusIn and FocusOut in turn
    focusGivenAndTaken, // the display's FocusIn and FocusOut (and KeymapNotify): XSetInputFocus
    crossing,           // sent EnterNotify and LeaveNotify in turn
    clientMessage,      // sent ClientMessage of a type of no meaning to the window
    ping,               // sent _NET_WM_PING, which the window answers
    exposure,           // sent Expose
    exposureCleared,    // the display's Expose: XClearArea
    configure,          // sent ConfigureNotify, as a window manager moves a window
    selection,          // sent SelectionNotify
    property,           // the display's PropertyNotify of a property of no meaning to the window
    windowState,        // the display's PropertyNotify of _NET_WM_STATE, which SDL reads back
};

struct FloodKindName {
    FloodKind kind;
    const char* name;
};
inline constexpr std::array<FloodKindName, 12> kFloodKinds{{
    {FloodKind::keyboardState, "keyboard state (sent)"},
    {FloodKind::focus, "focus in and out (sent)"},
    {FloodKind::focusGivenAndTaken, "focus given and taken"},
    {FloodKind::crossing, "pointer in and out (sent)"},
    {FloodKind::clientMessage, "client message (sent)"},
    {FloodKind::ping, "window manager's ping (sent)"},
    {FloodKind::exposure, "exposure (sent)"},
    {FloodKind::exposureCleared, "exposure (window cleared)"},
    {FloodKind::configure, "configure (sent)"},
    {FloodKind::selection, "selection notice (sent)"},
    {FloodKind::property, "property change"},
    {FloodKind::windowState, "window state change"},
}};

// A message of `type` to the window, of 32-bit items (a window manager's ping: WM_PROTOCOLS with
// _NET_WM_PING, its number, the window).
inline XEvent clientMessage(Window window, Atom type, std::array<long, 3> items) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (std::size_t i = 0; i < items.size(); ++i)
        event.xclient.data.l[i] = items[i];
    return event;
}

// Sends `count` events of the kind (or requests that make them) to `window`, and returns once the
// display has taken them all. The client's errors (a focus given to a window being unmapped) are
// its handler's.
inline void flood(Display* display, Window window, FloodKind kind, int count) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const Atom flood = XInternAtom(display, "VUVAR_FLOOD", False);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const std::vector<long> above(8, long(XInternAtom(display, "_NET_WM_STATE_ABOVE", False)));
    for (int i = 0; i < count; ++i) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xany.window = window;
        switch (kind) {
        case FloodKind::keyboardState:
            event.type = KeymapNotify;
            break;
        case FloodKind::focus:
            event.type = i % 2 ? FocusOut : FocusIn;
            event.xfocus.mode = NotifyNormal;
            event.xfocus.detail = NotifyNonlinear;
            break;
        case FloodKind::focusGivenAndTaken:
            XSetInputFocus(display, i % 2 ? PointerRoot : window, RevertToPointerRoot, CurrentTime);
            continue;
        case FloodKind::crossing:
            event.type = i % 2 ? LeaveNotify : EnterNotify;
            event.xcrossing.root = root;
            event.xcrossing.x = event.xcrossing.y = 10;
            event.xcrossing.mode = NotifyNormal;
            event.xcrossing.detail = NotifyNonlinear;
            event.xcrossing.same_screen = True;
            break;
        case FloodKind::clientMessage:
        case FloodKind::ping:
            event = clientMessage(window, kind == FloodKind::ping ? protocols : flood,
                                  {long(ping), i + 1L, long(window)});
            break;
        case FloodKind::exposure:
            event.type = Expose;
            event.xexpose.x = i % 100;
            event.xexpose.y = i % 50;
            event.xexpose.width = event.xexpose.height = 20;
            break;
        case FloodKind::exposureCleared:
            XClearArea(display, window, i % 100, i % 50, 20, 20, True);
            continue;
        case FloodKind::configure:
            // Where a window manager would put it, as it is.
            event.type = ConfigureNotify;
            event.xconfigure.event = event.xconfigure.window = window;
            event.xconfigure.x = attributes.x;
            event.xconfigure.y = attributes.y;
            event.xconfigure.width = attributes.width;
            event.xconfigure.height = attributes.height;
            break;
        case FloodKind::selection:
            event.type = SelectionNotify;
            event.xselection.requestor = window;
            event.xselection.selection = XA_PRIMARY;
            event.xselection.target = flood;
            event.xselection.property = None;
            break;
        case FloodKind::property:
        case FloodKind::windowState:
            XChangeProperty(display, window, kind == FloodKind::property ? flood : state, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(above.data()),
                            int(above.size()));
            continue;
        }
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XSync(display, False);
}

} // namespace support
