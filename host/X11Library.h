#pragma once
// The X client library, for what the window host does on the display beside SDL: the handlers of
// the display's errors and the desktop's clipboard. Loaded when the window opens (SDL loads it then
// too, so it is the one copy in the process); a headless run never needs it. Xlib's names (Window,
// Display, None ...) would clash with the platform's: only the window host's X sources include this.
#include "platform/foundation/LateLibrary.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vuvar {

#define VUVAR_X11_FUNCTIONS(X)                                                                               \
    X(XChangeProperty)                                                                                       \
    X(XCheckIfEvent)                                                                                         \
    X(XCloseDisplay)                                                                                         \
    X(XConnectionNumber)                                                                                     \
    X(XConvertSelection)                                                                                     \
    X(XCreateSimpleWindow)                                                                                   \
    X(XDefaultRootWindow)                                                                                    \
    X(XDeleteProperty)                                                                                       \
    X(XExtendedMaxRequestSize)                                                                               \
    X(XFlush)                                                                                                \
    X(XFree)                                                                                                 \
    X(XGetErrorText)                                                                                         \
    X(XGetSelectionOwner)                                                                                    \
    X(XGetWindowProperty)                                                                                    \
    X(XInternAtom)                                                                                           \
    X(XMaxRequestSize)                                                                                       \
    X(XNextEvent)                                                                                            \
    X(XOpenDisplay)                                                                                          \
    X(XPending)                                                                                              \
    X(XSelectInput)                                                                                          \
    X(XSendEvent)                                                                                            \
    X(XSetErrorHandler)                                                                                      \
    X(XSetIOErrorHandler)                                                                                    \
    X(XSetSelectionOwner)

VUVAR_LATE_TABLE(X11Library, VUVAR_X11_FUNCTIONS, VUVAR_LATE_MEMBER)

// The library's functions; nullptr when it cannot be loaded (the reason went to the debug log).
const X11Library* x11Library();

} // namespace vuvar
