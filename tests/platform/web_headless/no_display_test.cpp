// Where there is no display the engine cannot run: a web view says so on screen and in the log,
// every load fails through the delegate, and the app goes on.
#include "platform/foundation/LogCapture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace platform;

class Recorder : public WebViewDelegate {
  public:
    bool webView_shouldStartLoadWithRequest_navigationType(WebView&, const URLRequest&,
                                                           WebViewNavigationType) override {
        ++asked;
        return true;
    }
    void webViewDidStartLoad(WebView&) override { ++started; }
    void webView_didFailLoadWithError(WebView&, const WebError& error) override { errors.push_back(error); }
    int asked = 0;
    int started = 0;
    std::vector<WebError> errors;
};

class NoDisplayTest : public support::WindowTest {
  protected:
    void SetUp() override {
        // Whatever the machine has, this process has no display.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        support::WindowTest::SetUp();
    }
};

TEST_F(NoDisplayTest, AWebViewShowsANoticeAndItsLoadsFail) {
    LogCapture log;
    auto web = WebView::create(window->bounds());
    auto recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    window->addSubview(web);

    EXPECT_FALSE(web->hasEngine());
    EXPECT_FALSE(WebEngine::shared().isRunning());
    EXPECT_NE(WebEngine::shared().unavailableReason().find("no display"), std::string::npos);
    auto texts = window->visibleTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), WebView::kNoDisplayNotice), texts.end());

    web->loadRequest("http://127.0.0.1:9/h5/share.html");
    web->reload();
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder->errors.size(), 2u);
    EXPECT_EQ(recorder->errors[0].kind, WebError::Kind::noDisplay);
    EXPECT_EQ(recorder->errors[0].failingURL, "http://127.0.0.1:9/h5/share.html");
    EXPECT_EQ(recorder->errors[0].message, WebEngine::shared().unavailableReason());
    EXPECT_EQ(recorder->asked, 0);
    EXPECT_EQ(recorder->started, 0);
    EXPECT_TRUE(log.containsText("http://127.0.0.1:9/h5/share.html cannot be shown: there is no display"));

    bool answered = false;
    web->evaluateJavaScript("pageShare()",
                            [&](const std::optional<std::string>& result, const std::string& error) {
                                answered = true;
                                EXPECT_FALSE(result);
                                EXPECT_FALSE(error.empty());
                            });
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answered);

    // Nothing else is there to do, and nothing waits on it.
    web->goBack();
    web->stopLoading();
    EXPECT_FALSE(web->canGoBack());
    EXPECT_EQ(web->title(), "");
    EXPECT_EQ(web->currentURL(), "");
    EXPECT_FALSE(web->isBusy());
    EXPECT_FALSE(RunLoop::main().isSourceBusy());
    EXPECT_FALSE(web->snapshot());
    EXPECT_TRUE(window->tap({100, 100}));
    EXPECT_TRUE(Renderer::render(*window));
}

// This process's threads.
int threadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
    return 0;
}

// A start that fails as the engine's thread begins (here it cannot open the display, or the
// engine's library is not in this program) leaves no thread taken for the engine's: not even a
// later one that the system gives the ended thread's id, as it does to the next thread made once
// that one has gone.
TEST(FailedEngineStart, LeavesNoThreadTakenForTheEngines) {
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    // The display as it was, however the test ends.
    const std::shared_ptr<void> restore(nullptr, [&](void*) {
        if (display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", display.c_str(), 1);
    });
    setenv("DISPLAY", ":65000", 1);
    const int threads = threadCount();
    EXPECT_FALSE(WebEngine::shared().start());
#ifdef NDEBUG
    // What would stop the program is the engine thread's check, which only debug builds make.
    GTEST_SKIP() << "the engine thread's check is made in debug builds only";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts the engine anew
    EXPECT_DEATH(
        {
            // The engine's thread has ended (the bound is for a hang).
            RunLoop::main().runUntil([&] { return threadCount() <= threads; }, support::kWaitLimit);
            std::thread([] { WebEngine::shared().assertEngineThread("a later thread"); }).join();
        },
        "a later thread: called off the web engine thread");
}

} // namespace
