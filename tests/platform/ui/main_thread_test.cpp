// "Main thread only" said in code at the platform's doors: in debug builds making or changing a
// view, feeding the window input, observing a notification
// or writing a user default from another thread stops at once, naming the operation.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/View.h"
#include "tests/support/WindowTest.h"

#include <functional>
#include <string>
#include <thread>

namespace {

using namespace platform;

#ifndef NDEBUG

class PlatformMainThreadOnly : public support::WindowTest {
  protected:
    static void offTheMainThread(const std::function<void()>& call) { std::thread(call).join(); }
};

TEST_F(PlatformMainThreadOnly, ThePlatformsDoorsStopWhenCalledFromAnotherThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = View::create({0, 0, 10, 10});
    struct Case {
        const char* operation;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"View::View", [] { View::create(); }},
        {"View::addSubview", [&] { window->addSubview(view); }},
        {"View::setNeedsDisplay", [&] { view->setNeedsDisplay(); }},
        {"Window::touchDown",
         [&] {
             window->touchDown({5, 5});
         }},
        {"Window::typeText", [&] { window->typeText("a"); }},
        {"NotificationCenter::addObserver",
         [] { auto token = NotificationCenter::defaultCenter().addObserver("n", [](const auto&) {}); }},
        {"UserDefaults::setObject", [] { UserDefaults::standard().setObject("k", 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        RunLoop::main().runUntilIdle(); // this thread drives the main loop
        EXPECT_DEATH(offTheMainThread(c.call), std::string(c.operation) + ": called off the main thread");
    }
}

TEST_F(PlatformMainThreadOnly, TheMainThreadPassesEveryDoor) {
    auto view = View::create({0, 0, 10, 10});
    window->addSubview(view);
    view->setNeedsDisplay();
    RunLoop::main().cancel(RunLoop::main().postAfter(Duration(1), [] {}).release());
    auto token = NotificationCenter::defaultCenter().addObserver("n", [](const auto&) {});
    EXPECT_TRUE(UserDefaults::standard().setObject("k", 1));
}

#endif

} // namespace
