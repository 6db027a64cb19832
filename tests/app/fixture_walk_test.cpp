// The stand-in server's data as a steward meets it: every function of the home page, the steward tab
// and the query tab, and every message, opened in the launched app, leads to a screen with content:
// no failure, no empty list, no tap that opens nothing.
#include "LaunchFixture.h"

#include "app/KZQTabBarController.h"
#include "core/KZQPageViewController.h"
#include "home/FrontPageViewController.h"
#include "home/ModuleFunctionsViewController.h"
#include "messages/MessageListViewController.h"
#include "messages/ReadSimpleMsgController.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/NavigationController.h"
#include "uikit/DataFailView.h"
#include "uikit/EmptView.h"
#include "uikit/NetProblemView.h"
#include "web/KZQPlainWebViewController.h"

#include <functional>
#include <string>
#include <vector>

using namespace vuvar;
using namespace vuvar::test;

namespace {

using Screen = std::shared_ptr<platform::ViewController>;

bool showing(const platform::View& view) {
    return !view.isHidden() && view.alpha() > 0 && view.window();
}

// What in the view's tree tells the steward that nothing came: a failure, no network, an empty list
// or an alert; empty when there is none.
std::string emptinessIn(const platform::View& view) {
    if (!showing(view)) return {};
    if (dynamic_cast<const NetProblemView*>(&view)) return "the no-network view";
    if (dynamic_cast<const DataFailView*>(&view)) return "the failure view";
    if (dynamic_cast<const EmptView*>(&view)) return "the empty view";
    if (dynamic_cast<const ZIZAlertView*>(&view)) return "an alert";
    for (const auto& child : view.subviews())
        if (auto found = emptinessIn(*child); !found.empty()) return found;
    return {};
}

// A paged list on screen in the screen's tree that holds no row; empty when there is none.
std::string emptyListIn(const Screen& screen) {
    if (auto list = std::dynamic_pointer_cast<KZQPageViewController>(screen);
        list && list->isViewLoaded() && showing(*list->view()) && list->listArray().empty())
        return "the empty list of " + list->className();
    for (const auto& child : screen->childViewControllers())
        if (auto found = emptyListIn(child); !found.empty()) return found;
    return {};
}

} // namespace

class FixtureWalk : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        signInByHand();
        tabs = rootAs<KZQTabBarController>();
        ASSERT_TRUE(tabs);
    }

    // Lets every request the screens started come back and be shown.
    void settleRequests() {
        for (int quiet = 0; quiet < 2;) {
            ASSERT_TRUE(support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; },
                                           "the screens' requests answered"));
            transition();
            quiet = platform::HttpClient::shared().inFlight() == 0 ? quiet + 1 : 0;
        }
    }

    // Pulls the list's next page, as its footer does, until one brings no row: every row the server
    // holds is listed once. (Asked from the first page each time, the second page's rows would be
    // listed again and again.)
    void loadEveryPage(KZQPageViewController& list, const std::function<std::size_t()>& rows) {
        for (std::size_t shown = 0; shown != rows();) {
            shown = rows();
            list.requestDataForNextPageWithSuccessBlock({}, {}, {});
            settleRequests();
        }
    }

    // Whether the page at the address is served.
    bool served(const std::string& url) {
        std::optional<long> status;
        platform::HttpRequest request;
        request.url = url;
        request.expectJson = false;
        platform::HttpClient::shared().send(
            request, [&](const platform::HttpResponse& reply) { status = reply.status; });
        EXPECT_TRUE(support::waitUntil([&] { return status.has_value(); }, "the page " + url));
        return status == 200;
    }

    // After a tap or a route on the stack whose top was `before`: the screen that opened has content.
    void expectContent(const std::shared_ptr<platform::NavigationController>& stack, const Screen& before,
                       const std::string& what, const std::string& h5Url) {
        SCOPED_TRACE(what);
        settleRequests();
        const Screen top = stack->topViewController();
        ASSERT_NE(top, before) << what << " opened nothing";
        EXPECT_EQ(emptinessIn(*window), "") << what;
        EXPECT_EQ(emptyListIn(top), "") << what;
        if (std::dynamic_pointer_cast<KZQPlainWebViewController>(top)) {
            EXPECT_TRUE(served(h5Url)) << what << ": " << h5Url;
        }
        if (auto detail = std::dynamic_pointer_cast<ReadSimpleMsgController>(top)) {
            EXPECT_NE(detail->contenTitle(), "无标题") << what;
            EXPECT_NE(detail->content(), "无内容") << what;
        }
        ZIZAlertView::reset();
        stack->popToViewController(before, false);
        transition();
    }

    // Every row of a tab's function list, tapped one after the other.
    void walkModule(int tab, const Screen& screen, const std::string& name) {
        tabs->setSelectedIndex(tab);
        transition();
        auto list = std::dynamic_pointer_cast<ModuleFunctionsViewController>(screen);
        ASSERT_TRUE(list) << name;
        settleRequests();
        loadEveryPage(*list, [&] { return list->listArray().size(); });
        ASSERT_FALSE(list->listArray().empty()) << name;
        auto stack = list->navigationController();
        for (std::size_t row = 0; row < list->listArray().size(); ++row) {
            const auto& function = list->listArray()[row];
            list->tableView_didSelectRowAtIndexPath(*list->dataTableView(), {0, static_cast<int>(row)});
            expectContent(stack, list, name + " \"" + function.value("funcName", "") + "\"",
                          function.value("h5Url", ""));
        }
    }

    std::shared_ptr<KZQTabBarController> tabs;
};

TEST_F(FixtureWalk, EveryHomePageFunctionOpensAScreenWithContent) {
    auto home = std::dynamic_pointer_cast<FrontPageViewController>(tabs->frontpageVC());
    ASSERT_TRUE(home);
    settleRequests();
    ASSERT_TRUE(home->frontpageModel() && home->frontpageModel()->func);
    const auto functions = home->frontpageModel()->func->infos;
    ASSERT_FALSE(functions.empty());
    auto stack = home->navigationController();
    for (const auto& function : functions) {
        home->pushByFuncsModel(function);
        expectContent(stack, home, "the home page's \"" + function.funcName + "\"", function.h5Url);
    }
}

TEST_F(FixtureWalk, EveryStewardTabFunctionOpensAScreenWithContent) {
    walkModule(1, tabs->stewardVC(), "the steward tab's");
}

TEST_F(FixtureWalk, EveryQueryTabFunctionOpensAScreenWithContent) {
    walkModule(2, tabs->findVC(), "the query tab's");
}

TEST_F(FixtureWalk, EveryMessageOpensAScreenWithContent) {
    auto home = std::dynamic_pointer_cast<FrontPageViewController>(tabs->frontpageVC());
    ASSERT_TRUE(home);
    settleRequests();
    ASSERT_TRUE(window->tapView(home->msgButton()));
    transition();
    auto list = std::dynamic_pointer_cast<MessageListViewController>(
        home->navigationController()->topViewController());
    ASSERT_TRUE(list);
    settleRequests();
    loadEveryPage(*list, [&] { return list->messageArray().size(); });
    ASSERT_FALSE(list->messageArray().empty());
    auto stack = list->navigationController();
    for (std::size_t row = 0; row < list->messageArray().size(); ++row) {
        const auto message = list->messageArray()[row];
        list->tableView_didSelectRowAtIndexPath(*list->messageTableView(), {0, static_cast<int>(row)});
        expectContent(stack, list, "the message \"" + (message.msg ? message.msg->msgTitle : "") + "\"",
                      message.cmd ? message.cmd->h5Url : "");
    }
}
