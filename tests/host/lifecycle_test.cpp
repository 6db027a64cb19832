/*
 * Checks that vuvar::moveApplicationTo moves the shared Application between states and calls the
 * AppHooks and posts the lifecycle notifications in a fixed, interleaved order. Each case resets
 * the shared application and sets its starting state. It then records hook calls as "d:" entries
 * and notifications as "n:" entries in one list, makes the move, and compares both the list and
 * the final state.
 */
#include "host/AppLifecycle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Application;
using platform::ApplicationState;

namespace {

TEST(AppLifecycle, StepsThroughTheStatesTellingTheDelegateInThePhonesOrder) {
    using S = ApplicationState;
    struct Case {
        S from;
        S to;
        std::vector<std::string> heard; // delegate hooks ("d:") and notifications ("n:"), in order
    };
    // Both moves out of active begin with willResignActive. Going to the background posts its
    // notification before the hook, while coming to the foreground calls the hook before its
    // notification. A move to the state already held emits nothing at all.
    const std::vector<Case> cases{
        {S::active, S::inactive, {"d:willResignActive", "n:UIApplicationWillResignActiveNotification"}},
        {S::active,
         S::background,
         {"d:willResignActive", "n:UIApplicationWillResignActiveNotification",
          "n:UIApplicationDidEnterBackgroundNotification", "d:didEnterBackground"}},
        {S::background,
         S::active,
         {"d:willEnterForeground", "n:UIApplicationWillEnterForegroundNotification",
          "n:UIApplicationDidBecomeActiveNotification", "d:didBecomeActive"}},
        {S::inactive, S::active, {"n:UIApplicationDidBecomeActiveNotification", "d:didBecomeActive"}},
        {S::active, S::active, {}},
    };
    auto& app = Application::shared();
    for (const auto& c : cases) {
        app.reset();
        app.setApplicationState(c.from);
        std::vector<std::string> heard;
        // note builds a hook that appends its own name. Hooks and observers all write into the
        // same list by reference, so the list keeps their relative order.
        auto note = [&heard](std::string what) { return [&heard, what] { heard.push_back("d:" + what); }; };
        vuvar::AppHooks hooks;
        hooks.willResignActive = note("willResignActive");
        hooks.didEnterBackground = note("didEnterBackground");
        hooks.willEnterForeground = note("willEnterForeground");
        hooks.didBecomeActive = note("didBecomeActive");
        auto& center = platform::NotificationCenter::defaultCenter();
        std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens;
        for (const char* name :
             {Application::willResignActiveNotification, Application::didEnterBackgroundNotification,
              Application::willEnterForegroundNotification, Application::didBecomeActiveNotification})
            tokens.push_back(center.addObserver(name, [&heard, name](const platform::Notification&) {
                heard.push_back(std::string("n:") + name);
            }));
        vuvar::moveApplicationTo(c.to, hooks, app);
        // The states are printed as integers so that a failing case shows which move it was.
        EXPECT_EQ(heard, c.heard) << int(c.from) << " -> " << int(c.to);
        EXPECT_EQ(app.applicationState(), c.to);
    }
    // Leaves the shared application reset so tests run after this one do not start in the last
    // case's state.
    app.reset();
}

} // namespace
