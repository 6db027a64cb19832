#include "host/DisplayErrors.h"

#include "host/X11Library.h"
#include "platform/foundation/ProcessEnd.h"
#include "platform/foundation/RunLoop.h"

#include <unistd.h>

#include <cerrno>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace vuvar {

namespace {

struct Watched {
    std::mutex mutex;
    std::function<void()> lastSteps;
    const void* display = nullptr;
    unsigned long window = 0;
    // The windows the display said were gone while the app's window was being made (its id not
    // known yet): the first few are enough, as the app's window is the one being worked on.
    std::array<std::pair<const void*, unsigned long>, 8> goneEarly{};
    std::size_t goneEarlyCount = 0;
};

// Never destroyed: the handlers may run on any thread until the process ends.
Watched& watched() {
    static auto* state = new Watched();
    return *state;
}

std::atomic<bool> installed{false};

// Ends the app with status 0. The first caller ends it; any later one (another thread meeting the
// same lost display) waits for that end, as a handler must not return.
[[noreturn]] void endApp() {
    static std::atomic<bool> ending{false};
    if (ending.exchange(true))
        for (;;)
            pause();
    std::function<void()> lastSteps;
    {
        std::lock_guard lock(watched().mutex);
        lastSteps = watched().lastSteps;
    }
    if (lastSteps && platform::RunLoop::main().isCurrentThread()) lastSteps();
    platform::endProcess(0);
}

// An error that says a window (or a drawable) does not exist.
bool namesAGoneWindow(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

// The X library's own handler (it ends the process), as it answered when the app's took its place.
std::atomic<XErrorHandler> xlibsError{nullptr};
// The handler of errors another library put in place for its own connection (GTK for the engine's
// display), kept aside: its own requests' errors are its to judge. GTK takes the errors it asked
// to hear of (its error traps, some of which it reads only later) and leaves those of connections
// it did not open alone.
std::atomic<XErrorHandler> othersError{nullptr};

int onError(Display* display, XErrorEvent* error) {
    const auto* windowsDisplay = [] {
        std::lock_guard lock(watched().mutex);
        return watched().display;
    }();
    if (windowsDisplay && display != windowsDisplay)
        if (auto others = othersError.load()) return others(display, error);
    if (namesAGoneWindow(*error)) {
        auto& w = watched();
        bool gone = false;
        {
            std::lock_guard lock(w.mutex);
            if (w.window == 0) {
                if (w.goneEarlyCount < w.goneEarly.size())
                    w.goneEarly[w.goneEarlyCount++] = {display, error->resourceid};
            } else {
                gone = display == w.display && error->resourceid == w.window;
            }
        }
        if (gone) endApp();
    }
    char text[256] = "";
    x11Library()->XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(
        stderr,
        "vuvar: the X display reported an error, and the app goes on: %s (request %d.%d, resource 0x%lx)\n",
        text, int(error->request_code), int(error->minor_code), error->resourceid);
    return 0;
}

// Xlib ends the process itself if this returns.
[[noreturn]] int onConnectionLost(Display*) {
    const int error = errno;
    std::fprintf(stderr, "vuvar: the X display dropped the app's connection (%s): the app ends\n",
                 std::strerror(error));
    endApp();
}

// The handler of a lost display that another library asked for, kept aside.
std::atomic<XIOErrorHandler> othersConnectionLost{nullptr};

} // namespace

bool DisplayErrors::install() {
    if (!x11Library()) return false;
    xlibsError = x11Library()->XSetErrorHandler(onError);
    installed = true;
    takeBack();
    return true;
}

void DisplayErrors::setLastSteps(std::function<void()> lastSteps) {
    std::lock_guard lock(watched().mutex);
    watched().lastSteps = std::move(lastSteps);
}

void DisplayErrors::watchWindow(const void* display, unsigned long window) {
    auto& w = watched();
    bool goneEarly = false;
    {
        std::lock_guard lock(w.mutex);
        w.display = display;
        w.window = window;
        for (std::size_t i = 0; i < w.goneEarlyCount; ++i)
            goneEarly |= w.goneEarly[i] == std::pair(display, window);
    }
    if (goneEarly) endApp();
}

void DisplayErrors::takeBack() {
    if (!installed) return;
    const auto* x11 = x11Library();
    if (auto previous = x11->XSetErrorHandler(onError);
        previous && previous != onError && previous != xlibsError)
        othersError = previous;
    x11->XSetIOErrorHandler(onConnectionLost);
}

} // namespace vuvar

// GTK puts its own handler of a lost display in place as the web engine opens its display, on the
// engine's thread at any moment of the launch; it ends the process at once with status 1, without a
// word on the standard error. Xlib has no way to keep a handler in place, so the app's executable
// answers XSetIOErrorHandler itself (it exports it, and the libraries that call it find it there
// before the X library's): once the app's handler is in place, another one is kept aside and the
// app's stays. Before that, and for the app itself, the X library's own sets it.
extern "C" XIOErrorHandler XSetIOErrorHandler(XIOErrorHandler handler) {
    if (vuvar::installed) return vuvar::othersConnectionLost.exchange(handler);
    const auto* x11 = vuvar::x11Library();
    return x11 ? x11->XSetIOErrorHandler(handler) : nullptr;
}
