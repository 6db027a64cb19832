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

// Xlib keeps one handler of errors for the whole process, which GTK (on the engine's thread, for
// each of its error traps) and SDL (on the main thread, for its own checks) swap as they go, each
// putting back later what it found. Swapped so from two threads, the last one put back may be any
// of them, and a handler that passes errors on to the one it found (SDL's does) would pass them to
// the app's and round again. So once the app's handler is in place it stays: the app answers
// XSetErrorHandler itself (see below) and keeps, per thread, what that thread's library asked for.
// An error is read on the thread that reads its connection (the engine's display on the engine's
// thread, the window's on the main thread), so it goes to the handler that thread's library set:
// GTK's takes the errors it was waiting for, even those it reads only after its trap was taken
// down. A thread whose library set none has the app's judge its errors.
struct ThreadsHandlers {
    // What this thread's library last set, as it believes it stands (null: the app's).
    XErrorHandler standing = nullptr;
    // The last handler a library set on this thread, kept after it put back the one it found.
    XErrorHandler known = nullptr;
    // While an error goes through the library's handler: one that passes it on to the handler it
    // found reaches the app's again, which then judges it itself.
    bool passingOn = false;
};
thread_local ThreadsHandlers t_handlers;

int onError(Display* display, XErrorEvent* error);

// What a library that asks for `handler` on this thread gets back: the handler it replaces, as it
// believes it stood.
XErrorHandler setThreadsHandler(XErrorHandler handler) {
    auto& mine = t_handlers;
    const XErrorHandler found = mine.standing ? mine.standing : onError;
    // A library that puts the app's back, or asks for the X library's own (null), leaves the app's.
    mine.standing = handler == onError || handler == xlibsError.load() ? nullptr : handler;
    if (mine.standing) mine.known = mine.standing;
    return found;
}

// The app's own judgement of an error.
int judge(Display* display, XErrorEvent* error) {
    char text[256] = "";
    x11Library()->XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(
        stderr,
        "vuvar: the X display reported an error, and the app goes on: %s (request %d.%d, resource 0x%lx)\n",
        text, int(error->request_code), int(error->minor_code), error->resourceid);
    return 0;
}

int onError(Display* display, XErrorEvent* error) {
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
    auto& mine = t_handlers;
    const XErrorHandler library = mine.standing ? mine.standing : mine.known;
    if (!library || mine.passingOn) return judge(display, error);
    mine.passingOn = true;
    const int result = library(display, error);
    mine.passingOn = false;
    return result;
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
    const auto* x11 = x11Library();
    if (!x11) return false;
    // Null puts the X library's own handler back, which then names itself.
    const XErrorHandler before = x11->XSetErrorHandler(nullptr);
    xlibsError = x11->XSetErrorHandler(onError);
    // One a library set before the app's is that library's, on this thread.
    if (before != onError && before != xlibsError) setThreadsHandler(before);
    installed = true;
    x11->XSetIOErrorHandler(onConnectionLost);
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
    // A library that reached the X library's own XSetErrorHandler (not the app's) set this one on
    // this thread.
    if (auto previous = x11->XSetErrorHandler(onError); previous != onError && previous != xlibsError)
        setThreadsHandler(previous);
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

// The same for the handler of errors: once the app's is in place, what a library sets is kept for
// the thread that set it (see ThreadsHandlers) and the app's stays.
extern "C" XErrorHandler XSetErrorHandler(XErrorHandler handler) {
    if (vuvar::installed) return vuvar::setThreadsHandler(handler);
    const auto* x11 = vuvar::x11Library();
    return x11 ? x11->XSetErrorHandler(handler) : nullptr;
}
