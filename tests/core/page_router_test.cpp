// The page-code router on a real navigation stack: a screen routes a function, a page code, a QR
// code or an advert, and the screen pushed on top (a stand-in registered for every target) or the
// URL opener's record says where it led.
#include "BaseScreenFixture.h"
#include "RoutedScreen.h"

#include "core/KZQPageRouter.h"
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "core/PageTargets.h"
#include "platform/foundation/LogCapture.h"
#include "platform/ui/NavigationController.h"

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// Where a call led: the screen pushed (none: empty target) and what the system browser was asked.
struct Opened {
    // Class name of the RoutedScreen pushed on top of the root; empty when the call pushed
    // nothing.
    std::string target;
    // The argument the registry handed the pushed screen; a null Json when nothing was pushed or
    // the screen got no argument.
    Json argument;
    // Every URL the Application was asked to open during the call, in the order asked.
    std::vector<std::string> browser;
    // Compares all three fields, so a call that both pushes a screen and opens the browser fails a
    // case that expects only one of the two.
    bool operator==(const Opened&) const = default;
};

// Lets gtest print an Opened in failure messages; an empty target is printed as "nothing".
std::ostream& operator<<(std::ostream& out, const Opened& o) {
    out << "{" << (o.target.empty() ? "nothing" : o.target) << " " << o.argument.dump() << " browser:";
    for (const auto& url : o.browser)
        out << " " << url;
    return out << "}";
}

// No push, a null argument and no browser request.
Opened nothing() {
    return {};
}
// The argument defaults to a null Json, so screen("X") also checks that the pushed screen got no
// argument.
Opened screen(const std::string& target, Json argument = Json()) {
    return {target, std::move(argument), {}};
}
// The expected push of the in-app web screen, whose argument is an object holding pageUrl and
// defaultTitle.
Opened webPage(const std::string& pageUrl, const std::string& defaultTitle) {
    return screen("KZQPlainWebViewController", Json{{"pageUrl", pageUrl}, {"defaultTitle", defaultTitle}});
}
// Nothing pushed and exactly one URL sent to the system browser.
Opened browser(const std::string& url) {
    return {"", Json(), {url}};
}

// Only the four fields the router reads are set; the defaults leave the others empty, so most
// cases need only a page code.
ConfFuncsModel function(std::string linkPageCode, std::string params = "", std::string h5Url = "",
                        std::string headline = "") {
    ConfFuncsModel model;
    model.linkPageCode = std::move(linkPageCode);
    model.params = std::move(params);
    model.h5Url = std::move(h5Url);
    model.headline = std::move(headline);
    return model;
}

// All three fields are given explicitly; an empty string stands for an absent link, parameter or
// command in the cases below.
QrCodeModel qrCode(std::string h5Url, std::string params, std::string command) {
    QrCodeModel model;
    model.h5Url = std::move(h5Url);
    model.params = std::move(params);
    model.command = std::move(command);
    return model;
}

// A std::nullopt leaves that field of the model unset, as in the "no type" case where linkType is
// absent.
AdInfoModel advert(std::optional<std::int64_t> linkType, std::optional<std::string> webLinkurl,
                   std::optional<std::string> linkPageCode = std::nullopt,
                   std::optional<std::string> params = std::nullopt) {
    AdInfoModel model;
    model.linkType = linkType;
    model.webLinkurl = std::move(webLinkurl);
    model.linkPageCode = std::move(linkPageCode);
    model.params = std::move(params);
    return model;
}

} // namespace

// Each test starts with the routing screen as the only screen on a navigation stack that is the
// window's root.
class PageRouter : public BaseScreenTest {
  protected:
    void SetUp() override {
        BaseScreenTest::SetUp();
        // Assigned again in every SetUp, so a test that empties the registry does not affect later
        // tests. Each registered target builds a RoutedScreen that records its target and
        // argument.
        PageTargets::shared() = routedScreenTargets();
        routing = KZQPlainViewController::create();
        // The router pushes onto the stack of the screen it is called on; without this controller
        // it pushes nothing (see AScreenOutsideANavigationStackRoutesNowhere).
        navigation = KZQPlainNavgationController::create(routing);
        window->setRootViewController(navigation);
    }
    void TearDown() override {
        // Both references are dropped before the base TearDown runs.
        routing.reset();
        navigation.reset();
        BaseScreenTest::TearDown();
    }

    // Routes from the root of the stack, lets the push finish, and takes the stack back to its root.
    Opened route(const std::function<void(KZQPageRouter&)>& call) {
        // Clears the URL record, so requestedURLs below holds only what this one call asked for.
        platform::Application::shared().reset();
        call(*routing);
        // The push is animated; advancing the main loop by one transition lets it finish before
        // the stack is read.
        platform::RunLoop::main().advance(platform::ViewController::transitionDuration);
        Opened opened;
        opened.browser = platform::Application::shared().requestedURLs();
        const auto& stack = navigation->viewControllers();
        // Size 1 means nothing was pushed; size 2 means one screen was pushed.
        EXPECT_LE(stack.size(), 2u) << "one call pushes one screen at most";
        if (stack.size() == 2) {
            // A screen that did not come from the registry fails this cast and leaves target
            // empty.
            auto pushed = std::dynamic_pointer_cast<RoutedScreen>(stack.back());
            EXPECT_TRUE(pushed) << "the pushed screen comes from the registry";
            if (pushed) {
                opened.target = pushed->target;
                opened.argument = pushed->argument;
            }
            // Popped without animation, so the next route in the same test starts again from the
            // root alone.
            navigation->popToRootViewControllerAnimated(false);
        }
        return opened;
    }
    Opened routeFunction(const ConfFuncsModel& model) {
        // The model is captured by reference; route runs the call before it returns.
        return route([&](KZQPageRouter& router) { router.pushByFuncsModel(model); });
    }

    std::shared_ptr<KZQPlainViewController> routing;
    std::shared_ptr<KZQPlainNavgationController> navigation;
};

TEST_F(PageRouter, PageCodeTable) {
    struct Case {
        const char* name;
        ConfFuncsModel model;
        Opened opened;
    };
    // The code is read from the second character on: leading blanks and a plus sign are accepted,
    // and reading stops at the first non-digit. For example, "x0011abc" gives 11 and "x   4" gives
    // 4, while negative codes, 0, codes past 11 and values too large to fit open nothing instead
    // of wrapping around.
    std::vector<Case> cases{
        {"no code", function(""), nothing()},
        {"too short", function("x4"), nothing()},
        {"four characters", function("0001"), nothing()},
        {"five characters", function("x0001"), screen("QRCodeViewController")},
        {"the first character is not read", function("40004"), screen("StewardReportViewController")},
        // A first character of several bytes is skipped whole.
        {"a Chinese first character", function("页0004"), screen("StewardReportViewController")},
        {"an accented first character", function("é0011", R"({"key1":"35"})"),
         screen("AdviceDetailController", 35)},
        {"an emoji first character",
         function("\U0001F600"
                  "0002"),
         screen("CommunityWindowViewController")},
        {"leading blanks", function("x   4"), screen("StewardReportViewController")},
        {"plus sign", function("x+004"), screen("StewardReportViewController")},
        {"minus sign", function("x-004"), nothing()},
        {"digits up to the first other character", function("x0011abc", R"({"key1":"35"})"),
         screen("AdviceDetailController", 35)},
        {"no digits", function("xABCD"), nothing()},
        {"zero", function("x0000"), nothing()},
        {"twelve", function("x0012"), nothing()},
        {"huge", function("x99999999999999999999"), nothing()},
        {"2^64 + 4 is not 4", function("x18446744073709551620"), nothing()},
        // A web link wins over a page code, titled by the headline.
        {"web link and page code", function("x0004", "", "http://www.vuvar.example/h5/a.html", "社区活动"),
         webPage("http://www.vuvar.example/h5/a.html", "社区活动")},
        // Codes 6, 7 and 11 take "key1": the value as the JSON gave it for 6, its integer value for
        // 7 and 11; nothing without one.
        {"6 with a number", function("x0006", R"({"key1":7})"), screen("RecruitVoteListViewController", 7)},
        {"6 with an object", function("x0006", R"({"key1":{"id":"r1"}})"),
         screen("RecruitVoteListViewController", Json{{"id", "r1"}})},
        {"11 with a fraction", function("x0011", R"({"key1":35.9})"), screen("AdviceDetailController", 35)},
        {"11 with text that is no number", function("x0011", R"({"key1":"abc"})"),
         screen("AdviceDetailController", 0)},
        {"11 with a number past int64", function("x0011", R"({"key1":18446744073709551615})"),
         screen("AdviceDetailController", INT64_MAX)},
        {"11 with true", function("x0011", R"({"key1":true})"), nothing()},
        {"11 with null", function("x0011", R"({"key1":null})"), nothing()},
        {"11 with an array", function("x0011", R"({"key1":[35]})"), nothing()},
        {"7 with 1e300", function("x0007", R"({"key1":1e300})"), nothing()},
        {"11 with key2 only", function("x0011", R"({"key2":"35"})"), nothing()},
        {"11 with key1 beside another member", function("x0011", R"({"a":1,"key1":"35"})"),
         screen("AdviceDetailController", 35)},
        {"11 with empty parameters", function("x0011", "{}"), nothing()},
        {"11 with parameters that do not parse", function("x0011", R"({"key1":"35")"), nothing()},
        {"11 with an array of parameters", function("x0011", R"(["35"])"), nothing()},
    };
    // Each code of the table, with and without "key1".
    const char* plainScreens[] = {"QRCodeViewController",
                                  "CommunityWindowViewController",
                                  "LiveTelecastViewController",
                                  "StewardReportViewController",
                                  "CommunityNoticeViewController",
                                  nullptr,
                                  nullptr,
                                  "CommonalityEnquiryListController",
                                  "CommunityStewardMainViewController",
                                  "AdviceMineMainController",
                                  nullptr};
    // Adds two rows for every code from 1 to 11. The page code is built to five characters: code 4
    // gives "P0004" and code 10 gives "P0010".
    for (int code = 1; code <= 11; ++code) {
        const std::string pageCode = (code < 10 ? "P000" : "P00") + std::to_string(code);
        // Index code - 1; a nullptr marks codes 6, 7 and 11, which open a screen only when "key1"
        // is present.
        const char* plain = plainScreens[code - 1];
        // Codes with a plain screen ignore "key1" and push with a null argument. Code 6 passes
        // "key1" unchanged (the text "35"), while codes 7 and 11 pass its integer value 35.
        Opened withKey = plain       ? screen(plain)
                         : code == 6 ? screen("RecruitVoteListViewController", "35")
                         : code == 7 ? screen("VisitServeHandleViewController", 35)
                                     : screen("AdviceDetailController", 35);
        // "key2" is included to show that only "key1" is read.
        cases.push_back({"with key1", function(pageCode, R"({"key1":"35","key2":"x"})"), withKey});
        cases.push_back({"without key1", function(pageCode), plain ? screen(plain) : nothing()});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.model.linkPageCode + " " + c.model.params);
        // A fresh route for each case, each starting from the root stack that route leaves behind.
        EXPECT_EQ(routeFunction(c.model), c.opened);
    }
}

// A page code given with a parameter string goes through the same table as a function model. Code
// 11 with empty parameters opens nothing, and code 6 keeps the text "r9" as its argument.
TEST_F(PageRouter, PageCodeWithParametersGoesThroughTheTable) {
    EXPECT_EQ(route([](KZQPageRouter& r) { r.pushByLinkPageCode("P0011", R"({"key1":"35"})"); }),
              screen("AdviceDetailController", 35));
    EXPECT_EQ(route([](KZQPageRouter& r) { r.pushByLinkPageCode("P0011", ""); }), nothing());
    EXPECT_EQ(route([](KZQPageRouter& r) { r.pushByLinkPageCode("P0006", R"({"key1":"r9"})"); }),
              screen("RecruitVoteListViewController", "r9"));
}

// The link used is "key1" when it holds non-empty text, otherwise h5Url. Command "T80001" sends
// that link to the system browser, a page-code command routes through the table, and anything else
// opens the link in the web screen with the title "vuvar".
TEST_F(PageRouter, QrCodes) {
    struct Case {
        const char* name;
        QrCodeModel model;
        Opened opened;
    };
    const Case cases[] = {
        // "key1" holds a link that takes the place of h5Url; "T80001" sends it to the system
        // browser as it is (an https link is not made "http://https://...").
        {"key1 link to the browser",
         qrCode("http://a.example/1", R"({"key1":"https://b.example/2"})", "T80001"),
         browser("https://b.example/2")},
        {"key1 link in the app", qrCode("http://a.example/1", R"({"key1":"https://b.example/2"})", "P0004"),
         webPage("https://b.example/2", "vuvar")},
        {"own link in the app", qrCode("http://a.example/1", "", ""), webPage("http://a.example/1", "vuvar")},
        {"key1 that is no link", qrCode("http://a.example/1", R"({"key1":35})", ""),
         webPage("http://a.example/1", "vuvar")},
        {"key1 that is empty text", qrCode("http://a.example/1", R"({"key1":""})", "T80001"),
         browser("http://a.example/1")},
        {"link without a scheme", qrCode("www.a.example/1", "", "T80001"), browser("http://www.a.example/1")},
        {"script link refused", qrCode("javascript:alert(1)", "", "T80001"), nothing()},
        {"page code", qrCode("", "", "P0004"), screen("StewardReportViewController")},
        {"page code with key1", qrCode("", R"({"key1":"12"})", "P0007"),
         screen("VisitServeHandleViewController", 12)},
        {"browser command without a link", qrCode("", "", "T80001"), nothing()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's own label is traced, because the same link appears in several cases.
        EXPECT_EQ(route([&](KZQPageRouter& r) { r.pushByQrCodeModel(c.model); }), c.opened);
    }
}

// linkType 1 opens webLinkurl in the web screen, which is pushed even with an empty link. Type 2
// follows the page code and ignores the link. With no type, the page code and its parameters are
// used.
TEST_F(PageRouter, Adverts) {
    struct Case {
        const char* name;
        AdInfoModel model;
        Opened opened;
    };
    const Case cases[] = {
        {"web link", advert(1, "http://a.example/ad"), webPage("http://a.example/ad", "vuvar")},
        {"web type without a link", advert(1, std::nullopt), webPage("", "vuvar")},
        {"page code", advert(2, "http://a.example/ad", "P0005"), screen("CommunityNoticeViewController")},
        {"no type", advert(std::nullopt, std::nullopt, "P0011", R"({"key1":"9"})"),
         screen("AdviceDetailController", 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(route([&](KZQPageRouter& r) { r.pushByAdInfoModel(c.model); }), c.opened);
    }
}

TEST_F(PageRouter, SystemBrowserTakesWebLinksOnly) {
    struct Case {
        const char* link;
        Opened opened;
    };
    const Case cases[] = {
        {"http://a.example/x", browser("http://a.example/x")},
        {"https://a.example/x", browser("https://a.example/x")},
        {"HTTPS://a.example/x", browser("HTTPS://a.example/x")},
        // No scheme: "http://" in front, even when "http://" shows up further on.
        {"www.a.example/x?back=http://b.example", browser("http://www.a.example/x?back=http://b.example")},
        {"a.example:8080/x", browser("http://a.example:8080/x")},
        {"ftp://a.example/x", nothing()},
        {"javascript:alert(1)", nothing()},
        {"file:///etc/passwd", nothing()},
        {"tel:10086", nothing()},
        {"", nothing()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(route([&](KZQPageRouter& r) { r.pushHttpSafariByLinkUrl(c.link); }), c.opened);
    }
}

// Gives the values of "key1", "key2" and so on as an array in key order. It returns nullopt when
// the parameters are empty or not JSON, and an empty array for JSON that is not an object. For
// example, {"key2":"b","key1":1} gives [1,"b"].
TEST_F(PageRouter, ParameterValuesComeInKeyOrder) {
    struct Case {
        const char* params;
        std::optional<Json> values;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"not json", std::nullopt},
        {"{}", Json::array()},
        {R"({"key2":"b","key1":1})", Json{1, "b"}},
        {R"({"key1":[1],"key2":{"k":"v"},"key3":null})", Json{Json{1}, Json{{"k", "v"}}, nullptr}},
        // A missing key keeps its place, so "key1" stays first.
        {R"({"key2":"b","other":1})", Json{nullptr, "b"}},
        {R"([1,2])", Json::array()},
        {"5", Json::array()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        // Only the parameters of the model are read; the page code is left empty.
        EXPECT_EQ(KZQPageRouter::dataArrayKeyWithModel(function("", c.params)), c.values);
    }
}

// With only the report screen registered, a code whose target is missing logs the code and the
// target's class name and pushes nothing.
TEST_F(PageRouter, UnregisteredTargetsLogThePageCodeAndOpenNothing) {
    // Empties the whole registry; the next test's SetUp fills it again.
    PageTargets::shared() = {};
    PageTargets::shared().stewardReport = routedScreenTargets().stewardReport;
    // Collects log text from here on, for the containsText checks below.
    platform::LogCapture log;

    EXPECT_EQ(routeFunction(function("P0004")), screen("StewardReportViewController"));
    EXPECT_EQ(routeFunction(function("P0005")), nothing());
    EXPECT_TRUE(log.containsText("page code P0005 leads to CommunityNoticeViewController"));
    // The target is looked up and logged before code 11's missing "key1" is considered.
    EXPECT_EQ(routeFunction(function("P0011")), nothing()) << "no parameters, yet the code is logged";
    EXPECT_TRUE(log.containsText("page code P0011 leads to AdviceDetailController"));
    // The web link takes precedence, so the missing web screen is logged even though code 4 itself
    // is registered.
    EXPECT_EQ(routeFunction(function("P0004", "", "http://a.example/")), nothing());
    EXPECT_TRUE(log.containsText("KZQPlainWebViewController"));
}

// The router needs the navigation stack of the screen it is called on; without one it does not
// even build the target.
TEST_F(PageRouter, AScreenOutsideANavigationStackRoutesNowhere) {
    int made = 0;
    // Counts how many times the factory runs; a count of 0 shows the target was never built.
    PageTargets::shared().stewardReport = [&made] {
        ++made;
        return KZQPlainViewController::create();
    };
    auto alone = KZQPlainViewController::create();
    window->setRootViewController(alone);
    alone->pushByFuncsModel(function("P0004"));
    // Runs any transition that might have started, so a late push would show up in the checks
    // below.
    platform::RunLoop::main().advance(platform::ViewController::transitionDuration);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(window->rootViewController(), alone);
}

// The push is animated, goes onto the routing screen's own navigation controller, and hides the
// bottom bar of the pushed screen.
TEST_F(PageRouter, TheRoutedScreenGoesOnTheRoutingScreensOwnStackAnimated) {
    routing->pushByFuncsModel(function("P0004"));
    // The new screen is already on the stack while its transition is still running.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(navigation->isTransitioning()) << "pushed animated";
    platform::RunLoop::main().advance(platform::ViewController::transitionDuration);
    auto pushed = std::dynamic_pointer_cast<RoutedScreen>(navigation->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
    // Once the test's own reference is gone, popping the screen must free it; the weak_ptr
    // expiring shows that no other owner remains.
    std::weak_ptr<RoutedScreen> gone = pushed;
    pushed.reset();
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(gone.expired()) << "the router keeps nothing of the screens it opens";
}

// Fields are read by their JSON names: "1" given as text becomes the integer 1, unknown members
// such as "other" are ignored, and an absent h5Url reads as empty.
TEST(QrCodeModelMapping, ReadsTheParseReplyByFieldNames) {
    const Json data = {{"command", "T80001"},  {"h5Url", "http://a.example/1"},
                       {"h5UrlAddToken", "1"}, {"params", R"({"key1":"x"})"},
                       {"addParams", "a=1"},   {"other", 5}};
    const auto model = platform::fromJson<QrCodeModel>(data);
    EXPECT_EQ(model.command, "T80001");
    EXPECT_EQ(model.h5Url, "http://a.example/1");
    EXPECT_EQ(model.h5UrlAddToken, 1);
    EXPECT_EQ(model.params, R"({"key1":"x"})");
    EXPECT_EQ(model.addParams, "a=1");
    EXPECT_EQ(platform::fromJson<QrCodeModel>(Json::object()).h5Url, "") << "an absent link is empty";
}
