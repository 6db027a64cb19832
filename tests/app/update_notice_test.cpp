// The update notice: the version comparison, how often each notice type comes back, and what
// the two buttons do.
#include "LaunchFixture.h"

#include "app/KZQOperateViewController.h"
#include "devserver/Hook.h"
#include "uikit/DateHelper.h"
#include "uikit/UIDeviceCommon.h"

#include <optional>
#include <vector>

using namespace vuvar;
using vuvar::test::LaunchTest;

namespace {

// The update-notice service method; the tests hook its answer and count its requests in the server
// log.
constexpr const char* kUpdateNoticeMethod = "base.appRdService.appRd";

// One notice entry; the default version "99.0" is newer than the app's version, so the version
// check passes, and location is the link the go button may open.
platform::Json notice(std::int64_t type, const std::string& location = "http://store.example/vuvar",
                      const std::string& version = "99.0") {
    return {{"phone", version},   {"title", "发现新版本"}, {"content", "修复了已知问题"},
            {"appName", "vuvar"}, {"location", location},  {"noticetype", type}};
}

std::string appVersion() {
    return UIDeviceCommon::CFBundleShortVersionString();
}

} // namespace

class UpdateNotice : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        launch();
    }
    // Starts the notice with the server answering `infos` and waits until it has been handled.
    void runNotice(const platform::Json& infos) {
        // hookNext replaces only the next answer for this method: code 0 with the given entries
        // under "infos".
        server->server().hookNext(kUpdateNoticeMethod, devserver::Hook::answer(0, "", {{"infos", infos}}));
        AppDelegate::startOperate();
        // Done when the notice controller is gone (the notice ended) or its queue is empty with no
        // request in flight (it is showing an alert or waiting).
        ASSERT_TRUE(support::waitUntil(
            [&] {
                auto op = delegate->operateController();
                return !op || (op->requestsArray().empty() && !op->isRequestRunning());
            },
            "the update-notice queue run empty"));
    }
    static std::shared_ptr<platform::AlertView> alert() {
        auto alerts = platform::AlertView::visibleAlerts();
        // The most recently shown alert, or null when none is visible.
        return alerts.empty() ? nullptr : alerts.back();
    }
    static std::vector<std::string> buttons(const platform::AlertView& alert) {
        std::vector<std::string> titles;
        for (int i = 0; i < alert.numberOfButtons(); ++i)
            titles.push_back(alert.buttonTitleAtIndex(i));
        return titles;
    }
    // A stamp for now minus whole days of 86400 seconds, e.g. daysAgo 1 gives yesterday's date;
    // code picks DateHelper's format, and 0 is the one the notice uses for today.
    std::string dayStamp(double daysAgo, int code = 0) const {
        return DateHelper::dateByTimestamp(
            std::to_string(static_cast<long long>(clock->now() - daysAgo * 86400)), code);
    }
    // The stored stamp of the last answer; nullopt when nothing was ever written.
    static std::optional<std::string> showTime() {
        return platform::UserDefaults::standard().stringForKey(KZQOperateViewController::kShowTimeKey);
    }
};

// newer says whether version a counts as newer than version b.
struct VersionCase {
    const char* a;
    const char* b;
    bool newer;
};

class VersionComparison : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionComparison, ComparesNumericParts) {
    EXPECT_EQ(KZQOperateViewController::isVr(GetParam().a, GetParam().b), GetParam().newer)
        << GetParam().a << " vs " << GetParam().b;
}

// Parts are compared as numbers, not text: "1.2.10" beats "1.2.9" and "2.0" loses to "10.0"; "1.2"
// and "1.2.0" are equal either way round, an extra nonzero part is newer, "1.x" is not newer than
// "1.0", and equal versions give false.
INSTANTIATE_TEST_SUITE_P(
    UpdateNotice, VersionComparison,
    ::testing::Values(VersionCase{"1.2.10", "1.2.9", true}, VersionCase{"1.3", "1.2.9", true},
                      VersionCase{"1.2", "1.2.0", false}, VersionCase{"1.2.0.1", "1.2", true},
                      VersionCase{"1.2.0", "1.2", false}, VersionCase{"2.0", "10.0", false},
                      VersionCase{"1.x", "1.0", false}, VersionCase{"1.0", "1.0", false}));

// How often each type comes back, by what "VshowTime" holds.
struct ShowCase {
    const char* name;
    std::int64_t type;
    // "today", "yesterday", "todayWithoutYear" (an older stamp), "none", or a literal stamp.
    const char* stamp;
    const char* stampVersion; // "=" for the app's own version
    bool shown;
};

class NoticeType : public UpdateNotice, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(NoticeType, ShowsOrSkipsByTypeAndLastAnswer) {
    const auto& c = GetParam();
    const std::string stampName = c.stamp;
    std::optional<std::string> stamp;
    // Turns the case's stamp name into a stored value; "none" leaves nullopt, so nothing is
    // written.
    if (stampName == "today")
        stamp = dayStamp(0);
    else if (stampName == "yesterday")
        stamp = dayStamp(1);
    else if (stampName == "todayWithoutYear")
        stamp = dayStamp(0, 3);
    else if (stampName != "none")
        stamp = stampName;
    // A stamp is a date followed by a version, e.g. today's date plus the app's own version, or
    // "12-06" with nothing after it.
    if (stamp) {
        *stamp += std::string(c.stampVersion) == "=" ? appVersion() : c.stampVersion;
        platform::UserDefaults::standard().setString(KZQOperateViewController::kShowTimeKey, stamp);
    }

    runNotice(notice(c.type));
    auto shown = alert();
    ASSERT_EQ(shown != nullptr, c.shown);
    if (!shown) {
        // Skipped: the notice is over.
        EXPECT_FALSE(delegate->operateController());
        return;
    }
    EXPECT_EQ(shown->title(), "发现新版本");
    EXPECT_EQ(shown->message(), "修复了已知问题");
    EXPECT_EQ(shown->tag(), 1001);
    // Type 4 offers only the go button; every other type adds a cancel button before it.
    const std::vector<std::string> expected =
        c.type == 4 ? std::vector<std::string>{"马上去"} : std::vector<std::string>{"取消", "马上去"};
    EXPECT_EQ(buttons(*shown), expected);
}

// Types 4 and 3 show even when answered today; type 2 skips only when answered today; type 1 skips
// for this version whatever the day, but shows when the answer was for an older version; types 0
// and 7 show when never answered or with a short stamp, and skip when answered.
INSTANTIATE_TEST_SUITE_P(
    UpdateNotice, NoticeType,
    ::testing::Values(ShowCase{"ForcedRightAfterAnAnswer", 4, "today", "=", true},
                      ShowCase{"EveryLaunchRightAfterAnAnswer", 3, "today", "=", true},
                      ShowCase{"DailyAnsweredToday", 2, "today", "=", false},
                      ShowCase{"DailyAnsweredYesterday", 2, "yesterday", "=", true},
                      ShowCase{"DailyOlderStampWithoutYear", 2, "todayWithoutYear", "=", true},
                      ShowCase{"PerVersionAnsweredForThisVersion", 1, "yesterday", "=", false},
                      ShowCase{"PerVersionOlderStampForThisVersion", 1, "todayWithoutYear", "=", false},
                      ShowCase{"PerVersionAnsweredForAnOlderVersion", 1, "today", "0.0.1", true},
                      ShowCase{"OtherTypeNeverAnswered", 0, "none", "", true},
                      ShowCase{"OtherTypeShortStamp", 7, "12-06", "", true},
                      ShowCase{"OtherTypeAnswered", 0, "yesterday", "=", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    std::int64_t type;
    const char* button;
    const char* location;
    bool opens;
};

class NoticeAnswer : public UpdateNotice, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(NoticeAnswer, OpensOnlyWebLinksAndRemembersTheAnswer) {
    const auto& c = GetParam();
    runNotice(notice(c.type, c.location));
    // Held weakly, so expired() can show that answering released the notice controller.
    std::weak_ptr<KZQOperateViewController> running = delegate->operateController();
    ASSERT_TRUE(alert());

    ASSERT_TRUE(window->tapViewWithText(c.button));
    // Every URL the app asked to open; only http and https links are expected here.
    const auto& opened = platform::Application::shared().openedURLs();
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.location} : std::vector<std::string>{});
    // Either button writes today's stamp followed by the app version, and today() uses the same
    // format as dayStamp(0).
    EXPECT_EQ(showTime(), KZQOperateViewController::today() + appVersion());
    EXPECT_EQ(KZQOperateViewController::today(), dayStamp(0));
    EXPECT_FALSE(alert());
    EXPECT_FALSE(delegate->operateController());
    EXPECT_TRUE(running.expired());
}

// http and https links open; an itms-apps link, an empty link, and the cancel button open nothing.
INSTANTIATE_TEST_SUITE_P(
    UpdateNotice, NoticeAnswer,
    ::testing::Values(AnswerCase{"GoOpensTheStore", 3, "马上去", "http://store.example/vuvar", true},
                      AnswerCase{"ForcedGoOpensTheStore", 4, "马上去", "https://store.example/vuvar", true},
                      AnswerCase{"CancelOpensNothing", 2, "取消", "http://store.example/vuvar", false},
                      AnswerCase{"OtherSchemeIsNotOpened", 3, "马上去", "itms-apps://store.example/vuvar",
                                 false},
                      AnswerCase{"EmptyLinkOpensNothing", 3, "马上去", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A notice whose version equals the app's version shows no alert and writes no stamp, and a second
// start sends no second request, so the count stays 1.
TEST_F(UpdateNotice, VersionNotNewerShowsAndWritesNothing) {
    runNotice(notice(3, "http://store.example", appVersion()));
    EXPECT_FALSE(alert());
    EXPECT_FALSE(showTime());
    // Nothing more happens in this run: a second start asks for nothing.
    AppDelegate::startOperate();
    EXPECT_EQ(requestsFor(kUpdateNoticeMethod), 1u);
}

// A reply with no entries ends the notice, and so does a data error (code 2001); together they
// make two requests and no alert.
TEST_F(UpdateNotice, ReplyWithoutVersionOrWithDataErrorEndsTheNotice) {
    runNotice(platform::Json::object());
    EXPECT_FALSE(delegate->operateController());

    server->server().hookNext(kUpdateNoticeMethod, devserver::Hook::answer(2001, "系统错误"));
    AppDelegate::startOperate();
    EXPECT_TRUE(
        support::waitUntil([&] { return !delegate->operateController(); }, "the update-notice screen gone"));
    EXPECT_EQ(requestsFor(kUpdateNoticeMethod), 2u);
    EXPECT_FALSE(alert());
}

// Two starts in a row send a single request while the first is running.
TEST_F(UpdateNotice, StartedTwiceWhileRunningSendsOneRequestWithTheAppsFacts) {
    AppDelegate::startOperate();
    AppDelegate::startOperate();
    ASSERT_TRUE(support::waitUntil(
        [&] {
            auto op = delegate->operateController();
            return op && op->requestsArray().empty() && !op->isRequestRunning();
        },
        "the update-notice queue run empty"));
    // Keeps only the notice requests from the full server log.
    auto log = server->server().requestLog();
    std::vector<devserver::LoggedRequest> notices;
    for (const auto& r : log)
        if (r.method == kUpdateNoticeMethod) notices.push_back(r);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].verb, "POST");
    ASSERT_TRUE(notices[0].fields.contains("params"));
    // params is a form field holding JSON text; it is parsed and compared as a whole against the
    // app version, the package name and "os" 1.
    EXPECT_EQ(platform::parseJson(notices[0].fields.at("params")).value(),
              (platform::Json{
                  {"ver", appVersion()}, {"packageName", UIDeviceCommon::CFBundleIDString()}, {"os", 1}}));
}
