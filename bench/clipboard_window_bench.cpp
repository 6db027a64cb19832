// The desktop's clipboard in the real `vuvar` window against owners that misbehave, idle and beside
// 8 busy processes (each a loop that never rests, as `stress --cpu 8` runs):
//  - an owner stopped as it holds the clipboard (xclip, then SIGSTOP): a long press in the login
//    screen's empty staff number field shows the edit menu (its 粘贴) this long after the finger went down;
//    target within 0.7 s (the press itself is 0.5 s);
//  - an owner that answers a paste with a transfer in parts and never stops sending (a stand-in of
//    the benchmark's own: 4 KiB each time a part is taken): during Ctrl+V the window answers a tap
//    (the caret goes to the password field) this long after the button came up, target within 100 ms;
//    the paste is given up with its tip this long after Ctrl+V, target within the read's bound
//    (3 s) and what the tip takes to show; and SIGTERM during such a paste ends the app this long
//    after it was sent, target within 200 ms, with status 0 (the longest and the mean of each).
// The data folder has seen this build (splash, then login) and points at a closed port.
//
// And what the app's quit waits for of the desktop's clipboard (DesktopClipboard's end, which hands
// what the app copied to the desktop's clipboard manager) while another client floods the app with
// requests for its copy of a megabyte, idle and beside the busy processes: ten MULTIPLEs of 512
// pairs, MULTIPLEs without end (16 under way at any time), and plain requests without end. The
// manager is a stand-in of the benchmark's own that takes the text as any requestor does. Target:
// the end within 1.5 s, the manager's hand-over included, whatever the requestors ask; `saved`
// counts the ends after which the manager had the whole text.
//
// Needs a display: run it under tests/support/with-display.sh from a Release build; xclip must be
// there.
#include "tests/support/ClosedPort.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"

#include "bench/AppWindow.h"
#include "bench/BusyProcesses.h"
#include "host/DesktopClipboard.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

::Window clipboardOwner(Display* display) {
    return XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
}

#ifdef VUVAR_BINARY

namespace fs = std::filesystem;
using benchwindow::AppWindow;
using benchwindow::Clock;

// The login screen's staff number field and its password field (points).
constexpr double kStaffX = 200, kStaffY = 235, kPasswordX = 200, kPasswordY = 285;
// More dark pixels than the screen had: the menu or the tip is shown.
constexpr long kShownPixels = 1500;

double secondsFrom(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
}

// The program's path, found on PATH as a shell would; empty when it is not there.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return folder + "/" + program;
    return {};
}

// The window of the app, launched on a data folder at its login screen.
struct Launched {
    Launched(benchmark::State& state, Display* display, const fs::path& home, const fs::path& log,
             const std::string& binary)
        : window(display) {
        pid = support::spawnQuietly({binary, "--home", home.string()}, log);
        if (pid <= 0 || !window.find(pid, 60)) {
            state.SkipWithError("the window did not open (or the X server has no XDamage)");
            return;
        }
        // The login screen is up and still.
        window.countPictures(2);
        ok = true;
    }
    ~Launched() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Launched(const Launched&) = delete;
    Launched& operator=(const Launched&) = delete;

    pid_t pid = 0;
    AppWindow window;
    bool ok = false;
};

// An owner that never stops sending: each part taken brings 4 KiB more.
class EndlessOwner {
  public:
    EndlessOwner() {
        m_display = XOpenDisplay(nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_display, m_window, PropertyChangeMask);
        XChangeProperty(m_display, m_window, atom("STAMP"), XA_INTEGER, 8, PropModeAppend, nullptr, 0);
        XEvent event;
        do
            XNextEvent(m_display, &event);
        while (event.type != PropertyNotify);
        XSetSelectionOwner(m_display, atom("CLIPBOARD"), m_window, event.xproperty.time);
        XSync(m_display, False);
        m_thread = std::thread([this] { run(); });
    }
    ~EndlessOwner() {
        m_stop = true;
        m_thread.join();
        XCloseDisplay(m_display);
    }
    EndlessOwner(const EndlessOwner&) = delete;
    EndlessOwner& operator=(const EndlessOwner&) = delete;

  private:
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }
    void run() {
        const std::string part(4096, 'x');
        while (!m_stop) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == SelectionRequest) {
                    const XSelectionRequestEvent request = event.xselectionrequest;
                    XEvent reply{};
                    reply.xselection = {SelectionNotify,
                                        0,
                                        True,
                                        m_display,
                                        request.requestor,
                                        request.selection,
                                        request.target,
                                        request.property,
                                        request.time};
                    if (request.target == atom("TARGETS")) {
                        const long targets[] = {long(atom("UTF8_STRING"))};
                        XChangeProperty(m_display, request.requestor, request.property, XA_ATOM, 32,
                                        PropModeReplace, reinterpret_cast<const unsigned char*>(targets), 1);
                    } else {
                        XSelectInput(m_display, request.requestor, PropertyChangeMask);
                        const long size = 1 << 20;
                        XChangeProperty(m_display, request.requestor, request.property, atom("INCR"), 32,
                                        PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
                        m_requestor = request.requestor;
                        m_property = request.property;
                    }
                    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
                } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                           event.xproperty.window == m_requestor && event.xproperty.atom == m_property) {
                    XChangeProperty(m_display, m_requestor, m_property, atom("UTF8_STRING"), 8,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(part.data()),
                                    int(part.size()));
                }
            }
            XFlush(m_display);
            pollfd wait{ConnectionNumber(m_display), POLLIN, 0};
            poll(&wait, 1, 10);
        }
    }

    Display* m_display = nullptr;
    ::Window m_window = 0, m_requestor = 0;
    Atom m_property = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Setup {
    explicit Setup(benchmark::State& state)
        : work("vuvar-clipboard-bench"), home(work.path() / "home"), log(work.path() / "log"),
          binary(support::measuredBinary(VUVAR_BINARY)) {
        display = benchwindow::openWithHome(state, work.path(), home,
                                            "127.0.0.1:" + std::to_string(support::closedPort()),
                                            "tap 跳过\nexpect 登录\n", binary);
    }
    ~Setup() {
        if (display) XCloseDisplay(display);
    }
    support::TempDir work;
    fs::path home, log;
    std::string binary;
    Display* display = nullptr;
};

void longPressWithStoppedOwner(benchmark::State& state, int busy) {
    Setup setup(state);
    if (!setup.display) return;
    Display* display = setup.display;
    const fs::path held = setup.work.path() / "held";
    std::ofstream(held) << "车位租赁还有空位吗？";
    Launched app(state, display, setup.home, setup.log, setup.binary);
    if (!app.ok) return;
    // xclip owns the clipboard, then stops answering.
    const ::Window before = clipboardOwner(display);
    const std::string xclip = onPath("xclip");
    const pid_t owner =
        xclip.empty()
            ? -1
            : support::spawnQuietly({xclip, "-quiet", "-selection", "clipboard", "-i", held.string()});
    // Never a signal to a process id that is not the owner's own: -1 or 0 would reach every process.
    if (owner <= 0) return state.SkipWithError("xclip could not be started");
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (clipboardOwner(display) == before && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(owner, SIGSTOP);
    const benchload::BusyProcesses load(busy);
    double longest = 0, total = 0;
    int presses = 0, missed = 0;
    for (auto _ : state) {
        app.window.forgetChanges();
        const long baseline = app.window.darkPixels();
        const auto down = app.window.fingerDown(kStaffX, kStaffY);
        const auto shown =
            app.window.shownWhen([&] { return app.window.darkPixels() > baseline + kShownPixels; }, 10);
        app.window.fingerUp();
        if (!shown) {
            ++missed;
            continue;
        }
        const double seconds = secondsFrom(down, *shown);
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
        total += seconds;
        ++presses;
        // The menu goes with a tap on the password field.
        app.window.click(kPasswordX, kPasswordY);
        app.window.shownWhen([&] { return app.window.darkPixels() <= baseline + kShownPixels / 2; }, 10);
        app.window.countPictures(0.3);
    }
    state.counters["longest_ms"] = longest * 1000;
    state.counters["mean_ms"] = total / std::max(1, presses) * 1000;
    state.counters["no_menu"] = missed;
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
}

void pasteFromEndlessOwner(benchmark::State& state, int busy) {
    Setup setup(state);
    if (!setup.display) return;
    const benchload::BusyProcesses load(busy);
    double longestTap = 0, longestGivenUp = 0, longestQuit = 0, totalTap = 0, totalGivenUp = 0, totalQuit = 0;
    int pastes = 0;
    int notAnswered = 0, noTip = 0, notStatus0 = 0;
    for (auto _ : state) {
        Launched app(state, setup.display, setup.home, setup.log, setup.binary);
        if (!app.ok) return;
        const EndlessOwner owner;
        auto& window = app.window;
        // Editing the staff number field.
        window.click(kStaffX, kStaffY);
        window.countPictures(0.5);
        window.forgetChanges();
        const long baseline = window.darkPixels();
        const auto pasted = window.controlKey(XK_v);
        // The parts come meanwhile: a tap in the password field moves the caret there.
        window.countPictures(0.3);
        window.forgetChanges();
        const auto up = window.click(kPasswordX, kPasswordY);
        // The first change after the button came up (the tap is taken as it comes up).
        std::optional<Clock::time_point> answered;
        while (const auto shown = window.shownWhen([] { return true; }, 5))
            if (*shown >= up) {
                answered = shown;
                break;
            }
        if (answered) {
            longestTap = std::max(longestTap, secondsFrom(up, *answered));
            totalTap += secondsFrom(up, *answered);
        } else
            ++notAnswered;
        if (const auto tip =
                window.shownWhen([&] { return window.darkPixels() > baseline + kShownPixels; }, 10)) {
            const double seconds = secondsFrom(pasted, *tip);
            longestGivenUp = std::max(longestGivenUp, seconds);
            totalGivenUp += seconds;
            state.SetIterationTime(seconds);
        } else {
            ++noTip;
        }
        // Another paste from the same owner, and the session asks the app to end during it.
        window.countPictures(2.5);
        window.controlKey(XK_v);
        window.countPictures(0.5);
        const auto asked = Clock::now();
        if (app.pid <= 0) return;
        kill(app.pid, SIGTERM);
        int status = 0;
        waitpid(app.pid, &status, 0);
        const double quit = secondsFrom(asked, Clock::now());
        longestQuit = std::max(longestQuit, quit);
        totalQuit += quit;
        ++pastes;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++notStatus0;
        app.pid = 0;
    }
    const int n = std::max(1, pastes);
    state.counters["tap_answered_ms"] = longestTap * 1000;
    state.counters["tap_answered_mean_ms"] = totalTap / n * 1000;
    state.counters["given_up_with_tip_mean_ms"] = totalGivenUp / n * 1000;
    state.counters["quit_mean_ms"] = totalQuit / n * 1000;
    state.counters["not_answered"] = notAnswered;
    state.counters["given_up_with_tip_ms"] = longestGivenUp * 1000;
    state.counters["no_tip"] = noTip;
    state.counters["quit_ms"] = longestQuit * 1000;
    state.counters["not_status_0"] = notStatus0;
}

void BM_LongPressWithStoppedOwner(benchmark::State& state) {
    longPressWithStoppedOwner(state, 0);
}
void BM_LongPressWithStoppedOwnerBesideBusyProcesses(benchmark::State& state) {
    longPressWithStoppedOwner(state, 8);
}
void BM_PasteFromEndlessOwner(benchmark::State& state) {
    pasteFromEndlessOwner(state, 0);
}
void BM_PasteFromEndlessOwnerBesideBusyProcesses(benchmark::State& state) {
    pasteFromEndlessOwner(state, 8);
}
BENCHMARK(BM_LongPressWithStoppedOwner)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LongPressWithStoppedOwnerBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_PasteFromEndlessOwner)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PasteFromEndlessOwnerBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

#else

void BM_Clipboard(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the app (no vuvar executable)");
}
BENCHMARK(BM_Clipboard);

#endif

using FloodClock = std::chrono::steady_clock;

// Another client on a connection and a thread of its own, with a window, until it is destroyed:
// `turn` runs each time round its loop (about every 5 ms) after every event went to `handle`.
class Client {
  public:
    using Handler = std::function<void(Client&, XEvent&)>;
    using Turn = std::function<void(Client&)>;

    Client() {
        display = XOpenDisplay(nullptr);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, window, PropertyChangeMask);
    }
    ~Client() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        XCloseDisplay(display);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void start(Handler handle, Turn turn = {}) {
        m_thread = std::thread([this, handle = std::move(handle), turn = std::move(turn)] {
            while (!m_stop) {
                while (XPending(display)) {
                    XEvent event;
                    XNextEvent(display, &event);
                    handle(*this, event);
                }
                if (turn) turn(*this);
                XFlush(display);
                pollfd wait{ConnectionNumber(display), POLLIN, 0};
                poll(&wait, 1, 5);
            }
        });
    }
    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    Display* display = nullptr;
    ::Window window = 0;

  private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The desktop's clipboard manager: asked to save the clipboard's texts, it takes UTF8_STRING from
// the owner, then says it has.
class Manager {
  public:
    explicit Manager(std::size_t expected) {
        XEvent stamp;
        XChangeProperty(m_client.display, m_client.window, m_client.atom("STAMP"), XA_INTEGER, 8,
                        PropModeAppend, nullptr, 0);
        do
            XNextEvent(m_client.display, &stamp);
        while (stamp.type != PropertyNotify);
        XSetSelectionOwner(m_client.display, m_client.atom("CLIPBOARD_MANAGER"), m_client.window,
                           stamp.xproperty.time);
        XSync(m_client.display, False);
        m_client.start([this, expected](Client& self, XEvent& event) {
            if (event.type == SelectionRequest &&
                event.xselectionrequest.target == self.atom("SAVE_TARGETS")) {
                m_saving = event.xselectionrequest;
                XConvertSelection(self.display, self.atom("CLIPBOARD"), self.atom("UTF8_STRING"),
                                  self.atom("SAVED"), self.window, m_saving.time);
            } else if (event.type == SelectionNotify && event.xselection.target == self.atom("UTF8_STRING")) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                XGetWindowProperty(self.display, self.window, self.atom("SAVED"), 0, long(expected / 4 + 1),
                                   True, AnyPropertyType, &type, &format, &items, &after, &data);
                if (data) XFree(data);
                saved = type == self.atom("UTF8_STRING") && items == expected;
                XEvent reply{};
                reply.xselection = {SelectionNotify,
                                    0,
                                    True,
                                    self.display,
                                    m_saving.requestor,
                                    m_saving.selection,
                                    m_saving.target,
                                    m_saving.property,
                                    m_saving.time};
                XSendEvent(self.display, m_saving.requestor, False, NoEventMask, &reply);
            }
        });
    }
    std::atomic<bool> saved{false};

  private:
    Client m_client;
    XSelectionRequestEvent m_saving{};
};

enum class Flood { tenMultiples, endlessMultiples, endlessRequests };

// Asks the clipboard's owner for its copy: ten MULTIPLEs of 512 pairs at once, or MULTIPLEs or plain
// requests for UTF8_STRING without end, 16 under way at any time.
class Flooder {
  public:
    static constexpr int kPairs = 512, kUnderWay = 16;

    explicit Flooder(Flood flood) : m_flood(flood) {
        for (int i = 0; i < kPairs; ++i) {
            m_pairs.push_back(long(m_client.atom("UTF8_STRING")));
            m_pairs.push_back(long(m_client.atom(("FLOOD_" + std::to_string(i)).c_str())));
        }
        for (int i = 0; i < (flood == Flood::tenMultiples ? 10 : kUnderWay); ++i)
            ask(i);
        XSync(m_client.display, False);
        m_client.start([this](Client& self, XEvent& event) {
            if (event.type != SelectionNotify) return;
            ++answered;
            if (m_flood != Flood::tenMultiples) ask(m_asked);
            (void)self;
        });
    }
    std::atomic<int> answered{0};

  private:
    // Each MULTIPLE names a list of its own, all of whose pairs the owner is asked to convert.
    void ask(int number) {
        const Atom pairs = m_client.atom(("PAIRS_" + std::to_string(number % kUnderWay)).c_str());
        if (m_flood == Flood::endlessRequests) {
            XConvertSelection(m_client.display, m_client.atom("CLIPBOARD"), m_client.atom("UTF8_STRING"),
                              m_client.atom("FLOOD_0"), m_client.window, CurrentTime);
        } else {
            XChangeProperty(m_client.display, m_client.window, pairs, m_client.atom("ATOM_PAIR"), 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(m_pairs.data()),
                            int(m_pairs.size()));
            XConvertSelection(m_client.display, m_client.atom("CLIPBOARD"), m_client.atom("MULTIPLE"), pairs,
                              m_client.window, CurrentTime);
        }
        ++m_asked;
    }

    Client m_client;
    Flood m_flood;
    std::vector<long> m_pairs;
    int m_asked = 0;
};

void endDuringFlood(benchmark::State& state, Flood flood, int busy) {
    // A requestor gone before its answer reaches it is an error the display reports; none ends the run.
    Display* display = benchwindow::openDisplay();
    if (!display) return state.SkipWithError("no display: run it under tests/support/with-display.sh");
    // As much as the app puts in place for one request.
    const std::size_t copied = vuvar::DesktopClipboard::kInPlaceBytes;
    const benchload::BusyProcesses load(busy);
    double longest = 0, total = 0;
    int ends = 0, saved = 0;
    for (auto _ : state) {
        auto clipboard = vuvar::DesktopClipboard::open();
        if (!clipboard) return state.SkipWithError("the clipboard could not open the display");
        const Manager manager(copied);
        const ::Window before = clipboardOwner(display);
        clipboard->write(std::string(copied, 'a'));
        const auto until = FloodClock::now() + std::chrono::seconds(30);
        while (clipboardOwner(display) == before && FloodClock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const Flooder flooder(flood);
        // The endless floods are under way.
        while (flood != Flood::tenMultiples && flooder.answered < 2 * Flooder::kUnderWay &&
               FloodClock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto asked = FloodClock::now();
        clipboard.reset();
        const double seconds = std::chrono::duration<double>(FloodClock::now() - asked).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds);
        total += seconds;
        ++ends;
        saved += manager.saved ? 1 : 0;
    }
    state.counters["longest_end_ms"] = longest * 1000;
    state.counters["mean_end_ms"] = total / std::max(1, ends) * 1000;
    state.counters["saved"] = saved;
    XCloseDisplay(display);
}

void BM_EndDuringTenMultiples(benchmark::State& state) {
    endDuringFlood(state, Flood::tenMultiples, 0);
}
void BM_EndDuringTenMultiplesBesideBusyProcesses(benchmark::State& state) {
    endDuringFlood(state, Flood::tenMultiples, 8);
}
void BM_EndDuringEndlessMultiples(benchmark::State& state) {
    endDuringFlood(state, Flood::endlessMultiples, 0);
}
void BM_EndDuringEndlessMultiplesBesideBusyProcesses(benchmark::State& state) {
    endDuringFlood(state, Flood::endlessMultiples, 8);
}
void BM_EndDuringEndlessRequests(benchmark::State& state) {
    endDuringFlood(state, Flood::endlessRequests, 0);
}
void BM_EndDuringEndlessRequestsBesideBusyProcesses(benchmark::State& state) {
    endDuringFlood(state, Flood::endlessRequests, 8);
}
BENCHMARK(BM_EndDuringTenMultiples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EndDuringTenMultiplesBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_EndDuringEndlessMultiples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EndDuringEndlessMultiplesBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_EndDuringEndlessRequests)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EndDuringEndlessRequestsBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
