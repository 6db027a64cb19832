// The app's process ends at any moment of the web engine's start: with the status it was given, at
// once, without a crash, and with what the app stored on disk. In a child process, whose main
// thread ends the process meanwhile, the start is held on the engine thread (after GTK has started,
// before the engine's context is made), or held and let go as the process ends, or not held at all
// and caught at moments of its libraries loading and GTK starting. The child is this test binary
// started anew for the one test, so that the engine starts there for the first time whatever ran
// in this process before (a fork would find this process's engine in it, without its thread).
#include "platform/foundation/AppData.h"
#include "platform/foundation/ProcessEnd.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace platform;

// What the held start and the ending process share. Never destroyed: the engine thread may still
// be in the hook while the process ends.
struct Hold {
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
};

enum class Start {
    held,        // held until the process has ended
    goesOnAtEnd, // held, and let go as the process ends: it goes on while the process ends
    free,        // not held: the process ends `afterMs` into the start (loading the libraries, GTK)
};

struct Case {
    const char* name;
    Start start;
    int afterMs;
};

// The data folder of the test that started the child, in the child's environment.
constexpr const char* kTestsHome = "VUVAR_PROCESS_END_HOME";

// A test whose statement runs in a child process (this test binary started anew).
class ChildProcessTest : public support::PlatformTest {
  protected:
    ChildProcessTest() : PlatformTest(kRealClock) {}
    void SetUp() override {
        PlatformTest::SetUp();
        // The child runs this fixture too, with a data folder of its own: it finds the test's named.
        if (!std::getenv(kTestsHome)) {
            setenv(kTestsHome, home->path().c_str(), 1);
            m_named = true;
        }
    }
    void TearDown() override {
        if (m_named) unsetenv(kTestsHome);
        PlatformTest::TearDown();
    }

  private:
    bool m_named = false;
};

class ProcessEnd : public ChildProcessTest, public ::testing::WithParamInterface<Case> {};

// In the child: starts the engine as the case says, stores a value in the test's data folder and
// ends the process with status 7 (3 when the engine could not start, so that it was never held).
[[noreturn]] void endDuringTheStart(const Case& c, const std::filesystem::path& childsHome) {
    // The process ends without taking its own folder away.
    std::error_code ec;
    std::filesystem::remove_all(childsHome, ec);
    setAppDataDir(std::getenv(kTestsHome));
    static Hold* hold = new Hold();
    if (c.start == Start::goesOnAtEnd) {
        // However the process ends; registered before the engine starts, so that it runs after
        // what the engine does at the end.
        std::at_quick_exit([] { hold->released = true; });
        std::atexit([] { hold->released = true; });
    }
    auto& engine = WebEngine::shared();
    if (c.start != Start::free)
        engine.setBeforeStart([] {
            hold->held = true;
            while (!hold->released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    engine.preload();
    if (c.start == Start::free) std::this_thread::sleep_for(std::chrono::milliseconds(c.afterMs));
    // The held start is awaited while it can still come: a failed start ends the wait.
    if (c.start != Start::free &&
        !RunLoop::main().runUntil([&] { return hold->held || !engine.isPreloading(); }, support::kWaitLimit))
        endProcess(4);
    if (c.start != Start::free && !hold->held) {
        std::fprintf(stderr, "the engine did not start: %s\n", engine.unavailableReason().c_str());
        endProcess(3);
    }
    UserDefaults::standard().setString("stored", "before the end");
    endProcess(7);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_P(ProcessEnd, EndsWithItsStatusAndItsDataDuringTheEngineStart) {
    if (!WebEngine::hasDisplay()) GTEST_SKIP() << "the engine needs a display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A crash, an abort or a hang (the test's time limit) fails it; so does any other status.
    EXPECT_EXIT(endDuringTheStart(GetParam(), home->path()), ::testing::ExitedWithCode(7), "");
    EXPECT_NE(readFile(home->path() / "defaults.json").find("before the end"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ProcessEnd,
    ::testing::Values(Case{"StartHeld", Start::held, 0}, Case{"StartGoesOnAtTheEnd", Start::goesOnAtEnd, 0},
                      Case{"StartBegun", Start::free, 0}, Case{"Start10ms", Start::free, 10},
                      Case{"Start40ms", Start::free, 40}, Case{"Start100ms", Start::free, 100},
                      Case{"Start250ms", Start::free, 250}),
    [](const auto& info) { return std::string(info.param.name); });

// The app's process ends early in its launch, while the engine starts its helper processes (the
// network's, the page's) for the first page: none of them lives on after it. The test adopts what
// the ending process leaves (it is the reaper of its descendants' orphans), so each helper ends as
// its child: one the app ended is ended by its signal, one it missed ends by itself a while later.
enum class Moment {
    firstHelper, // as the first helper runs
    after,       // `afterMs` after the first page is asked for
    engineGoesOn // the engine's start held, and let go as the process ends: it goes on meanwhile
};

struct EarlyEnd {
    const char* name;
    Moment moment;
    int afterMs = 0;
    friend void PrintTo(const EarlyEnd& c, std::ostream* out) { *out << c.name; }
};

class HelpersAtTheEnd : public ChildProcessTest, public ::testing::WithParamInterface<EarlyEnd> {};

[[noreturn]] void endWhileTheHelpersStart(const EarlyEnd& c, const std::filesystem::path& childsHome) {
    std::error_code ec;
    std::filesystem::remove_all(childsHome, ec);
    auto& engine = WebEngine::shared();
    static Hold* hold = new Hold();
    static std::atomic<bool> goingOn{false};
    if (c.moment == Moment::engineGoesOn) {
        // Registered before the engine starts, so that it runs after what the engine does at the end:
        // the engine thread is let go, and if it goes on, the end waits for the helper it starts.
        std::at_quick_exit([] {
            hold->released = true;
            for (int ms = 0; ms < 100 && !goingOn; ++ms)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const RealClock clock;
            const double limit = clock.uptime() + 10;
            while (goingOn && WebEngine::shared().helperProcesses().empty() && clock.uptime() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        engine.setBeforeStart([] {
            hold->held = true;
            while (!hold->released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            goingOn = true;
        });
    }
    engine.preload();
    auto view = WebView::create({0, 0, 375, 667});
    view->loadHTMLString("<p>第一页</p>", "");
    const RealClock clock;
    const double end = clock.uptime() + c.afterMs / 1000.0;
    RunLoop::main().runUntil(
        [&] {
            switch (c.moment) {
            case Moment::firstHelper:
                return !engine.helperProcesses().empty();
            case Moment::after:
                return clock.uptime() >= end;
            case Moment::engineGoesOn:
                return hold->held.load();
            }
            return true;
        },
        support::kWaitLimit);
    endProcess(7);
}

TEST_P(HelpersAtTheEnd, NoneLivesOnAfterTheProcess) {
    if (!WebEngine::hasDisplay()) GTEST_SKIP() << "the engine needs a display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    EXPECT_EXIT(endWhileTheHelpersStart(GetParam(), home->path()), ::testing::ExitedWithCode(7), "");
    // The helpers left behind are this process's children now: each is awaited, and must have been
    // ended by the app (a missed one ends by itself, with its status, once it notices).
    int adopted = 0;
    const RealClock clock;
    const double limit = clock.uptime() + support::kWaitLimit.count(); // a bound for a hang
    for (;;) {
        // Looked at before it is awaited, while its name can still be read.
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0) break; // none left
        const pid_t ended = info.si_pid;
        if (ended == 0) {
            ASSERT_LT(clock.uptime(), limit) << "a helper never ended";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        std::string name;
        std::getline(std::ifstream("/proc/" + std::to_string(ended) + "/comm"), name);
        int status = 0;
        ASSERT_EQ(::waitpid(ended, &status, 0), ended);
        // The sanitizers' symbolizer, started by their runtime for a report the engine's libraries
        // made (and the suppressions let pass), is no helper of the app's: it ends by itself.
        if (name == "llvm-symbolizer") continue;
        ++adopted;
        EXPECT_TRUE(WIFSIGNALED(status) && (WTERMSIG(status) == SIGKILL || WTERMSIG(status) == SIGTERM))
            << "a helper (" << name << ") lived on and ended by itself, status " << status;
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    if (GetParam().moment == Moment::firstHelper)
        EXPECT_GT(adopted, 0) << "the helper that ran was left behind";
}

INSTANTIATE_TEST_SUITE_P(Moments, HelpersAtTheEnd,
                         ::testing::Values(EarlyEnd{"AsTheFirstHelperRuns", Moment::firstHelper},
                                           EarlyEnd{"WhileTheEngineGoesOn", Moment::engineGoesOn},
                                           EarlyEnd{"PageAsked", Moment::after, 0},
                                           EarlyEnd{"PageAsked20ms", Moment::after, 20},
                                           EarlyEnd{"PageAsked60ms", Moment::after, 60},
                                           EarlyEnd{"PageAsked150ms", Moment::after, 150},
                                           EarlyEnd{"PageAsked400ms", Moment::after, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
