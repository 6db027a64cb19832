// The public-enquiry list and detail against the stand-in server: the cards, the replies page by
// page, the failure row that loads them again, and the steward's reply (kept in the bar until the
// server has taken it).
#include "tests/core/SignedInScreenFixture.h"

#include "platform/ui/RefreshFooter.h"
#include "posts/RunForVoteCommentCell.h"
#include "posts/TipsCell.h"
#include "requests/CommonalityEnquireKeeperCell.h"
#include "requests/CommonalityEnquiryDetailController.h"
#include "requests/CommonalityEnquiryListController.h"
#include "uikit/LocalizedText.h"
#include "uikit/UIImageCommon.h"

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// The server method names by which requests are hooked, counted and read back through waitFor,
// lastParams and count.
const char* kEnquiryList = "property.stewardComplaintAdvice.getData";
const char* kReplies = "property.complaintAdvice.findReplys";
const char* kSave = "property.complaintAdviceReply.saveData";

// detailsOpened counts every detail opened in the test, because each open makes one more replies
// request and the request counts never reset within a test.
class Enquiries : public SignedInScreenTest {
  protected:
    void openList() {
        list = CommonalityEnquiryListController::create();
        push(list);
        // The test server's list holds three enquiries, so a count of three means the first load
        // has arrived.
        ASSERT_TRUE(support::waitUntil([&] { return list->dataArr().size() == 3; }, "the three enquiries"));
    }
    // Opens the enquiry of the list's section and waits for its first page of replies.
    void openDetail(int section) {
        // Each enquiry is a section of its own, so row 0 of the section opens it.
        list->tableView_didSelectRowAtIndexPath(*list->dataTableView(), {section, 0});
        // Letting the push transition finish makes the detail the navigation stack's top
        // controller.
        settle();
        detail =
            std::dynamic_pointer_cast<CommonalityEnquiryDetailController>(navigation->topViewController());
        ASSERT_TRUE(detail);
        // The n-th detail opened waits for the n-th replies request, e.g. the second open in the
        // failure test waits for a count of 2.
        ASSERT_TRUE(waitFor(kReplies, static_cast<std::size_t>(++detailsOpened)));
    }
    std::shared_ptr<platform::TableViewCell> replyRow(int row) {
        // The replies are section 1 of the detail's table; asking the data source builds the row
        // whether or not it is on screen.
        return detail->tableView_cellForRowAtIndexPath(*detail->dataTableView(), {1, row});
    }
    std::string barText() { return detail->inputView()->messageTextView()->text(); }
    void typeReply(const std::string& text) {
        // The speak button focuses the bar, the text is typed through the window, and return sends
        // it.
        detail->onSpeakButtonClick();
        ASSERT_TRUE(window->typeText(text));
        ASSERT_TRUE(window->pressReturn());
    }

    std::shared_ptr<CommonalityEnquiryListController> list;
    std::shared_ptr<CommonalityEnquiryDetailController> detail;
    int detailsOpened = 0;
};

TEST_F(Enquiries, ListShowsEveryEnquiryInOnePageOfNineHundredNinetyNine) {
    openList();
    // pageSize is sent as a number but pageIndex as the string "1".
    EXPECT_EQ(lastParams(kEnquiryList)["pageSize"], 999);
    EXPECT_EQ(lastParams(kEnquiryList)["pageIndex"], "1");
    EXPECT_TRUE(shows("公告问询"));
    auto card = std::dynamic_pointer_cast<CommonalityEnquireListCell>(
        list->tableView_cellForRowAtIndexPath(*list->dataTableView(), {0, 0}));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->nameLabel()->text(), "张女士");
    EXPECT_EQ(card->statuslabel()->text(), "已回复");
    EXPECT_EQ(card->pictureView()->numberOfItemsInSection(0), 5);
    EXPECT_EQ(card->superVC(), list);
    // The swipe reveals one 95-point wastebasket, which does nothing.
    ASSERT_EQ(card->rightUtilityButtons().size(), 1u);
    EXPECT_EQ(card->utilityButtonWidth(), 95);
    // Three sections, one for each enquiry.
    EXPECT_EQ(list->numberOfSectionsInTableView(*list->dataTableView()), 3);
    // On screen, a finger swiping the first card to the left reveals it.
    auto shown = std::dynamic_pointer_cast<CommonalityEnquireListCell>(
        list->dataTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(shown);
    // The card's frame in window coordinates; the drag runs 160 points leftward, from 20 to 180
    // points inside its right edge, 40 points down.
    const platform::Rect r = shown->convertRectToView(shown->bounds(), nullptr);
    window->drag({r.x + r.width - 20, r.y + 40}, {r.x + r.width - 180, r.y + 40});
    settle();
    EXPECT_TRUE(shown->isShowingRightUtilityButtons());
}

TEST_F(Enquiries, ATapOpensTheSameEnquiryAndItsRepliesPageByPage) {
    openList();
    openDetail(0);
    // The detail holds the very model the list holds for the first enquiry.
    EXPECT_EQ(detail->model(), list->dataArr()[0]);
    // The accessToken is copied from the sent parameters, so only its presence is compared, while
    // the other three values are compared exactly.
    EXPECT_EQ(lastParams(kReplies), (Json{{"id", 7001},
                                          {"pageIndex", "1"},
                                          {"pageSize", 10},
                                          {"accessToken", lastParams(kReplies)["accessToken"]}}));
    // The first page is full at 10 replies, which leaves the load-more footer in use.
    ASSERT_EQ(detail->commentModelArr().size(), 10u);
    auto& table = *detail->dataTableView();
    EXPECT_EQ(detail->tableView_numberOfRowsInSection(table, 1), 10);
    // isSteward 1 and absent: the steward's row; 0 and 2: a plain comment.
    struct Row {
        int row;
        bool steward;
    } rows[] = {{0, true}, {1, false}, {2, false}, {3, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto cell = replyRow(r.row);
        EXPECT_EQ(std::dynamic_pointer_cast<CommonalityEnquireKeeperCell>(cell) != nullptr, r.steward);
        EXPECT_EQ(std::dynamic_pointer_cast<RunForVoteCommentCell>(cell) != nullptr, !r.steward);
    }
    auto plain = std::dynamic_pointer_cast<RunForVoteCommentCell>(replyRow(1));
    EXPECT_EQ(plain->nameLabel()->text(), "业主2");

    // Starting the footer's refresh asks for page 2, which brings two more replies for a total of
    // 12.
    detail->dataTableView()->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitFor(kReplies, 2));
    EXPECT_EQ(lastParams(kReplies)["pageIndex"], "2");
    EXPECT_EQ(detail->commentModelArr().size(), 12u);
    // A page of two hides the load-more footer.
    EXPECT_TRUE(detail->dataTableView()->refreshFooter()->isHidden());
}

TEST_F(Enquiries, AnEnquiryWithoutRepliesSaysSoInOneRow) {
    openList();
    openDetail(1);
    // The second enquiry has no replies, so section 1 shows the single tips row, 40 points high.
    EXPECT_EQ(detail->tableView_numberOfRowsInSection(*detail->dataTableView(), 1), 1);
    EXPECT_EQ(replyRow(0), detail->tipsCell());
    EXPECT_EQ(std::dynamic_pointer_cast<TipsCell>(replyRow(0))->tipsLabel()->text(), "暂无回复!");
    EXPECT_EQ(detail->tableView_heightForRowAtIndexPath(*detail->dataTableView(), {1, 0}), 40);
}

// Each case hooks only the next replies request, so the reload from the failure row gets the
// normal first page of 10.
TEST_F(Enquiries, AFailedLoadOfTheRepliesShowsARowThatLoadsThemAgain) {
    struct Case {
        const char* what;
        devserver::Hook hook;
    } cases[] = {
        {"a refusal", devserver::Hook::answer(1400, "参数错误")},
        {"a server failure", devserver::Hook::raw(502, "text/html", "bad gateway")},
    };
    openList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->server().hookNext(kReplies, c.hook);
        openDetail(0);
        EXPECT_TRUE(detail->commentsFailed());
        EXPECT_EQ(replyRow(0), detail->failureCell());
        EXPECT_EQ(std::dynamic_pointer_cast<TipsCell>(replyRow(0))->tipsLabel()->text(),
                  localizedText("enquiry_replies_failed"));
        // Requires the localized text to be non-empty, so the equality above cannot pass by
        // comparing two empty strings.
        EXPECT_NE(localizedText("enquiry_replies_failed"), "");

        detail->tableView_didSelectRowAtIndexPath(*detail->dataTableView(), {1, 0});
        ASSERT_TRUE(waitFor(kReplies, static_cast<std::size_t>(++detailsOpened)));
        EXPECT_FALSE(detail->commentsFailed());
        EXPECT_EQ(detail->commentModelArr().size(), 10u);
        // Going back to the list lets the next case open a fresh detail.
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(Enquiries, AReplyIsSentAsTypedAndShowsAfterTheReload) {
    openList();
    // The second enquiry, id 7002, has no replies, so after the send its only reply is the new
    // one.
    openDetail(1);
    typeReply("  一月开始 ");
    ASSERT_TRUE(waitFor(kSave, 1));
    const Json sent = lastParams(kSave);
    EXPECT_EQ(sent["pasteId"], 7002);
    // The content is sent untrimmed, with its spaces as typed, and isSteward is always 1 from this
    // screen.
    EXPECT_EQ(sent["content"], "  一月开始 ");
    EXPECT_EQ(sent["isSteward"], 1);
    // A successful save makes the detail reload its replies, which is the second replies request;
    // only then is the bar empty and the new reply in the list.
    ASSERT_TRUE(waitFor(kReplies, 2));
    EXPECT_EQ(barText(), "");
    EXPECT_TRUE(shows("回复成功"));
    ASSERT_EQ(detail->commentModelArr().size(), 1u);
    EXPECT_EQ(detail->commentModelArr()[0].content, "  一月开始 ");
    EXPECT_TRUE(std::dynamic_pointer_cast<CommonalityEnquireKeeperCell>(replyRow(0)));
}

// A head without a picture shows the placeholder of its row: the enquiry's card the default head,
// each reply row, the steward's as a resident's, the general picture placeholder.
TEST_F(Enquiries, AHeadWithoutAPictureShowsThePlaceholderOfItsRow) {
    openList();
    const Json noHead = "";
    // The next replies request is answered with two rows, a steward's and a resident's, both with
    // an empty portrait.
    server->server().hookNext(
        kReplies, devserver::Hook::answer(
                      0, "",
                      {{"infos",
                        {{{"id", 1}, {"replyer", "王管家"}, {"portrait", noHead}, {"isSteward", 1}},
                         {{"id", 2}, {"replyer", "业主2"}, {"portrait", noHead}, {"isSteward", 0}}}}}));
    openDetail(1); // the card's resident has no picture either
    // Laying out the window gives the head views their images before they are read.
    window->layoutIfNeeded();
    // The enquiry's card falls back to the default head, while both reply rows fall back to the
    // general placeholder.
    EXPECT_EQ(detail->contentCell()->headImageView()->image(), UIImageCommon::imageForDefaultHead());
    auto steward = std::dynamic_pointer_cast<CommonalityEnquireKeeperCell>(replyRow(0));
    auto resident = std::dynamic_pointer_cast<RunForVoteCommentCell>(replyRow(1));
    ASSERT_TRUE(steward && resident);
    EXPECT_EQ(steward->headImageView()->image(), UIImageCommon::imageForPlaceholder());
    EXPECT_EQ(resident->headImageView()->image(), UIImageCommon::imageForPlaceholder());
}

// The replied enquiry says 已回复 at once, on the detail's card and on the list's row, before any
// refresh; a refused reply changes nothing.
TEST_F(Enquiries, TheRepliedEnquiryTurnsToRepliedAtOnce) {
    openList();
    // The enquiry's row on screen.
    list->dataTableView()->scrollToRowAtIndexPath({1, 0}, platform::TableViewScrollPosition::top, false);
    window->layoutIfNeeded();
    auto row = [&] {
        return std::dynamic_pointer_cast<CommonalityEnquireListCell>(
            list->dataTableView()->cellForRowAtIndexPath({1, 0}));
    };
    ASSERT_TRUE(row());
    EXPECT_EQ(row()->statuslabel()->text(), "未回复");
    openDetail(1);
    EXPECT_EQ(detail->contentCell()->statuslabel()->text(), "未回复");
    // Only the first save is refused; the status must stay 未回复 after it.
    answer(kSave, 1400, "参数错误");
    typeReply("先不回复");
    ASSERT_TRUE(waitFor(kSave, 1));
    settle();
    EXPECT_EQ(detail->contentCell()->statuslabel()->text(), "未回复");

    // The list's request count is noted before the successful reply, so the list row's change can
    // be shown to come without a reload.
    const auto listRequests = count(kEnquiryList);
    typeReply("一月开始");
    ASSERT_TRUE(waitFor(kSave, 2));
    settle();
    EXPECT_EQ(detail->contentCell()->statuslabel()->text(), "已回复");
    navigation->popViewControllerAnimated(false);
    settle();
    window->layoutIfNeeded();
    ASSERT_TRUE(row());
    EXPECT_EQ(row()->statuslabel()->text(), "已回复");
    EXPECT_EQ(count(kEnquiryList), listRequests) << "without asking the server again";
}

TEST_F(Enquiries, AFailedReplyStaysInTheBar) {
    struct Case {
        const char* what;
        devserver::Hook hook;
        const char* alert;
    } cases[] = {
        {"a refusal", devserver::Hook::answer(1400, "内容不合规"), "内容不合规"},
        {"a server failure", devserver::Hook::raw(502, "text/html", "bad gateway"), "网络错误"},
    };
    openList();
    openDetail(1);
    std::size_t sends = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server->server().hookNext(kSave, c.hook);
        // The first case types the reply; in the second the text is still in the bar, so it is
        // sent again as it stands.
        if (barText().empty())
            typeReply("请尽快");
        else
            detail->didSendTextAction(*detail->inputView()->messageTextView());
        ASSERT_TRUE(waitFor(kSave, ++sends));
        // A refusal shows the server's message, while a server failure shows 网络错误.
        ASSERT_TRUE(support::waitUntil([&] { return shows(c.alert); }, std::string("the alert ") + c.alert));
        EXPECT_EQ(barText(), "请尽快");
        // A failed save never reloads the replies, so only the first page's request is counted.
        EXPECT_EQ(count(kReplies), 1u);
        // The alert is dismissed before the next send.
        letAlertGo();
    }
    // Sent again as it stands, it goes through and leaves the bar.
    detail->didSendTextAction(*detail->inputView()->messageTextView());
    // With no hook left, the save succeeds and the replies reload, which clears the bar.
    ASSERT_TRUE(waitFor(kReplies, 2));
    EXPECT_EQ(barText(), "");
    EXPECT_EQ(detail->commentModelArr().size(), 1u);
}

TEST_F(Enquiries, TheDetailGoesAwayWhenClosed) {
    openList();
    openDetail(0);
    std::weak_ptr<CommonalityEnquiryDetailController> weak = detail;
    // The test drops its own pointer first, so the weak pointer can only expire if nothing else
    // keeps the controller after the pop.
    detail.reset();
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(weak.expired());
}

} // namespace
