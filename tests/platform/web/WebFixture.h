#pragma once
// A web view filling a fresh key window on the manual clock, with a delegate that records what it
// is asked and told, and the stand-in server for the pages. Every test ends with no page's process
// left and nothing its pages kept, every suite with no engine process left behind. A wait for a page ends as
// soon as what it waits for can no longer come: when the engine shows a window of its own beside the app (a
// dialog of the desktop's, which holds the page until someone answers it), or a dialog of the page's own
// shows in the app (it holds the page's script until it is answered) and the test does not answer it
// (answerDialogs).
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Renderer.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/platform/web/ShownWindows.h"
#include "tests/support/AlertButtons.h"
#include "tests/support/DevServer.h"
#include "tests/support/WebPages.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace webtest {

using namespace platform;

class RecordingDelegate : public WebViewDelegate {
  public:
    struct Asked {
        URLRequest request;
        WebViewNavigationType type;
    };
    bool webView_shouldStartLoadWithRequest_navigationType(WebView&, const URLRequest& request,
                                                           WebViewNavigationType type) override {
        asked.push_back({request, type});
        events.push_back("ask " + request.URL);
        return allow ? allow(request) : true;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& view) override {
        ++finished;
        events.push_back("finish");
        progressAtEnd = lastProgress;
        titleAtEnd = view.title();
    }
    void webView_didFailLoadWithError(WebView&, const WebError& error) override {
        ++failed;
        errors.push_back(error);
        events.push_back("fail");
        progressAtEnd = lastProgress;
    }
    void webView_didUpdateProgress(WebView&, double progress) override {
        progressSeen.push_back(progress);
        lastProgress = progress;
    }
    std::vector<std::string> askedURLs() const {
        std::vector<std::string> urls;
        for (const auto& a : asked)
            urls.push_back(a.request.URL);
        return urls;
    }
    int ended() const { return finished + failed; }

    std::function<bool(const URLRequest&)> allow; // everything when unset
    std::vector<Asked> asked;
    std::vector<std::string> events;
    std::vector<WebError> errors;
    std::vector<double> progressSeen;
    double lastProgress = 0;
    double progressAtEnd = -1;
    std::string titleAtEnd;
    int finished = 0;
    int failed = 0;
};

class WebViewTest : public support::WindowTest {
  protected:
    static constexpr Duration kPatience =
        support::kWaitLimit; // real time a page may take: a bound for a hang

    void SetUp() override {
        support::WindowTest::SetUp();
        server = support::DevServer::start();
        ASSERT_TRUE(WebEngine::shared().start()) << WebEngine::shared().unavailableReason();
        windowsAtStart = shownWindows().value_or(std::vector<unsigned long>());
        web = makeView(window->bounds());
    }
    void TearDown() override {
        // A window the engine showed (its dialog holds the page's process until it is answered) is
        // closed, so that the engine ends as after any test.
        if (windowShown()) closeWindows(m_shown);
        web.reset();
        extra.clear();
        support::WindowTest::TearDown();
        // The next test starts from a clean engine: no page, nothing a page kept. Its network
        // process goes on to the next test, and ends with the suite.
        EXPECT_TRUE(WebEngine::shared().endPagesAndForget(support::kWaitLimit))
            << "page processes left behind";
        server.reset();
    }
    static void TearDownTestSuite() {
        EXPECT_TRUE(WebEngine::shared().shutdown(support::kWaitLimit)) << "engine processes left behind";
        EXPECT_TRUE(WebEngine::shared().helperProcesses().empty());
    }

    // A web view in the window, with a recording delegate of its own.
    std::shared_ptr<WebView> makeView(const Rect& frame) {
        auto view = WebView::create(frame);
        auto recorder = std::make_shared<RecordingDelegate>();
        view->setDelegate(recorder);
        delegates[view.get()] = recorder;
        window->addSubview(view);
        return view;
    }
    // Takes the fixture's view down and ends the engine: the next view is the first of a run.
    void stopEngine() {
        web->removeFromSuperview();
        delegates.erase(web.get());
        web.reset();
        ASSERT_TRUE(WebEngine::shared().shutdown(support::kWaitLimit));
        ASSERT_FALSE(WebEngine::shared().isRunning()) << "as at the start of a run";
    }
    RecordingDelegate& delegateOf(const std::shared_ptr<WebView>& view) { return *delegates.at(view.get()); }
    RecordingDelegate& delegate() { return delegateOf(web); }

    std::string page(const std::string& path) const { return server->baseUrl() + path; }
    std::string otherHostPage(const std::string& path) const {
        return "http://localhost:" + std::to_string(server->server().port()) + path;
    }

    // Loads and waits until the load has finished or failed.
    bool load(const std::string& url, const std::shared_ptr<WebView>& view = nullptr) {
        auto& target = view ? view : web;
        const int before = delegateOf(target).ended();
        target->loadRequest(url);
        return waitUntil([&] { return delegateOf(target).ended() > before; },
                         "the load of " + url + " to end");
    }
    // Waits (pumping the engine) until cond holds; fails saying what it waited for.
    bool waitUntil(const std::function<bool()>& cond, const std::string& what) {
        // Taken as it was seen: a condition on the engine's news (its messages on their way) may
        // no longer hold a moment later, as the next message comes.
        bool held = false;
        RunLoop::main().runUntil([&] { return (held = cond()) || windowShown() || dialogLeft(); }, kPatience);
        if (held) return true;
        if (dialogLeft()) {
            ADD_FAILURE() << "a dialog of the page's own was left unanswered (" << dialogsShown.size()
                          << " answered) while waiting for " << what;
        } else if (windowShown()) {
            ADD_FAILURE() << "a window was shown beside the app while waiting for " << what;
        } else {
            ADD_FAILURE() << "waited " << kPatience.count() << " s for " << what;
        }
        return false;
    }
    // Until the page has answered what was sent to it and every load has ended.
    bool settle() {
        return waitUntil([] { return !WebEngine::shared().isBusy(); }, "the pages to settle");
    }
    // A window has been shown on the display since the test began (the display is asked at most
    // twice a second).
    bool windowShown() {
        const auto now = std::chrono::steady_clock::now();
        if (m_shown.empty() && now - m_windowsLookedAt >= std::chrono::milliseconds(500)) {
            m_windowsLookedAt = now;
            for (unsigned long id : shownWindows().value_or(std::vector<unsigned long>()))
                if (std::find(windowsAtStart.begin(), windowsAtStart.end(), id) == windowsAtStart.end())
                    m_shown.push_back(id);
        }
        return !m_shown.empty();
    }

    // The engine hears of a page's title just after the load ends.
    bool titleBecomes(const std::string& title, const std::shared_ptr<WebView>& view = nullptr) {
        auto& target = view ? view : web;
        return waitUntil([&] { return target->title() == title; }, "the title " + title);
    }

    using Answer = support::web::Answer;
    Answer evaluate(const std::string& script, const std::shared_ptr<WebView>& view = nullptr) {
        return support::web::evaluate(*(view ? view : web), script);
    }
    std::string run(const std::string& script, const std::shared_ptr<WebView>& view = nullptr) {
        return support::web::run(*(view ? view : web), script);
    }
    // An element's rectangle in window coordinates.
    Rect elementRect(const std::string& id) { return support::web::elementRect(*web, id); }
    // A finger's tap on the element, then what the page does about it.
    void tapElement(const std::string& id) {
        ASSERT_TRUE(window->tap(support::web::centreOf(*web, id))) << "nothing took the tap on " << id;
        settle();
    }

    // A page's dialog shown in the app while a wait goes on: answered by a tap on the button with
    // this title, and counted (none: the wait ends, as one that cannot succeed).
    std::string answerDialogs;
    // How many it answers at most: one shown beyond them is left.
    std::size_t dialogsAnswered = SIZE_MAX;
    std::vector<std::string> dialogsShown; // their texts, with a prompt's default text after a "|"

    // Whether a page's dialog shows that the test does not answer; one it answers is tapped.
    bool dialogLeft() {
        auto alerts = AlertView::visibleAlerts();
        if (alerts.empty()) return false;
        if (answerDialogs.empty() || dialogsShown.size() >= dialogsAnswered) return true;
        auto& alert = *alerts.back();
        auto field = alert.textFieldAtIndex(0);
        dialogsShown.push_back(alert.message() + (field ? "|" + field->text() : ""));
        if (!tapButton(alert, answerDialogs)) return true;
        return false;
    }
    // Taps the alert's button with that title as a finger would; false when it has none.
    bool tapButton(AlertView& alert, const std::string& title) {
        return support::tapAlertButton(*window, alert, title);
    }

    std::unique_ptr<support::DevServer> server;
    std::shared_ptr<WebView> web;
    std::vector<std::shared_ptr<WebView>> extra;
    std::map<WebView*, std::shared_ptr<RecordingDelegate>> delegates;
    std::vector<unsigned long> windowsAtStart;

  private:
    std::vector<unsigned long> m_shown; // since the test began
    std::chrono::steady_clock::time_point m_windowsLookedAt;
};

} // namespace webtest
