#pragma once
// Another X client of a test's own, owning a selection on the test's display: the owners the
// desktop's clipboard meets, well-behaved or not.
#include <gtest/gtest.h>

// After the test framework: Xlib's None would stand for its own.
#include "host/X11Library.h"

#include <poll.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace support {

// A time of the display's: that of a change to a property of the window (which must report them).
inline Time displayTime(const vuvar::X11Library& x, Display* display, ::Window window) {
    x.XChangeProperty(display, window, x.XInternAtom(display, "STAMP", False), XA_INTEGER, 8, PropModeAppend,
                      nullptr, 0);
    XEvent event;
    do
        x.XNextEvent(display, &event);
    while (event.type != PropertyNotify);
    return event.xproperty.time;
}

// Another X client of the test's own, on a thread of its own: it owns `selection` with a window
// and hands every event of its connection to `handle` until it is destroyed; `tick`, when given,
// runs each time round its loop (about every 10 ms), for what it does on the test's cue.
class StandIn {
  public:
    using Handler = std::function<void(StandIn&, XEvent&)>;
    using Tick = std::function<void(StandIn&)>;

    StandIn(const char* selection, Handler handle, Tick tick = {})
        : m_handle(std::move(handle)), m_tick(std::move(tick)) {
        display = x->XOpenDisplay(nullptr);
        window = x->XCreateSimpleWindow(display, x->XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        x->XSelectInput(display, window, PropertyChangeMask);
        this->selection = atom(selection);
        x->XSetSelectionOwner(display, this->selection, window, displayTime(*x, display, window));
        // A round trip: the display has made it the owner before anyone asks.
        EXPECT_EQ(x->XGetSelectionOwner(display, this->selection), window);
        m_thread = std::thread([this] { run(); });
    }
    ~StandIn() {
        m_stop = true;
        m_thread.join();
        x->XCloseDisplay(display);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    Atom atom(const char* name) const { return x->XInternAtom(display, name, False); }
    // Answers a request: with the property it filled, or None to refuse.
    void reply(const XSelectionRequestEvent& request, Atom property) const {
        XEvent answer;
        std::memset(&answer, 0, sizeof answer);
        answer.xselection = {
            SelectionNotify, 0,        True,        display, request.requestor, request.selection,
            request.target,  property, request.time};
        x->XSendEvent(display, request.requestor, False, NoEventMask, &answer);
    }
    // Answers TARGETS: the owner holds UTF8_STRING.
    void holdsText(const XSelectionRequestEvent& request) const {
        const long targets[] = {long(atom("UTF8_STRING"))};
        x->XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(targets), 1);
        reply(request, request.property);
    }
    // Answers a request with a text, put in the property it names.
    void give(const XSelectionRequestEvent& request, const std::string& text) const {
        x->XChangeProperty(display, request.requestor, request.property, atom("UTF8_STRING"), 8,
                           PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                           int(text.size()));
        reply(request, request.property);
    }

    const vuvar::X11Library* x = vuvar::x11Library();
    Display* display = nullptr;
    ::Window window = None;
    Atom selection = None;

  private:
    void run() {
        while (!m_stop) {
            while (x->XPending(display) > 0) {
                XEvent event;
                x->XNextEvent(display, &event);
                m_handle(*this, event);
            }
            if (m_tick) m_tick(*this);
            x->XFlush(display);
            pollfd wait{x->XConnectionNumber(display), POLLIN, 0};
            ::poll(&wait, 1, 10);
        }
    }

    Handler m_handle;
    Tick m_tick;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace support
