// "Main thread only" said in code: in debug builds the request layer and the screens' request
// queue stop at once when called from another thread, naming the operation.
#include "tests/support/app/CoreTest.h"

#include "core/ConnectKeyFetch.h"
#include "core/KZQBaseViewController.h"

#include <functional>
#include <thread>

using namespace vuvar;
using vuvar::test::CoreTest;

#ifndef NDEBUG

// offTheMainThread runs the call on a new thread and joins it, so the check inside the call always
// fires on a thread other than the one driving the main loop.
class MainThreadOnly : public CoreTest {
  protected:
    static void offTheMainThread(const std::function<void()>& call) { std::thread(call).join(); }
};

TEST_F(MainThreadOnly, TheRequestLayerAndTheQueueStopWhenCalledFromAnotherThread) {
    // The threadsafe style re-runs the test binary up to the death statement instead of forking a
    // process that already has threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* operation;
        std::function<void()> call;
    };
    // There is one case per guarded operation. Each case's name is also the prefix of the expected
    // death message.
    const Case cases[] = {
        {"RequestManager::startRequest",
         [] {
             RequestManager::create(RequestManager::GET, "http://127.0.0.1:1/app.do", {}, {})->startRequest();
         }},
        {"KZQBaseViewController::enqueue",
         [] { KZQBaseViewController::create()->addGetRequestWithUrl("http://127.0.0.1:1/app.do", nullptr); }},
        {"KZQBaseViewController::startFirstRequest",
         [] { KZQBaseViewController::create()->startFirstRequest(false); }},
        {"KZQBaseViewController::clearHistoryRequests",
         [] { KZQBaseViewController::create()->clearHistoryRequests(); }},
        {"KZQBaseViewController::sendOneOff",
         [] {
             KZQBaseViewController::create()->requestGetWithUrl("http://127.0.0.1:1/app.do", nullptr, false);
         }},
        {"KZQBaseViewController::threadConnectInfoRequest",
         [] { KZQBaseViewController::create()->threadConnectInfoRequest(); }},
        {"ConnectKeyFetch::join", [] { ConnectKeyFetch::shared().join({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        platform::RunLoop::main().runUntilIdle(); // this thread drives the main loop
        // EXPECT_DEATH treats its second argument as a pattern, so the message must contain the
        // operation's name followed by the fixed phrase.
        EXPECT_DEATH(offTheMainThread(c.call), std::string(c.operation) + ": called off the main thread");
    }
}

#endif
