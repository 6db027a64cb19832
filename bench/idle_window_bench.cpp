// The window host at rest: how often the real `vuvar` window draws a new picture, and how much of a
// processor it takes, while the steward looks at a screen and does nothing. The app signs in
// (a headless sign-in tour first stores the password, so the window signs in from the splash)
// against the stand-in server started in this process; the window then shows:
//  - the home page with its advert carousel flipping (the carousel's slide has to be drawn);
//  - the home page covered by the messages pushed over it (nothing changes: the target is none);
//  - the steward tab, another still screen (the target is none).
// The pictures are counted from outside, as the X server sees the window change (XDamage), the
// processor time and the main thread's wake-ups (its context switches) from /proc. At the end the window is
// asked to close (SIGTERM, as a desktop's session does) and the time until the process has ended is its quit
// time. Needs a display: run it under tests/support/with-display.sh from a Release build; under load, beside
// `stress --cpu 8`.
#include "tests/support/DevServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

#ifdef VUVAR_BINARY

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The phone's screen in points, which the window shows whole (shrunk to fit the display).
constexpr double kScreenWidth = 375, kScreenHeight = 667;
constexpr double kMeasureSeconds = 15;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process's processor time so far, in seconds (user and system).
double cpuSeconds(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// How often the process's main thread has been switched in so far: each time it went to sleep
// (voluntary) or was preempted (involuntary), it had been woken or run.
long long mainThreadSwitches(pid_t pid) {
    std::istringstream status(
        readFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status"));
    long long switches = 0;
    for (std::string line; std::getline(status, line);) {
        for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
            if (line.rfind(key, 0) == 0) switches += std::stoll(line.substr(std::strlen(key)));
    }
    return switches;
}

// The app's window on the X display, watched for changes and clicked like a mouse would.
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

    // The pictures the window showed over the time given (each change of its pixels after the
    // last one was seen).
    int countPictures(double seconds) {
        int pictures = 0;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == m_damageEvent + XDamageNotify) {
                    ++pictures;
                    XDamageSubtract(m_display, m_damage, None, None);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pictures;
    }

    // A click at a point of the phone's screen (points).
    void click(double x, double y) {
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
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
    }

  private:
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

void BM_IdleWindow(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    // Windows come and go while the tree is searched; a window gone meanwhile is simply not it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (!display) {
        state.SkipWithError("no display: run it under tests/support/with-display.sh");
        return;
    }
    auto server = support::DevServer::start();
    support::TempDir work("vuvar-idle-window");
    const fs::path home = work.path() / "home", shots = work.path() / "shots", log = work.path() / "log";
    fs::create_directories(home);
    std::ofstream(home / "settings.json") << R"({"server":{"productionHost":")" << server->host()
                                          << R"(","uploadHost":")" << server->host() << R"("}})";
    const std::string tour = std::regex_replace(readFile(fs::path(VUVAR_TOURS_DIR) / "login.tour"),
                                                std::regex("\\{host\\}"), server->host());
    std::ofstream(work.path() / "login.tour") << tour;
    const std::string binary = support::measuredBinary(VUVAR_BINARY);
    if (support::HeadlessApp(binary, home, work.path() / "login.tour", shots, log).wait() != 0) {
        state.SkipWithError("the sign-in tour failed");
        XCloseDisplay(display);
        return;
    }

    for (auto _ : state) {
        const pid_t pid = support::spawnQuietly({binary, "--home", home.string()}, log);
        AppWindow window(display);
        if (pid <= 0 || !window.find(pid, 30)) {
            state.SkipWithError("the window did not open (or the X server has no XDamage)");
            break;
        }
        // The splash, the sign-in and the home page's data.
        window.countPictures(12);
        auto measure = [&](const char* name) {
            const double cpu = cpuSeconds(pid);
            const long long switches = mainThreadSwitches(pid);
            const int pictures = window.countPictures(kMeasureSeconds);
            state.counters[std::string(name) + "_main_wakeups_per_s"] =
                double(mainThreadSwitches(pid) - switches) / kMeasureSeconds;
            state.counters[std::string(name) + "_redraws_per_s"] = pictures / kMeasureSeconds;
            state.counters[std::string(name) + "_cpu_percent"] =
                100 * (cpuSeconds(pid) - cpu) / kMeasureSeconds;
        };
        measure("home");
        window.click(350, 42); // the messages, pushed over the home page
        window.countPictures(5);
        measure("covered_home");
        window.click(18, 42); // back
        window.countPictures(2);
        window.click(140, 645); // the steward tab
        window.countPictures(3);
        measure("still_screen");

        const auto asked = Clock::now();
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        state.counters["quit_ms"] = 1000 * std::chrono::duration<double>(Clock::now() - asked).count();
        state.SetIterationTime(kMeasureSeconds * 3);
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_IdleWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

#else

void BM_IdleWindow(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the app (no vuvar executable)");
}
BENCHMARK(BM_IdleWindow);

#endif

} // namespace

BENCHMARK_MAIN();
