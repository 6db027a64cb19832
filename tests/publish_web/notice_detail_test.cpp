// The management notice's detail in the real browser engine: the title fitted to its text, the
// date line, and the notice's HTML shown with its pictures but without its scripts, with no way
// out of the document, no bounce and no vertical scroll indicator.
#include "tests/web/WebPageFixture.h"

#include "platform/ui/LayoutConstraints.h"
#include "publish/CommunityNoticeDetailController.h"

#include <unicode/timezone.h>

#include <map>

using namespace vuvar;
using namespace vuvar::test;

namespace {

class NoticeDetail : public WebPageTest {
  protected:
    void SetUp() override {
        WebPageTest::SetUp();
        m_zone.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Shanghai"));
    }
    void TearDown() override {
        screen.reset();
        WebPageTest::TearDown();
        icu::TimeZone::adoptDefault(m_zone.release());
    }
    void openNotice(std::int64_t id) {
        screen = CommunityNoticeDetailController::create(id);
        navigation->pushViewController(screen, false);
        transition();
        ASSERT_TRUE(support::waitUntil([&] { return screen->model().has_value(); }, "the notice", kPatience));
        ASSERT_TRUE(settle());
        window->layoutIfNeeded();
    }

    std::shared_ptr<CommunityNoticeDetailController> screen;

  private:
    std::unique_ptr<icu::TimeZone> m_zone;
};

TEST_F(NoticeDetail, ShowsTheNoticeWithItsPicturesAndWithoutItsScripts) {
    openNotice(9101);
    EXPECT_EQ(screen->titleLabel()->text(), "关于春节期间物业服务安排的公告");
    // Created at 09:05 on 3 July in the device's time zone, viewed 12 times.
    EXPECT_EQ(screen->subDescLabel()->text(), "07-03 09:05 浏览数:12");
    auto& web = *screen->webView();
    const std::string text = run(web, "document.body.innerText");
    EXPECT_NE(text.find("祝大家新春快乐"), std::string::npos) << text;
    EXPECT_EQ(text.find("script ran"), std::string::npos) << text;
    EXPECT_EQ(run(web, "String(document.images[0].naturalWidth)"), "160");
    EXPECT_FALSE(web.isJavaScriptEnabled());
    // The notice's page neither bounces nor shows a vertical scroll indicator.
    EXPECT_FALSE(web.bounces());
    EXPECT_FALSE(web.showsVerticalScrollIndicator());
    EXPECT_EQ(run(web, "getComputedStyle(document.documentElement).overscrollBehaviorY"), "none");
    EXPECT_EQ(run(web, "String(window.innerWidth - document.documentElement.clientWidth)"), "0");
}

TEST_F(NoticeDetail, ALinkInTheNoticeLeadsNowhere) {
    openNotice(9101);
    auto& web = *screen->webView();
    PageHands::tap(*window, web, "away");
    EXPECT_EQ(web.currentURL(), "about:blank");
    EXPECT_NE(run(web, "document.body.innerText").find("祝大家新春快乐"), std::string::npos);
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(NoticeDetail, TheTitleGrowsWithItsTextUpToAHundredPoints) {
    struct Case {
        std::int64_t notice;
        const char* what;
    } cases[] = {{9101, "a one-line title"}, {9102, "a title of several lines"}, {9103, "no title"}};
    std::map<std::int64_t, double> heights;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openNotice(c.notice);
        const auto title = screen->titleLabel()->frame();
        heights[c.notice] = title.height;
        EXPECT_LE(title.height, 100);
        // The date line and the page follow the title down.
        EXPECT_EQ(screen->subDescLabel()->frame().y, title.y + title.height + 10);
        EXPECT_EQ(screen->webView()->frame().y, title.y + title.height + 10 + 10 + 15);
        navigation->popViewControllerAnimated(false);
        transition();
    }
    EXPECT_EQ(heights[9103], 18); // nothing to fit
    EXPECT_GT(heights[9101], 18);
    EXPECT_GT(heights[9102], heights[9101] * 2);
}

TEST_F(NoticeDetail, AnUnknownNoticeShowsTheServersMessage) {
    screen = CommunityNoticeDetailController::create(987654); // no notice has this id
    navigation->pushViewController(screen, false);
    transition();
    ASSERT_TRUE(support::waitUntil([&] { return window->findViewWithText("公告不存在") != nullptr; },
                                   "the failure view", kPatience));
    EXPECT_FALSE(screen->model());
    EXPECT_EQ(screen->titleLabel()->text(), "");
}

} // namespace
