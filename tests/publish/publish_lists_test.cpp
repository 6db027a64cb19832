// The four lists of published posts against the stand-in server: the current community's first
// page, refresh, the next page, the empty view, what a row shows and opens, the window card's
// reuse and arrangement, the live room's heights, and a publication heading the refreshed list.
#include "PublishFixture.h"

#include "core/CompanyAddress.h"
#include "core/KZQRule.h"
#include "core/PageTargets.h"
#include "media/TopicPictureCell.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/RefreshHeader.h"
#include "publish/CommunityNoticeListCell.h"
#include "publish/CommunityNoticeViewController.h"
#include "publish/CommunityWindowListCell.h"
#include "publish/CommunityWindowViewController.h"
#include "publish/LiveTelecastListCell.h"
#include "publish/LiveTelecastViewController.h"
#include "publish/RecruiteVoteListCell.h"
#include "publish/StewardReportAddViewController.h"
#include "publish/StewardReportListCell.h"
#include "publish/StewardReportViewController.h"
#include "tests/support/BigPicture.h"
#include "tests/support/LongText.h"
#include "uikit/UIImageCommon.h"

#include <unicode/timezone.h>

#include <algorithm>
#include <set>
#include <string>

using namespace vuvar;
using platform::Json;
using vuvar::test::PublishTest;

namespace {

// A web page the row opened: its address as given.
class OpenedPage : public platform::ViewController {
  public:
    explicit OpenedPage(platform::CreateKey key, std::string url)
        : ViewController(key), url(std::move(url)) {}
    std::string url;
};

} // namespace

class PublishLists : public PublishTest {
  protected:
    void SetUp() override {
        PublishTest::SetUp();
        m_plainWebView = PageTargets::shared().plainWebView;
        PageTargets::shared().plainWebView = [](const std::string& url, const std::string&) {
            return platform::make<OpenedPage>(url);
        };
        KZQRule::setCommunityId(3001);
        m_zone.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Shanghai"));
    }
    void TearDown() override {
        icu::TimeZone::adoptDefault(m_zone.release());
        PageTargets::shared().plainWebView = m_plainWebView;
        PublishTest::TearDown();
    }
    template <typename List> std::shared_ptr<List> open() {
        auto list = List::create();
        navigation->pushViewController(list, false);
        loaded(*list);
        return list;
    }
    // Waits until the list's requests have come back and their rows are in.
    void loaded(PublishListViewController& list) {
        EXPECT_TRUE(support::waitUntil([&] {
            return platform::HttpClient::shared().inFlight() == 0 && !list.isRequestRunning();
        })) << "the list's page";
        settle();
    }
    template <typename Cell> std::shared_ptr<Cell> cellAt(PublishListViewController& list, int section) {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(list.dataTableView()->cellForRowAtIndexPath({section, 0}));
    }
    std::vector<std::int64_t> ids(const PublishListViewController& list) const {
        std::vector<std::int64_t> out;
        for (const auto& row : list.listArray())
            out.push_back(row.value("id", std::int64_t{0}));
        return out;
    }

  private:
    std::function<PageTargets::Screen(const std::string&, const std::string&)> m_plainWebView;
    std::unique_ptr<icu::TimeZone> m_zone;
};

TEST_F(PublishLists, EachListPagesTheCurrentCommunitysPosts) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<PublishListViewController>()> make;
        const char* title;
        std::size_t firstPage;
        std::size_t secondPage;
        platform::Color ground; // the table's
    };
    const auto grey = platform::Color::fromRGB255(247, 247, 247);
    const Case cases[] = {
        {"reports", [] { return StewardReportViewController::create(); }, "管家报告", 10, 2, grey},
        {"notices", [] { return CommunityNoticeViewController::create(); }, "管理公示", 10, 1, grey},
        {"window", [] { return CommunityWindowViewController::create(); }, "家园视窗", 3, 0, grey},
        {"live room", [] { return LiveTelecastViewController::create(); }, "直播室", 3, 0,
         platform::Color::clear()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = c.make();
        navigation->pushViewController(list, false);
        loaded(*list);
        EXPECT_TRUE(shows(c.title));
        EXPECT_EQ(list->dataTableView()->backgroundColor(), c.ground);
        ASSERT_EQ(list->listArray().size(), c.firstPage);
        EXPECT_EQ(list->dataTableView()->numberOfSections(), static_cast<int>(c.firstPage))
            << "one post a section";
        EXPECT_EQ(list->didHideRefresh(), c.firstPage < 10) << "load-more only after a full page";
        if (c.firstPage == 10) {
            list->requestDataForNextPageWithCompletionBlock({});
            loaded(*list);
            EXPECT_EQ(list->listArray().size(), c.firstPage + c.secondPage);
            EXPECT_TRUE(list->didHideRefresh());
        }
        list->requestDataForUpdatePageWithCompletionBlock({});
        loaded(*list);
        EXPECT_EQ(list->listArray().size(), c.firstPage) << "a refresh starts again at page 1";
        navigation->popViewControllerAnimated(false);
    }
    const auto queries = sent("property.steward.reportService.query");
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries[0]["communityId"], 3001);
    EXPECT_EQ(queries[0]["pageIndex"], "1");
    EXPECT_EQ(queries[0]["pageSize"], 10);
    EXPECT_EQ(queries[1]["pageIndex"], "2");
}

// A refresh makes the rows again: the pictures memory keeps show in the very frame the rows are
// made in, never the placeholder for a frame.
TEST_F(PublishLists, ARefreshShowsThePicturesKeptInMemoryInTheFrameItsRowsAreMade) {
    auto list = open<StewardReportViewController>();
    auto table = list->dataTableView();
    const auto placeholder = UIImageCommon::imageForPlaceholder();
    // The pictures of the rows that have one, as the next frame draws them: laid out first, as a
    // frame is.
    auto pictures = [&] {
        window->layoutIfNeeded();
        std::vector<std::shared_ptr<platform::Image>> shown;
        for (const auto& cell : table->visibleCells())
            if (auto row = std::dynamic_pointer_cast<StewardReportListCell>(cell);
                row && !row->model().imgThumbUrl.empty())
                shown.push_back(row->reportImageView()->image());
        return shown;
    };
    auto allArrived = [&](const std::vector<std::shared_ptr<platform::Image>>& shown) {
        return shown.size() >= 3 && std::ranges::none_of(shown, [&](const auto& picture) {
                   return !picture || picture == placeholder;
               });
    };
    ASSERT_TRUE(support::waitUntil([&] { return allArrived(pictures()); }, "the rows' pictures"));

    table->refreshHeader()->beginRefreshing();
    // The reply's rows go in on one turn of the loop, which takes the old rows away; the next frame
    // makes the new ones. Nothing else runs between.
    std::vector<std::shared_ptr<platform::Image>> firstFrame;
    ASSERT_TRUE(support::waitUntil(
        [&] {
            if (!table->visibleCells().empty()) return false;
            firstFrame = pictures();
            return true;
        },
        "the refreshed rows"));
    EXPECT_TRUE(allArrived(firstFrame)) << "no placeholder in the first frame of the new rows";
    loaded(*list);
}

// A table gives a new row its post before it lays the row out: the row's picture waits for that
// layout and is decoded for its place in the row, not for the whole screen.
TEST_F(PublishLists, ARowsPictureIsDecodedForItsPlaceInTheRow) {
    support::BigPicture big;
    struct Case {
        const char* name; // also the query of its address, so that no other row's picture is in memory for it
        double height;
        platform::Size picture;
        std::function<std::pair<std::shared_ptr<platform::TableViewCell>,
                                std::shared_ptr<platform::ImageView>>(const std::string& url)>
            fill;
    };
    const Case cases[] = {
        {"report",
         90,
         {85, 70},
         [](const std::string& url) {
             auto cell = StewardReportListCell::create();
             StewardReportListItemModel report;
             report.imgThumbUrl = url;
             cell->setModel(report);
             return std::pair{std::static_pointer_cast<platform::TableViewCell>(cell),
                              cell->reportImageView()};
         }},
        {"sign-up",
         50,
         {45, 45},
         [](const std::string& url) {
             auto cell = RecruiteVoteListCell::create();
             cell->setModel(
                 platform::fromJson<RecruitVoteModel>(Json{{"attachList", {{{"attachKey", url}}}}}));
             return std::pair{std::static_pointer_cast<platform::TableViewCell>(cell), cell->attachment()};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [cell, picture] = c.fill(big.url() + "?" + c.name);
        cell->setFrame({0, 0, 375, c.height});
        cell->layoutIfNeeded();
        EXPECT_EQ(picture->bounds().size(), c.picture);
        EXPECT_TRUE(support::BigPicture::decodedForTheView(*picture, UIImageCommon::imageForPlaceholder()));
    }
}

TEST_F(PublishLists, AnEmptyFirstPageShowsTheEmptyView) {
    KZQRule::setCommunityId(3003);
    auto reports = open<StewardReportViewController>();
    EXPECT_TRUE(reports->listArray().empty());
    EXPECT_EQ(reports->dataTableView()->numberOfSections(), 0);
    EXPECT_TRUE(shows("这里什么也没有"));
    auto window = open<CommunityWindowViewController>();
    EXPECT_TRUE(shows("这里什么也没有"));
}

TEST_F(PublishLists, AReportRowShowsItsStateAndOpensItsPage) {
    auto list = open<StewardReportViewController>();
    // Rows 0 and 1 await approval ("0", none), 2 has no view count, 3 no page, 4 the leap day.
    struct Case {
        int section;
        bool awaiting;
        const char* views;
    };
    const Case cases[] = {
        {0, true, "浏览数:36"}, {1, true, "浏览数:33"}, {2, false, "浏览数:0"}, {5, false, "浏览数:21"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        list->dataTableView()->scrollToRowAtIndexPath({c.section, 0}, platform::TableViewScrollPosition::top,
                                                      false);
        auto cell = cellAt<StewardReportListCell>(*list, c.section);
        ASSERT_TRUE(cell);
        EXPECT_EQ(!cell->auditLabel()->isHidden(), c.awaiting);
        EXPECT_EQ(cell->readNumLabel()->text(), c.views);
    }
    list->dataTableView()->scrollToRowAtIndexPath({4, 0}, platform::TableViewScrollPosition::top, false);
    auto leap = cellAt<StewardReportListCell>(*list, 4);
    ASSERT_TRUE(leap);
    EXPECT_EQ(leap->subDescLabel()->text(), "客服管家 2016-02-29");

    // A reused row that showed an approved report shows "待审核" for one that awaits approval.
    auto cell = StewardReportListCell::create();
    cell->setModel(list->modelAt(2));
    EXPECT_TRUE(cell->auditLabel()->isHidden());
    cell->setModel(list->modelAt(0));
    EXPECT_FALSE(cell->auditLabel()->isHidden());

    // A row without a page only deselects; one with a page opens it as the server gave it.
    list->tableView_didSelectRowAtIndexPath(*list->dataTableView(), {3, 0});
    settle();
    EXPECT_EQ(navigation->topViewController(), list);
    list->tableView_didSelectRowAtIndexPath(*list->dataTableView(), {0, 0});
    settle();
    auto page = std::dynamic_pointer_cast<OpenedPage>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, "http://" + server->host() + "/h5/report.html?id=12");
    EXPECT_NE(addressWithAccessToken(page->url).find("accessToken="), std::string::npos)
        << "the company's page gets the steward's token when it loads";
}

TEST_F(PublishLists, ANoticeRowShowsItsDateAndCountAndOpensItsPage) {
    auto list = open<CommunityNoticeViewController>();
    auto first = cellAt<CommunityNoticeListCell>(*list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->readNumLabel()->text(), "浏览数:0") << "no count";
    EXPECT_EQ(first->titleLabel()->text(), "管理公示第11号");
    auto leap = cellAt<CommunityNoticeListCell>(*list, 2);
    ASSERT_TRUE(leap);
    EXPECT_EQ(leap->timeLabel()->text(), "02-29");
    list->tableView_didSelectRowAtIndexPath(*list->dataTableView(), {1, 0});
    settle();
    EXPECT_EQ(navigation->topViewController(), list) << "no page";
    list->tableView_didSelectRowAtIndexPath(*list->dataTableView(), {0, 0});
    settle();
    auto page = std::dynamic_pointer_cast<OpenedPage>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url, "http://" + server->host() + "/h5/notice.html?id=11");
}

TEST_F(PublishLists, WindowCardsAlternateAndAReusedCardShowsOnlyItsOwnPictures) {
    auto list = open<CommunityWindowViewController>();
    auto first = cellAt<CommunityWindowListCell>(*list, 0);
    auto second = cellAt<CommunityWindowListCell>(*list, 1);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->leftStyle());
    EXPECT_FALSE(second->leftStyle());
    EXPECT_EQ(first->imageNumButton()->currentTitle(), " 5");
    EXPECT_EQ(first->mainImageViewButton()->frame().x, 0);
    EXPECT_EQ(second->mainImageViewButton()->frame().x, 0) << "its one picture fills the card";
    EXPECT_EQ(first->timeLabel()->text(), "2025-12-06 12:46");

    // One card filled with five pictures, then with one: the other places and the count follow.
    auto card = CommunityWindowListCell::create();
    card->setFrame({0, 0, 375, CommunityWindowListCell::kHeight});
    card->layoutIfNeeded();
    card->setRightStyleModel(list->modelAt(0));
    ASSERT_TRUE(support::waitUntil([&] {
        return card->sub2ImageViewButton()->backgroundImageView()->image() != nullptr;
    })) << "the third picture";
    const auto third = card->sub2ImageViewButton()->backgroundImageView()->image();
    EXPECT_GT(card->mainImageViewButton()->frame().x, 0) << "the big picture on the right";
    card->setLeftStyleModel(list->modelAt(1));
    settle();
    EXPECT_EQ(card->imageNumButton()->currentTitle(), " 1");
    EXPECT_TRUE(card->leftStyle());
    EXPECT_EQ(card->mainImageViewButton()->frame().x, 0);
    EXPECT_EQ(card->sub1ImageViewButton()->backgroundImageView()->image(), nullptr);
    EXPECT_EQ(card->sub2ImageViewButton()->backgroundImageView()->image(), nullptr)
        << "not the earlier post's third picture " << third.get();
    EXPECT_EQ(card->mainImageViewButton()->frame(), card->picturesContainer()->bounds()) << "the whole card";
    EXPECT_TRUE(card->sub1ImageViewButton()->isHidden());
    EXPECT_TRUE(card->sub2ImageViewButton()->isHidden());
    CommunityWindowListItemModel none;
    card->setRightStyleModel(none);
    settle();
    EXPECT_EQ(card->imageNumButton()->currentTitle(), " 0");
    EXPECT_FALSE(card->leftStyle());
    EXPECT_EQ(card->mainImageViewButton()->backgroundImageView()->image(), nullptr);

    // The small lower picture opens the browser at the third of all five; a place beyond the
    // post's pictures opens nothing.
    list->onImageButtonClick(*first->sub2ImageViewButton());
    settle();
    auto browser = std::dynamic_pointer_cast<platform::PhotoBrowser>(
        window->rootViewController()->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 2);
    EXPECT_EQ(browser->photos().size(), 5u);
    EXPECT_EQ(browser->style(), platform::PhotoBrowserStyle::zoom);
    browser->dismissViewControllerAnimated(false, {});
    settle();
    auto single = cellAt<CommunityWindowListCell>(*list, 1);
    list->onImageButtonClick(*single->sub1ImageViewButton());
    settle();
    EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

TEST_F(PublishLists, LiveRowsGrowWithTheirTextAndPictures) {
    auto list = open<LiveTelecastViewController>();
    for (int section : {0, 1}) {
        const auto model = list->modelAt(section);
        const double text = LiveTelecastListCell::getContentLabelHeight(model.content);
        EXPECT_EQ(LiveTelecastListCell::getCellHeight(model),
                  text + (model.newsImgKeyUrls.empty() ? 85 : 165));
    }
    EXPECT_GT(LiveTelecastListCell::getContentLabelHeight(list->modelAt(0).content),
              LiveTelecastListCell::getContentLabelHeight(list->modelAt(1).content))
        << "a long text wraps";
    auto first = cellAt<LiveTelecastListCell>(*list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nameLabel()->text(), "王管家");
    EXPECT_EQ(first->pictureView()->numberOfItemsInSection(0), 6);
    first->collectionView_didSelectItemAtIndexPath(*first->pictureView(), platform::IndexPath::forItem(2, 0));
    settle();
    auto browser = std::dynamic_pointer_cast<platform::PhotoBrowser>(navigation->topViewController());
    ASSERT_TRUE(browser) << "pushed";
    EXPECT_EQ(browser->currentIndex(), 2);
    ASSERT_EQ(browser->photos().size(), 6u);
    // Each photo names its own thumbnail in the strip while that one is on screen, none otherwise;
    // the browser goes back into the current photo's.
    auto strip = first->pictureView();
    int onScreen = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto item = std::dynamic_pointer_cast<TopicPictureCell>(
            strip->cellForItemAtIndexPath(platform::IndexPath::forItem(i, 0)));
        EXPECT_EQ(browser->photos()[std::size_t(i)].sourceView.lock(), item ? item->pictures() : nullptr);
        onScreen += item ? 1 : 0;
    }
    EXPECT_GE(onScreen, 3);
    EXPECT_LT(onScreen, 6) << "the strip is wider than the screen";
    auto third = std::dynamic_pointer_cast<TopicPictureCell>(
        strip->cellForItemAtIndexPath(platform::IndexPath::forItem(2, 0)));
    ASSERT_TRUE(third);
    EXPECT_EQ(browser->sourceView(), third->pictures());
}

// The server writes a piece of news's time in seconds (10 digits) or in milliseconds (13 digits).
TEST_F(PublishLists, TheLiveRoomsTimesAreSecondsOrMillisecondsByTheirLength) {
    const auto now = static_cast<std::int64_t>(platform::RunLoop::main().clock().now());
    server->server().hookNext(
        "property.steward.liveroomNewsService.query",
        devserver::Hook::answer(
            0, "",
            {{"infos",
              Json::array(
                  {{{"title", "王管家"}, {"content", "秒"}, {"createTime", now - 120}},
                   {{"title", "王管家"}, {"content", "毫秒"}, {"createTime", (now - 7200) * 1000}}})}}));
    auto list = open<LiveTelecastViewController>();
    ASSERT_EQ(list->listArray().size(), 2u);
    auto seconds = cellAt<LiveTelecastListCell>(*list, 0);
    auto milliseconds = cellAt<LiveTelecastListCell>(*list, 1);
    ASSERT_TRUE(seconds && milliseconds);
    EXPECT_EQ(seconds->timeLabel()->text(), "2分钟前");
    EXPECT_EQ(milliseconds->timeLabel()->text(), "2小时前");
}

TEST_F(PublishLists, APublicationHeadsTheListReloadedWithoutALoadingView) {
    auto list = open<StewardReportViewController>();
    ASSERT_TRUE(window->tapView(list->editButton()));
    settle();
    auto form = std::dynamic_pointer_cast<StewardReportAddViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    form->onMultiCommunitySelect({CommunityModel{3001, "绿城桂花园", "桂花园"}});
    form->titleField()->setText("新报告");
    form->contentTextView()->setText("内容");
    form->picsCell()->cameraAlbum_image_hash(*CameraAlbumHelper::instanceSingleton(),
                                             support::markedPicture(30, 30), storedPicture(1));
    form->onCommandButtonClick();
    const auto before = sent("property.steward.reportService.query").size();
    ASSERT_TRUE(support::waitUntil([&] {
        return !list->listArray().empty() && list->listArray()[0]["title"] == "新报告";
    })) << "the new report at the top";
    settle();
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_EQ(sent("property.steward.reportService.query").size(), before + 1) << "page 1 once more";
    EXPECT_FALSE(shows("这里什么也没有"));
    EXPECT_EQ(ids(*list).size(), 10u);

    // A list that has gone by then asks for nothing.
    letTipGo();
    ASSERT_TRUE(window->tapView(list->editButton()));
    settle();
    form = std::dynamic_pointer_cast<StewardReportAddViewController>(navigation->topViewController());
    ASSERT_TRUE(form);
    const auto block = form->onSendSuccessBlock();
    navigation->popToRootViewControllerAnimated(false);
    form.reset();
    std::weak_ptr<StewardReportViewController> weak = list;
    list.reset();
    settle();
    ASSERT_TRUE(weak.expired());
    const auto queries = sent("property.steward.reportService.query").size();
    block();
    settle();
    EXPECT_EQ(sent("property.steward.reportService.query").size(), queries);
}

// A report as long as its content holds is published from the form and heads the list whole: a
// Chinese character is nine bytes of the form, escaped, so 8,000 of them make about 72 KB of it and
// a content at its 64 KiB bound about 192 KB.
TEST_F(PublishLists, AReportAsLongAsItsContentHoldsIsPublishedAndListed) {
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"8,000 characters", support::repeatedText("停", 8'000)},
        {"as many as the content holds", support::repeatedText("停", platform::kPasteLimit / 3)},
    };
    auto list = open<StewardReportViewController>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.content.size(), platform::kPasteLimit);
        ASSERT_TRUE(window->tapView(list->editButton()));
        settle();
        auto form =
            std::dynamic_pointer_cast<StewardReportAddViewController>(navigation->topViewController());
        ASSERT_TRUE(form);
        form->onMultiCommunitySelect({CommunityModel{3001, "绿城桂花园", "桂花园"}});
        form->titleField()->setText(c.what);
        form->contentTextView()->setText(c.content);
        form->picsCell()->cameraAlbum_image_hash(*CameraAlbumHelper::instanceSingleton(),
                                                 support::markedPicture(30, 30), storedPicture(1));
        window->layoutIfNeeded();
        ASSERT_TRUE(window->tapView(form->commandButton()));
        // Until the list shows the report or the form says it could not send it.
        ASSERT_TRUE(support::waitUntil([&] {
            return shows("网络错误") ||
                   (!list->listArray().empty() && list->listArray()[0]["title"] == c.what);
        })) << "the reply to the publication";
        ASSERT_FALSE(shows("网络错误"));
        settle();
        EXPECT_EQ(navigation->topViewController(), list);
        EXPECT_TRUE(list->listArray()[0]["content"] == c.content) << "the whole text listed";
        letTipGo();
    }
}

// Every kind of fault a reply can have, on a list's first page: never a crash and no rows; a
// transfer or envelope fault shows the failure view that loads again when tapped, while a success
// envelope whose data holds no list shows the empty view.
TEST_F(PublishLists, EveryReplyFaultOfTheFirstPageEndsOnTheFailureOrEmptyView) {
    const std::set<std::string> emptyList = {"data of the wrong type", "data missing"};
    for (const auto& fault : support::replyFaults()) {
        SCOPED_TRACE(fault.name);
        auto undo = fault.install(*server, "property.steward.reportService.query");
        auto reports = open<StewardReportViewController>();
        undo();
        EXPECT_TRUE(reports->listArray().empty());
        struct Pop {
            std::shared_ptr<KZQPlainNavgationController> stack;
            ~Pop() { stack->popToRootViewControllerAnimated(false); }
        } pop{navigation};
        if (emptyList.count(fault.name)) {
            EXPECT_TRUE(shows("这里什么也没有"));
        } else {
            ASSERT_TRUE(shows("哎呀～网络出问题啦，点击重试"));
            // The failure view loads the page again (the screen keeps the address it was made with,
            // so after a refused connection it asks the same closed port).
            if (std::string(fault.name) == "refused connection") continue;
            ASSERT_TRUE(window->tapViewWithText("哎呀～网络出问题啦，点击重试"));
            loaded(*reports);
            EXPECT_FALSE(reports->listArray().empty());
        }
    }
}
