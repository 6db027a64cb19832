// The older screen base: requests with the state view or the HUD against the stand-in server,
// the retry repeating the kept request, the picture request, and the table screen whose header
// restarts the queue.
#include "BaseScreenFixture.h"

#include "core/KZQBaseTableViewController.h"
#include "core/KZQViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/KZQBgLoadingView.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace vuvar;
using platform::Json;
using vuvar::test::BaseScreenTest;
using vuvar::test::Outcome;

namespace {

// What the four blocks of one older request saw, in order.
struct Seen {
    // Block names in the order they ran. A test compares this with the order it expects.
    std::vector<std::string> order;
    // Holds the message from the most recent error block, so it can be checked after the request
    // ends.
    Message errorMsg;
    OldSuccessBlock success() {
        return [this](const Json&, const Message&) { order.push_back("success"); };
    }
    OldNodataBlock nodata() {
        return [this](const Json&) { order.push_back("nodata"); };
    }
    OldErrorBlock error() {
        return [this](const Message& msg) {
            order.push_back("error");
            errorMsg = msg;
        };
    }
    RequestNetErrorBlock net() {
        return [this](const platform::HttpError&) { order.push_back("net"); };
    }
};

const platform::Rect kFrame{0, 0, 375, 603};

class OlderBaseScreen : public BaseScreenTest {
  protected:
    // The screen on a navigation stack in the window.
    std::shared_ptr<KZQViewController> showOlder() {
        // The screen becomes the root of a new navigation controller, and the call to view()
        // forces its view to load before any request.
        auto screen = KZQViewController::create();
        navigation = platform::NavigationController::create(screen);
        window->setRootViewController(navigation);
        screen->view();
        return screen;
    }
    // Lets the older form's deferred outcomes and any fades run.
    void settle() { platform::RunLoop::main().advance(platform::Duration(0.5)); }
    // A null view counts as not attached.
    bool attached(const std::shared_ptr<platform::View>& v) const { return v && v->superview(); }
    std::size_t count(const std::string& method) const {
        std::size_t n = 0;
        for (const auto& r : server->server().requestLog())
            n += r.method == method;
        return n;
    }
    // Sets the reply for the next request of that method only.
    void rawNext(const std::string& method, const std::string& body) {
        server->server().hookNext(method, devserver::Hook::raw(200, "application/json", body));
    }

    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(OlderBaseScreen, TheRootViewTakesTheScreenBackground) {
    auto screen = showOlder();
    EXPECT_EQ(screen->view()->backgroundColor(), UIColorCommon::colorForBackgoundColor());
}

// For each case: the block order expected, the final state of the view (1 empty, 2 no network, −1
// removed), and an alert text when no error block is given.
TEST_F(OlderBaseScreen, EachOutcomeRunsItsBlockThenSetsTheStateView) {
    struct Case {
        const char* name;
        std::optional<devserver::Hook> hook;
        bool withErrorBlock;
        std::vector<std::string> order;
        int state; // -1: the state view is gone
        const char* alert;
    };
    const std::vector<Case> cases = {
        {"data",
         devserver::Hook::raw(200, "application/json", R"({"code":0,"data":{"a":1}})"),
         true,
         {"success"},
         -1,
         nullptr},
        {"empty data",
         devserver::Hook::raw(200, "application/json", R"({"code":0,"data":[]})"),
         true,
         {"success", "nodata"},
         1,
         nullptr},
        {"refusal with block", devserver::Hook::answer(5, "不行"), true, {"error"}, -1, nullptr},
        {"refusal without block", devserver::Hook::answer(5, "办不了"), false, {}, -1, "办不了"},
        {"server down", devserver::Hook::raw(500, "text/plain", "down"), true, {"net"}, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = showOlder();
        // Every case carries a hook, so dereferencing the optional is always valid here.
        server->server().hookNext("test.a", *c.hook);
        const auto sent = count("test.a");
        Seen seen;
        screen->requestWithType(RequestManager::GET, url("test.a"), Json::object(),
                                KZQViewController::loadingStateView, kFrame, seen.success(), seen.nodata(),
                                c.withErrorBlock ? seen.error() : OldErrorBlock{}, seen.net());
        // The state view is added at once, before any reply, in state 0 and with the frame passed
        // in.
        auto stateView = screen->loadingView();
        ASSERT_TRUE(stateView);
        EXPECT_TRUE(attached(stateView));
        EXPECT_EQ(stateView->loadingViewState(), 0);
        EXPECT_EQ(stateView->frame(), kFrame);
        // A refusal without a block has no block to watch: its alert tells that the reply came.
        ASSERT_TRUE(support::waitUntil(
            [&] {
                // The wait covers all three signs that the reply was handled: enough blocks ran,
                // the server logged the request, and any expected alert is on screen.
                return seen.order.size() >= c.order.size() && count("test.a") > sent &&
                       (!c.alert || shows(c.alert));
            },
            "the outcome of the request"));
        // Blocks can run before the state view is updated, so the checks below come only after the
        // loop has run a little longer.
        settle();
        EXPECT_EQ(seen.order, c.order);
        if (c.state < 0) {
            EXPECT_FALSE(attached(stateView));
        } else {
            EXPECT_TRUE(attached(stateView));
            EXPECT_EQ(stateView->loadingViewState(), c.state);
        }
        if (c.alert) {
            EXPECT_TRUE(shows(c.alert));
        }
        if (!c.withErrorBlock) {
            // A leftover alert would be matched by the next case's shows() check, so it is
            // dismissed here.
            for (const auto& alert : platform::AlertView::visibleAlerts())
                alert->dismissWithClickedButtonIndex(0, false);
        }
    }
}

// The first request fails and is kept. The second succeeds with loading type 0, so the state view
// stays at 2 from the first. A retry tap must resend test.a, not test.b.
TEST_F(OlderBaseScreen, RetryOnNoNetworkRepeatsTheFirstRequestSinceTheScreenAppeared) {
    auto screen = showOlder();
    Seen first, second;
    server->server().hookNext("test.a", devserver::Hook::raw(500, "text/plain", "down"));
    screen->requestWithType(RequestManager::GET, url("test.a"), Json::object(),
                            KZQViewController::loadingStateView, kFrame, first.success(), first.nodata(),
                            first.error(), first.net());
    ASSERT_TRUE(support::waitUntil([&] { return !first.order.empty(); }, "the first request's outcome"));
    rawNext("test.b", R"({"code":0,"data":{"b":1}})");
    screen->requestWithType(RequestManager::GET, url("test.b"), Json::object(), 0, kFrame, second.success(),
                            second.nodata(), second.error(), second.net());
    ASSERT_TRUE(support::waitUntil([&] { return !second.order.empty(); }, "the second request's outcome"));
    settle();
    ASSERT_EQ(screen->loadingView()->loadingViewState(), 2);

    rawNext("test.a", R"({"code":0,"data":{"a":1}})");
    ASSERT_TRUE(window->tapViewWithText("重试"));
    // The tap sets the view back to its loading state before the resent request gets a reply.
    EXPECT_EQ(screen->loadingView()->loadingViewState(), 0);
    ASSERT_TRUE(
        support::waitUntil([&] { return first.order.size() == 2; }, "the repeated first request's outcome"));
    settle();
    EXPECT_EQ(first.order, (std::vector<std::string>{"net", "success"}));
    // test.a went out twice (the original and the retry), while test.b went out only once.
    EXPECT_EQ(count("test.a"), 2u);
    EXPECT_EQ(count("test.b"), 1u);
    EXPECT_FALSE(attached(screen->loadingView()));

    // Once the screen has disappeared nothing is kept.
    screen->viewDidDisappear(false);
    // viewDidDisappear drops the kept request, so a later retry has nothing to repeat.
    EXPECT_FALSE(screen->requestBlock());
}

TEST_F(OlderBaseScreen, TheOneOffVariantIsNotKeptButHandlesStatesAlike) {
    auto screen = showOlder();
    server->server().hookNext("test.a", devserver::Hook::raw(500, "text/plain", "down"));
    Seen seen;
    // The shorter overload takes only success and error blocks, and its request is not kept for a
    // retry.
    screen->requestWithType(RequestManager::POST, url("test.a"), Json{{"x", 1}},
                            KZQViewController::loadingStateView, kFrame, seen.success(), seen.error());
    EXPECT_FALSE(screen->requestBlock());
    ASSERT_TRUE(support::waitUntil([&] { return count("test.a") == 1; }, "the request at the server"));
    ASSERT_TRUE(support::waitUntil([&] { return screen->loadingView()->loadingViewState() == 2; },
                                   "the no-network state"));
    EXPECT_EQ(server->server().requestLog().back().verb, "POST");
    // A server failure reaches neither the success nor the error block, so only the state view
    // shows it.
    EXPECT_TRUE(seen.order.empty());
}

TEST_F(OlderBaseScreen, TheHudTypeShowsNoStateViewWhateverTheOutcome) {
    const std::pair<const char*, std::optional<devserver::Hook>> cases[] = {
        {"empty data", devserver::Hook::raw(200, "application/json", R"({"code":0,"data":[]})")},
        {"server down", devserver::Hook::raw(500, "text/plain", "down")},
    };
    for (const auto& [name, hook] : cases) {
        SCOPED_TRACE(name);
        auto screen = showOlder();
        server->server().hookNext("test.a", *hook);
        Seen seen;
        screen->requestWithType(RequestManager::GET, url("test.a"), Json::object(),
                                KZQViewController::loadingHUD, kFrame, seen.success(), seen.nodata(),
                                seen.error(), seen.net());
        // With the HUD type, the HUD sits in the navigation controller's view, while a separate
        // view in the window covers the screen area below the bar: y 64, height 647 − 44 = 603.
        auto hud = screen->hud();
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->superview(), navigation->view());
        ASSERT_TRUE(screen->svpHubView());
        EXPECT_EQ(screen->svpHubView()->frame(), (platform::Rect{0, 64, 375, 647 - 44}));
        EXPECT_EQ(screen->svpHubView()->superview(), window);
        ASSERT_TRUE(support::waitUntil([&] { return !seen.order.empty(); }, "the request's outcome"));
        settle();
        // Whatever the outcome, the HUD, the state view and the covering view are all gone once
        // the loop settles.
        EXPECT_FALSE(screen->hud());
        EXPECT_FALSE(screen->loadingView());
        EXPECT_FALSE(screen->svpHubView());
        EXPECT_FALSE(hud->superview());
    }
}

// The block is cleared once it runs: the first dismissal runs it once, and a later show and
// dismiss do not run it again.
TEST_F(OlderBaseScreen, TheHudsDismissalRunsTheOneShotBlockOnce) {
    auto screen = showOlder();
    int runs = 0;
    screen->setSvShowSuccessBlock([&] { ++runs; });
    screen->showShortLoading();
    screen->showShortLoading(); // already showing: the same HUD
    auto hud = screen->hud();
    ASSERT_TRUE(hud);
    screen->dismissShortLoading();
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(screen->hud());
    screen->showShortLoading();
    screen->dismissShortLoading();
    settle();
    EXPECT_EQ(runs, 1);
}

TEST_F(OlderBaseScreen, BackPopsAndTakesTheLoadingAway) {
    auto root = KZQViewController::create();
    navigation = platform::NavigationController::create(root);
    window->setRootViewController(navigation);
    // Only the weak pointer outlives the block, so its expiry after the pop shows that nothing
    // else kept the pushed screen alive.
    std::weak_ptr<KZQViewController> weak;
    {
        auto screen = KZQViewController::create();
        weak = screen;
        navigation->pushViewController(screen, false);
        screen->showLoadingViewWithState(1);
        // Shown without a frame, the loading view takes the device's main view frame.
        EXPECT_EQ(screen->loadingView()->frame(), UIDeviceCommon::mainViewFrame());
        screen->showShortLoading();
        screen->backButtonAction();
        EXPECT_FALSE(attached(screen->loadingView()));
        EXPECT_FALSE(screen->svpHubView());
    }
    settle();
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_TRUE(weak.expired());
}

// A loopback peer that keeps the parts of each multipart POST it receives and answers with the
// status it is told.
class PartsPeer {
  public:
    // One multipart part as the server parsed it: field name, file name, content type and body.
    struct Part {
        std::string name, fileName, contentType, content;
    };
    PartsPeer() {
        // The handler runs on the server's thread and records the parts under the mutex.
        // requests() reads them from the test thread.
        server.Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            std::vector<Part> parts;
            for (const auto& [name, file] : req.files)
                parts.push_back({name, file.filename, file.content_type, file.content});
            received.push_back(std::move(parts));
            // The status is an atomic, so the test can change it between requests while the server
            // thread reads it.
            res.status = status;
            res.set_content(R"({"code":0})", "application/json");
        });
        // One request per connection, so stopping waits for no idle keep-alive connection.
        server.set_keep_alive_max_count(1);
        // Binding to any free port on loopback returns the port chosen, and url() builds from it.
        port = server.bind_to_any_port("127.0.0.1");
        // Binding happens before the thread starts, so the port is known and accepting before the
        // constructor returns.
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    // stop() makes listen_after_bind return, and the join then waits for the server thread to end.
    ~PartsPeer() {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/upload"; }
    // Returns a copy taken under the lock, so the caller can read it while new requests arrive.
    std::vector<std::vector<Part>> requests() {
        std::lock_guard lock(mutex);
        return received;
    }
    std::atomic<int> status{200};

  private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::vector<Part>> received;
};

TEST_F(OlderBaseScreen, APictureGoesAsAMultipartPartAndOnlyFailuresAreReported) {
    auto screen = showOlder();
    PartsPeer peer;
    Seen seen;
    // The explicit length of 10 keeps every byte of the literal, and the same length is used again
    // when the content is checked.
    screen->requestWithPicture(std::string("\x89PNG-bytes", 10), peer.url(), Json{{"houseId", 7}},
                               seen.success(), seen.error(), seen.net());
    ASSERT_TRUE(
        support::waitUntil([&] { return !peer.requests().empty(); }, "the picture request at the peer"));
    settle();
    auto parts = peer.requests().front();
    // Sorting by field name makes the two checks below independent of the order in which the parts
    // arrived.
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "houseId");
    EXPECT_EQ(parts[0].content, "7");
    EXPECT_EQ(parts[1].name, "picture");
    EXPECT_EQ(parts[1].fileName, "picture.png");
    EXPECT_EQ(parts[1].contentType, "image/png");
    EXPECT_EQ(parts[1].content, std::string("\x89PNG-bytes", 10));
    EXPECT_TRUE(seen.order.empty()) << "a success reports nothing";

    // A failure with a network-error block reports there; without one the timeout alert shows.
    peer.status = 500;
    screen->requestWithPicture(std::string("png"), peer.url(), Json::object(), seen.success(), seen.error(),
                               seen.net());
    ASSERT_TRUE(
        support::waitUntil([&] { return !seen.order.empty(); }, "the network error of the picture request"));
    EXPECT_EQ(seen.order, (std::vector<std::string>{"net"}));
    EXPECT_FALSE(shows("请求超时，请稍后再试"));
    screen->requestWithPicture(std::string("png"), peer.url(), Json::object(), {}, {}, {});
    ASSERT_TRUE(support::waitUntil([&] { return shows("请求超时，请稍后再试"); }, "the timeout alert"));
}

TEST_F(OlderBaseScreen, WithoutAPictureItIsAStateHandledPost) {
    auto screen = showOlder();
    rawNext("test.upload", R"({"code":0,"data":{"ok":1}})");
    Seen seen;
    // With no picture the call becomes an ordinary POST with state handling, and, unlike the
    // picture upload, its request is kept.
    screen->requestWithPicture(std::nullopt, url("test.upload"), Json{{"x", 1}}, seen.success(), seen.error(),
                               seen.net());
    EXPECT_TRUE(screen->requestBlock());
    ASSERT_TRUE(support::waitUntil([&] { return !seen.order.empty(); }, "the request's outcome"));
    EXPECT_EQ(seen.order, (std::vector<std::string>{"success"}));
    EXPECT_EQ(server->server().requestLog().back().verb, "POST");
    EXPECT_FALSE(screen->loadingView()); // loading type 0: nothing shown
}

// A table screen with one text row per item.
class ListScreen : public KZQBaseTableViewController {
  public:
    using KZQBaseTableViewController::KZQBaseTableViewController;
    // Built through platform::make, like the screens the show<>() helper creates.
    static std::shared_ptr<ListScreen> create() { return platform::make<ListScreen>(); }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override {
        auto cell = platform::TableViewCell::create();
        // The row index selects the item, and each item must be a JSON string.
        cell->textLabel()->setText(itemsArray()[std::size_t(path.row)].get<std::string>());
        return cell;
    }
};

TEST_F(OlderBaseScreen, TheTableFillsTheRootViewAndShowsTheItems) {
    auto screen = show<ListScreen>();
    auto table = screen->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->superview(), screen->view());
    EXPECT_EQ(table->frame(), screen->view()->bounds());
    EXPECT_EQ(table->separatorStyle(), platform::TableViewCellSeparatorStyle::none);
    EXPECT_TRUE(table->tableFooterView());
    EXPECT_TRUE(table->refreshHeader());
    screen->itemsArray() = Json::array({"一号", "二号"});
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_TRUE(shows("二号"));
    ASSERT_TRUE(window->tapViewWithText("一号"));
    // After the tap no row stays selected.
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

// The pull restarts the queue, which now holds test.b, added after the first run ended. The
// refresh alone must send it exactly once.
TEST_F(OlderBaseScreen, ThePullRestartsTheQueueWithTheLastFlag) {
    auto screen = show<ListScreen>();
    Outcome a, b;
    answer("test.a", 0, "", {{"n", 1}});
    screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
    screen->startFirstRequest(true);
    EXPECT_TRUE(screen->showLoadingView());
    ASSERT_TRUE(support::waitUntil([&] { return a.total() > 0; }, "the first request's reply"));
    platform::RunLoop::main().runUntilIdle();

    answer("test.b", 0, "", {{"n", 2}});
    screen->addGetRequestWithUrl(url("test.b"), nullptr, b.blocks());
    screen->tableView()->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(support::waitUntil([&] { return b.total() > 0; }, "the request started by the pull"));
    EXPECT_EQ(b.successes, 1);
    EXPECT_EQ(count("test.b"), 1u);
}

// Every start of the queue reaches the table screen's own start, not only a direct call: the
// two-argument start, the reload tap of the failure view and the next request after a reply.
TEST_F(OlderBaseScreen, TheTableScreenRemembersEveryStartOfTheQueue) {
    KZQRule::instanceSingleton().didSuccessLogin = true;
    auto screen = show<ListScreen>();
    Outcome a, b;
    // test.a is answered first with a refusal and then with success, so its reload after the tap
    // succeeds and the queue moves on to test.b.
    answer("test.a", 5, "办理失败");
    answer("test.a", 0);
    answer("test.b", 0);
    screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
    screen->addGetRequestWithUrl(url("test.b"), nullptr, b.blocks());

    screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);
    EXPECT_TRUE(screen->showLoadingView()) << "the two-argument start";
    ASSERT_TRUE(support::waitUntil([&] { return a.dataErrors > 0; }, "the refusal of the first request"));
    platform::RunLoop::main().runUntilIdle();

    // The flag is cleared so the check after the tap shows that the reload set it again.
    screen->setShowLoadingView(false);
    auto loading = std::dynamic_pointer_cast<KZQBgLoadingView>(screen->loadingDelegate());
    ASSERT_TRUE(loading && loading->onClickTouch());
    loading->onClickTouch()(); // the user taps the failure view
    EXPECT_TRUE(screen->showLoadingView()) << "the reload tap";

    ASSERT_TRUE(support::waitUntil([&] { return b.successes > 0; }, "the second request's reply"));
    EXPECT_FALSE(screen->showLoadingView()) << "the next request starts without the begin view";
    EXPECT_EQ(a.successes, 1);
}

} // namespace
