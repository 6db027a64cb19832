// Another X client floods the real `vuvar` window with every kind of event it can send it or have
// the display send it (tests/support/EventFlood.h): the window leaves such a flood out as it reads
// it, so that it neither grows by it nor falls behind it. A tap after a flood of 1,200,000 events is
// answered (the keyboard comes up), and SIGTERM during a flood ends the app with status 0, the flood
// left unhandled; a DestroyNotify another client makes up does not close the app. The window's
// growth past kGrowthBound while flooded shows a flood kept in its queue; the app's answer to a part
// of the flood sent after its SIGTERM shows the signal waiting for the flood.
#include "tests/support/ClosedPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's None would stand for its own.
#include "tests/support/AppWindow.h"
#include "tests/support/EventFlood.h"

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;
using support::AppWindow;
using support::FloodKind;

#ifdef VUVAR_BINARY

// Events of each kind in a flood.
constexpr int kEachKind = 100'000;
// A sanitized window that keeps a flood of 1,200,000 events in its queue grows by over 500 MB; one
// that leaves it out, by what its launch takes meanwhile (the web engine started ahead of need) and
// by what the X library reads of a flood while it waits for an answer of the display: under 200.
constexpr double kGrowthBound = 320;
// The login screen's staff number field, in points.
constexpr double kFieldX = 200, kFieldY = 235;
// The grey of the app's keyboard (0xRRGGBB).
constexpr unsigned long kKeyboardGrey = 0xD1D5DB;
// How long a step may take before it counts as hung (for a hang only).
const double kHangSeconds = support::kWaitLimit.count();

// Whether the window shows the app's keyboard: a twentieth of its pixels or more are its grey (it
// takes about a tenth; the login screen has none).
bool showsKeyboard(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    long grey = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            grey += (XGetPixel(image, x, y) & 0xFFFFFF) == kKeyboardGrey;
    XDestroyImage(image);
    return grey * 20 >= long(attributes.width) * attributes.height;
}

// Floods the window from a connection of its own on a thread of its own: every kind in turn,
// kEachKind of each, `kinds` kinds in all or until stopped. After each kind, a window manager's ping
// marks how far the flood has come: its number is kMarks plus that of the kinds sent before it.
class Flood {
  public:
    static constexpr long kMarks = 1'000'000'000;

    Flood(Window window, int kinds) : m_display(XOpenDisplay(nullptr)) {
        if (!m_display) return;
        m_thread = std::thread([this, window, kinds] {
            const Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
            const Atom ping = XInternAtom(m_display, "_NET_WM_PING", False);
            for (int sent = 0; sent < kinds && !m_stop; ++sent) {
                const auto kind = support::kFloodKinds[std::size_t(sent) % support::kFloodKinds.size()].kind;
                support::flood(m_display, window, kind, kEachKind);
                XEvent mark =
                    support::clientMessage(window, protocols, {long(ping), kMarks + sent, long(window)});
                XSendEvent(m_display, window, False, NoEventMask, &mark);
                XFlush(m_display);
                ++m_kindsSent;
            }
            m_ended = true;
        });
    }
    ~Flood() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_display) XCloseDisplay(m_display);
    }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    bool started() const { return m_display; }
    // How many kinds' events the display has taken (each followed by its mark), and whether the
    // whole flood was sent.
    int kindsSent() const { return m_kindsSent; }
    bool ended() const { return m_ended; }

  private:
    Display* m_display;
    std::atomic<bool> m_stop{false}, m_ended{false};
    std::atomic<int> m_kindsSent{0};
    std::thread m_thread;
};

class EventFloodTest : public ::testing::Test {
  protected:
    // A data folder past the first launch's guide, on a server that answers nothing.
    static void SetUpTestSuite() {
        s_work = std::make_unique<support::TempDir>("vuvar-event-flood-home");
        s_prepared = support::prepareHome(s_work->path(), s_work->path() / "home",
                                          "127.0.0.1:" + std::to_string(support::closedPort()),
                                          "tap 跳过\nexpect 登录\n", VUVAR_BINARY);
    }
    static void TearDownTestSuite() { s_work.reset(); }
    static inline std::unique_ptr<support::TempDir> s_work;
    static inline bool s_prepared = false;

    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs on a display (tests/support/with-display.sh)";
        // The flood's own errors (a focus given to a window being unmapped) are no concern of the test.
        m_errorHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        // Each test's window starts from a copy of the suite's data folder, made once by the guide's tour.
        ASSERT_TRUE(s_prepared) << support::errorsNamed(s_work->path() / "prepare.log");
        fs::copy(s_work->path() / "home", m_home, fs::copy_options::recursive);
        // A sanitized app keeps what it freed for a while (AddressSanitizer's quarantine), and the
        // X library frees each event it leaves out: only what it holds counts here.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":quarantine_size_mb=0").c_str(),
               1);
        m_pid = support::spawnQuietly({VUVAR_BINARY, "--home", m_home.string()}, m_work.path() / "err");
        if (sanitizer)
            setenv("ASAN_OPTIONS", sanitizer, 1);
        else
            unsetenv("ASAN_OPTIONS");
        ASSERT_GT(m_pid, 0);
        m_window = std::make_unique<AppWindow>(m_display);
        ASSERT_TRUE(m_window->find(m_pid, kHangSeconds))
            << "the window did not open (or the display has no XDamage)";
        m_startMB = support::processMB(m_pid, "VmHWM");
    }
    void TearDown() override {
        if (m_pid > 0) kill(m_pid, SIGKILL), waitpid(m_pid, nullptr, 0);
        m_window.reset();
        if (m_display) XCloseDisplay(m_display);
        XSetErrorHandler(m_errorHandler);
    }

    // What the window grew by since it was found (its peak), in megabytes.
    double grownMB() const { return support::processMB(m_pid, "VmHWM") - m_startMB; }

    // Taps the staff number field until the keyboard shows: a tap on the splash (which may still
    // show) has no answer, so the field is tapped again once the window has shown pictures and gone
    // still without it. The pictures are awaited a little at a time, to see the window grow or the
    // app end meanwhile.
    ::testing::AssertionResult tapAnswered() {
        bool tap = true, moved = false;
        const auto end = support::Clock::now() + std::chrono::duration<double>(kHangSeconds);
        while (support::Clock::now() < end) {
            if (grownMB() > kGrowthBound)
                return ::testing::AssertionFailure() << "the window keeps the flood";
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return ::testing::AssertionFailure() << "the app ended";
            }
            if (std::exchange(tap, false)) m_window->click(kFieldX, kFieldY);
            if (m_window->nextPicture(0.3)) {
                moved = true;
                if (showsKeyboard(m_display, m_window->id())) return ::testing::AssertionSuccess();
            } else {
                tap = std::exchange(moved, false);
            }
        }
        return ::testing::AssertionFailure() << "waited " << kHangSeconds << " s";
    }

    // Waits until `done()` holds, failing as soon as the window grows past the bound.
    ::testing::AssertionResult untilNotGrown(const std::function<bool()>& done, const std::string& what) {
        const auto end = support::Clock::now() + std::chrono::duration<double>(kHangSeconds);
        while (!done()) {
            if (grownMB() > kGrowthBound)
                return ::testing::AssertionFailure()
                       << "the window grew by " << grownMB() << " MB while waiting for " << what
                       << ": it keeps the flood";
            if (support::Clock::now() > end)
                return ::testing::AssertionFailure() << "waited " << kHangSeconds << " s for " << what;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ::testing::AssertionSuccess();
    }

    support::TempDir m_work{"vuvar-event-flood-test"};
    fs::path m_home = m_work.path() / "home";
    XErrorHandler m_errorHandler = nullptr;
    Display* m_display = nullptr;
    pid_t m_pid = -1;
    std::unique_ptr<AppWindow> m_window;
    double m_startMB = 0;
};

TEST_F(EventFloodTest, ATapAfterAFloodOfEveryKindIsAnswered) {
    {
        Flood flood(m_window->id(), int(support::kFloodKinds.size()));
        ASSERT_TRUE(flood.started());
        ASSERT_TRUE(untilNotGrown([&] { return flood.ended(); }, "the flood to be sent"));
    }
    EXPECT_TRUE(tapAnswered()) << "the tap after the flood was not answered";
    EXPECT_LE(grownMB(), kGrowthBound) << "the window keeps the flood";
    RecordProperty("grown_mb", std::to_string(grownMB()));
}

// The app answers the window manager's pings (sending each to the root window, where the test
// hears it): one whose flood was sent after the SIGTERM shows the app still handling the flood
// instead of quitting. The flood goes on for 18 kinds (a while after the quit), then the app's end
// is awaited: the sanitized app takes seconds to end.
TEST_F(EventFloodTest, SigtermDuringAFloodEndsTheAppWithoutHandlingMoreOfIt) {
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
    Flood flood(m_window->id(), 18);
    ASSERT_TRUE(flood.started());
    ASSERT_TRUE(untilNotGrown([&] { return flood.kindsSent() > 0 || flood.ended(); }, "the flood to start"));
    ASSERT_EQ(kill(m_pid, SIGTERM), 0);
    // A mark sent after this one was sent after the signal.
    const long signalled = Flood::kMarks + flood.kindsSent() + 1;
    const Atom ping = XInternAtom(m_display, "_NET_WM_PING", False);
    long handledAfter = 0;
    int status = -1;
    const auto end = support::Clock::now() + std::chrono::duration<double>(kHangSeconds);
    while (m_pid > 0 && !handledAfter && support::Clock::now() < end) {
        ASSERT_LE(grownMB(), kGrowthBound) << "the window keeps the flood";
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ClientMessage && event.xclient.data.l[0] == long(ping) &&
                event.xclient.data.l[1] > signalled)
                handledAfter = event.xclient.data.l[1] - Flood::kMarks;
        }
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_pid = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(handledAfter, 0) << "the app handled the flood's kind " << handledAfter
                               << " sent after its SIGTERM instead of quitting";
    ASSERT_EQ(m_pid, -1) << "the app did not end";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Any client can send the window a DestroyNotify of its own making: the window is not destroyed,
// so the app stays and answers a tap; its end is the fault, seen as it happens.
TEST_F(EventFloodTest, AMadeUpDestroyNotifyLeavesTheAppRunning) {
    XEvent destroyed{};
    destroyed.xdestroywindow.type = DestroyNotify;
    destroyed.xdestroywindow.event = m_window->id();
    destroyed.xdestroywindow.window = m_window->id();
    ASSERT_NE(XSendEvent(m_display, m_window->id(), False, StructureNotifyMask, &destroyed), 0);
    XSync(m_display, False);
    EXPECT_TRUE(tapAnswered()) << "after a made-up DestroyNotify";
}

#endif

} // namespace
