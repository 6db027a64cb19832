#pragma once
// The app's window on the X display, as the tests and benchmarks that run the real `vuvar` window
// see it from outside: found by its process, watched for changes (XDamage), clicked like a mouse
// would, closed like the desktop's close button. With the data folder the window runs on, made
// ready by a headless tour first.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include "tests/support/HeadlessApp.h"
#include "tests/support/PeakMemory.h"

#include <poll.h>
#include <sched.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace support {

using Clock = std::chrono::steady_clock;

// The phone's screen in points, which the window shows whole (shrunk to fit the display).
constexpr double kScreenWidth = 375, kScreenHeight = 667;

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The X display named by DISPLAY; null without one. Windows come and go while the benchmarks search
// the tree; a window gone meanwhile is simply not the one looked for.
inline Display* openDisplay() {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return XOpenDisplay(nullptr);
}

// Makes `home` (in `work`) a data folder of `binary` that talks to the server at `host` and has
// played the tour (its "{host}" replaced by the server's address), so that the window starts from
// there. False when the tour failed.
inline bool prepareHome(const std::filesystem::path& work, const std::filesystem::path& home,
                        const std::string& host, const std::string& tour, const std::string& binary) {
    std::filesystem::create_directories(home);
    std::ofstream(home / "settings.json")
        << R"({"server":{"productionHost":")" << host << R"(","uploadHost":")" << host << R"("}})";
    std::ofstream(work / "prepare.tour") << std::regex_replace(tour, std::regex("\\{host\\}"), host);
    return support::HeadlessApp(binary, home, work / "prepare.tour", work / "shots", work / "prepare.log")
               .wait() == 0;
}

class AppWindow {
  public:
    explicit AppWindow(Display* display) : m_display(display) {
        int error = 0;
        m_hasDamage = XDamageQueryExtension(display, &m_damageEvent, &error);
    }
    ~AppWindow() {
        if (m_damage) XDamageDestroy(m_display, m_damage);
    }

    // Waits for the window of the process: its largest one titled "vuvar" (the web engine opens
    // small ones of its own); false when none came within the limit.
    bool find(pid_t pid, double limitSeconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(limitSeconds);
        while (Clock::now() < end) {
            long largest = 0;
            search(DefaultRootWindow(m_display), pid, largest);
            if (m_window) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!m_window || !m_hasDamage) return false;
        m_damage = XDamageCreate(m_display, m_window, XDamageReportNonEmpty);
        XSync(m_display, False);
        return true;
    }

    // While it lives, the thread runs at the lowest real-time priority where the system lets it (as
    // root), so that it reads each of the server's events as it comes rather than after whatever
    // ran on the core the scheduler woke it on: the watch is what is timed, and it takes a few
    // microseconds an event. Processes started meanwhile (the app) run as usual. Elsewhere the
    // server's own time of each event bounds how late it was read (shownAt).
    class PromptWatch {
      public:
        PromptWatch() {
            m_policy = sched_getscheduler(0);
            sched_getparam(0, &m_param);
            const sched_param realTime{1};
            m_raised = sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &realTime) == 0;
        }
        ~PromptWatch() {
            if (m_raised) sched_setscheduler(0, m_policy, &m_param);
        }
        PromptWatch(const PromptWatch&) = delete;
        PromptWatch& operator=(const PromptWatch&) = delete;

      private:
        int m_policy = SCHED_OTHER;
        sched_param m_param{};
        bool m_raised = false;
    };

    // When the X server saw the window's pixels change, from its event's time. That time is the
    // server's clock in whole milliseconds, which on Linux is the monotonic clock of this machine
    // (that of Clock), cut to 32 bits. The benchmark reads the event later than the server made it
    // whenever the scheduler has put the benchmark behind a busy thread (the app's, or a web
    // page's, on a core of its own choice): then the server's millisecond, plus one for the part
    // it drops, is the nearer time. A server on another clock leaves the time the event was read.
    static Clock::time_point shownAt(Time serverTime) {
        const Clock::time_point read = Clock::now();
        const auto readMs = std::chrono::duration_cast<std::chrono::milliseconds>(read.time_since_epoch());
        const std::uint32_t lateMs = std::uint32_t(readMs.count()) - std::uint32_t(serverTime);
        if (lateMs > 1000) return read; // not this clock
        const Clock::time_point made(readMs - std::chrono::milliseconds(lateMs) +
                                     std::chrono::milliseconds(1));
        return std::min(read, made);
    }

    // The pictures the window showed over the time given (each change of its pixels after the
    // last one was seen).
    int countPictures(double seconds) { return int(pictureTimes(seconds).size()); }

    // When the window showed a new picture over the time given (seconds from now on), each time
    // as the X server saw its pixels change.
    std::vector<double> pictureTimes(double seconds) {
        std::vector<double> times;
        watchPictures(seconds, [&](double shown) {
            times.push_back(shown);
            return true;
        });
        return times;
    }

    // How long after now the window showed its next picture, in seconds; none within the limit.
    std::optional<double> nextPicture(double limitSeconds) {
        std::optional<double> next;
        watchPictures(limitSeconds, [&](double shown) {
            next = shown;
            return false;
        });
        return next;
    }

    // The window's X id (0 until find() found it).
    Window id() const { return m_window; }

    // A click at a point of the phone's screen (points); when the button came up.
    Clock::time_point click(double x, double y) {
        fingerDown(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        return fingerUp();
    }
    // The mouse's button goes down at a point of the phone's screen (points), and stays down.
    Clock::time_point fingerDown(double x, double y) {
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, m_window, &attributes);
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &rootX, &rootY,
                              &child);
        // The picture keeps the phone's shape, centred in the window.
        const double k = std::min(attributes.width / kScreenWidth, attributes.height / kScreenHeight);
        const double left = (attributes.width - kScreenWidth * k) / 2,
                     top = (attributes.height - kScreenHeight * k) / 2;
        XTestFakeMotionEvent(m_display, -1, rootX + int(left + x * k), rootY + int(top + y * k), CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XFlush(m_display);
        return Clock::now();
    }
    Clock::time_point fingerUp() {
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
        return Clock::now();
    }
    // A key pressed with Control held, as the desktop's editing keys are.
    Clock::time_point controlKey(KeySym key) {
        const KeyCode control = XKeysymToKeycode(m_display, XK_Control_L),
                      code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, control, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XTestFakeKeyEvent(m_display, control, False, CurrentTime);
        XFlush(m_display);
        return Clock::now();
    }

    // How many of the window's pixels are of the dark grey of the app's edit menu and tips (their
    // grounds are black or nearly, not quite opaque).
    long darkPixels() {
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, m_window, &attributes);
        XImage* image = XGetImage(m_display, m_window, 0, 0, unsigned(attributes.width),
                                  unsigned(attributes.height), AllPlanes, ZPixmap);
        if (!image) return 0;
        long dark = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const int r = int((pixel >> 16) & 0xff), g = int((pixel >> 8) & 0xff), b = int(pixel & 0xff);
                if (r >= 20 && r <= 80 && std::abs(r - g) < 6 && std::abs(r - b) < 6) ++dark;
            }
        XDestroyImage(image);
        return dark;
    }

    // Waits (at most `limit` seconds) for the window's picture to change so that `shows()` holds;
    // when the X server saw that change, or nothing.
    std::optional<Clock::time_point> shownWhen(const std::function<bool()>& shows, double limit) {
        const PromptWatch prompt;
        const auto end = Clock::now() + std::chrono::duration<double>(limit);
        while (Clock::now() < end) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == m_damageEvent + XDamageNotify) {
                    const auto shown = shownAt(reinterpret_cast<const XDamageNotifyEvent&>(event).timestamp);
                    XDamageSubtract(m_display, m_damage, None, None);
                    if (shows()) return shown;
                }
            }
            XFlush(m_display);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, int(std::clamp<long long>(left.count() + 1, 0, 1000)));
        }
        return std::nullopt;
    }
    // Forgets the changes seen so far.
    void forgetChanges() {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
        XDamageSubtract(m_display, m_damage, None, None);
        XSync(m_display, False);
    }

    // What the desktop's close button does: asks the window to close (WM_DELETE_WINDOW).
    void close() {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, m_window, False, NoEventMask, &event);
        XFlush(m_display);
    }

  private:
    // Hands each picture the window shows over the time given to `onPicture` (its time, as
    // pictureTimes gives it), until that returns false.
    template <class OnPicture> void watchPictures(double seconds, OnPicture onPicture) {
        const PromptWatch prompt;
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != m_damageEvent + XDamageNotify) continue;
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                XDamageSubtract(m_display, m_damage, None, None);
                // A picture shown before the watch began counts from its beginning.
                const auto shown = std::max(start, shownAt(damage.timestamp));
                if (!onPicture(std::chrono::duration<double>(shown - start).count())) {
                    XFlush(m_display);
                    return;
                }
            }
            XFlush(m_display);
            // Woken as the event arrives, not at the next turn of a polling loop.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            poll(&connection, 1, int(std::clamp<long long>(left.count() + 1, 0, 1000)));
        }
    }

    pid_t ownerOf(Window window) {
        const Atom property = XInternAtom(m_display, "_NET_WM_PID", True);
        Atom type;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t owner = 0;
        if (property != None &&
            XGetWindowProperty(m_display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data && items == 1 && format == 32)
            owner = pid_t(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return owner;
    }

    void search(Window parent, pid_t pid, long& largest) {
        Window root, up, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, parent, &root, &up, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) {
            char* name = nullptr;
            if (XFetchName(m_display, children[i], &name) && name) {
                XWindowAttributes attributes;
                if (std::string(name) == "vuvar" && ownerOf(children[i]) == pid &&
                    XGetWindowAttributes(m_display, children[i], &attributes) &&
                    long(attributes.width) * attributes.height > largest) {
                    largest = long(attributes.width) * attributes.height;
                    m_window = children[i];
                }
                XFree(name);
            }
            search(children[i], pid, largest);
        }
        if (children) XFree(children);
    }

    Display* m_display;
    bool m_hasDamage = false;
    int m_damageEvent = 0;
    Window m_window = 0;
    Damage m_damage = 0;
};

} // namespace support
