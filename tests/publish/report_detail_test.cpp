// The steward report detail against the stand-in server: the likers, the report and its comments
// in order, liking and unliking (a failed like puts the button back), commenting (a failed comment
// stays in the bar), and the rows' heights.
#include "tests/core/SignedInScreenFixture.h"

#include "platform/ui/RefreshFooter.h"
#include "posts/RunForVoteCommentCell.h"
#include "posts/TipsCell.h"
#include "publish/StewardReportDetailController.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIDeviceCommon.h"

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// The server method names the screen calls; requests are counted, inspected and hooked by these
// exact strings, so a renamed method on the screen's side fails every test here.
const char* kLikes = "property.steward.reportService.queryLike";
const char* kLoad = "property.steward.reportService.loadReport";
const char* kComments = "property.steward.reportService.queryComment";
const char* kDoLike = "property.steward.reportService.doLike";
const char* kDoComment = "property.steward.reportService.doComment";

class ReportDetail : public SignedInScreenTest {
  protected:
    // Waits for the first comment query, which the first test shows is the last of the three
    // loading requests, so all three loads have been sent before a test looks at the cells.
    void open(std::int64_t reportID) {
        screen = StewardReportDetailController::create(reportID);
        push(screen);
        ASSERT_TRUE(waitFor(kComments, 1));
    }
    // Asks the screen's data source directly, with the screen's own table, for the same row or
    // height the table itself would request.
    std::shared_ptr<platform::TableViewCell> row(int section, int row) {
        return screen->tableView_cellForRowAtIndexPath(*screen->dataTableView(), {section, row});
    }
    double height(int section, int row) {
        return screen->tableView_heightForRowAtIndexPath(*screen->dataTableView(), {section, row});
    }
    std::string barText() { return screen->inputView()->messageTextView()->text(); }
    bool liked() { return screen->likeCell()->likeButton()->isSelected(); }
    // A finger on the like button, where the table shows it.
    [[nodiscard]] bool tapLike() {
        window->layoutIfNeeded();
        return window->tapView(screen->likeCell()->likeButton());
    }

    std::shared_ptr<StewardReportDetailController> screen;
};

TEST_F(ReportDetail, LoadsTheLikersThenTheReportThenItsComments) {
    open(9001);
    // Only the three loading methods are kept, so other requests in the log cannot disturb the
    // order check.
    std::vector<std::string> order;
    for (const auto& m : methods())
        if (m == kLikes || m == kLoad || m == kComments) order.push_back(m);
    EXPECT_EQ(order, (std::vector<std::string>{kLikes, kLoad, kComments}));
    // The likers come in one request of up to 9999. The page index goes as a string and the report
    // id as a number, and the JSON comparison fails if either type changes.
    EXPECT_EQ(lastParams(kLikes)["pageSize"], 9999);
    EXPECT_EQ(lastParams(kComments)["pageIndex"], "1");
    EXPECT_EQ(lastParams(kComments)["reportId"], 9001);

    EXPECT_EQ(screen->titleCell()->nameLabel()->text(), "客服管家");
    EXPECT_EQ(screen->titleCell()->readNumLabel()->text(), "浏览128");
    // Only the length is checked, not the time itself; 16 characters is the length of a yyyy-MM-dd
    // HH:mm text.
    EXPECT_EQ(screen->titleCell()->timeLabel()->text().size(), 16u);
    EXPECT_EQ(screen->contentCell()->titleLabel()->text(), "十二月园区巡查报告");
    EXPECT_EQ(screen->contentCell()->model().pictures.size(), 5u);
    EXPECT_FALSE(screen->contentCell()->pictureView()->isHidden());
    EXPECT_EQ(screen->likeCell()->likeNumLabel()->text(), "2");
    EXPECT_EQ(screen->likeCell()->likeHeadViews().size(), 2u);
    EXPECT_FALSE(liked());

    // Title, content; like row, caption, ten comments.
    auto& table = *screen->dataTableView();
    EXPECT_EQ(screen->tableView_numberOfRowsInSection(table, 0), 2);
    // Section 1 is the like row, a caption, then ten comments, so 12 rows; the first comment is
    // therefore row 2.
    EXPECT_EQ(screen->tableView_numberOfRowsInSection(table, 1), 12);
    EXPECT_EQ(height(0, 0), 57);
    EXPECT_EQ(height(1, 0), 60);
    EXPECT_EQ(height(1, 1), 30);
    auto comment = std::dynamic_pointer_cast<RunForVoteCommentCell>(row(1, 2));
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->nameLabel()->text(), "业主1");

    // Pulling the footer asks for page 2; the list grows from 10 to 12, so the second page brings
    // two comments.
    screen->dataTableView()->refreshFooter()->beginRefreshing();
    ASSERT_TRUE(waitFor(kComments, 2));
    EXPECT_EQ(lastParams(kComments)["pageIndex"], "2");
    EXPECT_EQ(screen->commentModelArr().size(), 12u);
}

TEST_F(ReportDetail, AReportWithoutPicturesOrCommentsAndTwelveLikers) {
    open(9002);
    EXPECT_TRUE(screen->contentCell()->pictureView()->isHidden());
    // With no pictures, the content height is the text measured in the 14-point system font at the
    // device width less 20, plus 66.
    const double text =
        NSStringCommon::getHeightWithFont("冬季绿化养护工作已经开始。", platform::Font::system(14),
                                          {UIDeviceCommon::deviceWidth() - 20, 99999});
    EXPECT_DOUBLE_EQ(height(0, 1), text + 66);
    // Without comments, the section still has three rows: a tips row takes the comments' place.
    EXPECT_EQ(screen->tableView_numberOfRowsInSection(*screen->dataTableView(), 1), 3);
    auto tips = std::dynamic_pointer_cast<TipsCell>(row(1, 2));
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->tipsLabel()->text(), "暂无报告评论!");
    EXPECT_EQ(height(1, 2), 40);
    EXPECT_TRUE(liked());
    const auto& heads = screen->likeCell()->likeHeadViews();
    ASSERT_EQ(heads.size(), 12u);
    // The heads sit 38 points apart from a center x of 25, so the twelfth is at 25 + 11 × 38 =
    // 443. The container clips, so heads past its edge are cut off.
    EXPECT_EQ(heads[0]->center().x, 25);
    EXPECT_EQ(heads[11]->center().x, 25 + 11 * 38);
    EXPECT_TRUE(screen->likeCell()->likePicContainerView()->clipsToBounds());
}

TEST_F(ReportDetail, ALikeTheServerDoesNotTakePutsTheButtonBack) {
    struct Case {
        const char* what;
        std::optional<devserver::Hook> hook;
        const char* alert; // none for a success
        bool likedAfter;
        const char* countAfter;
    } cases[] = {
        {"a refusal", devserver::Hook::answer(1400, "点赞失败"), "点赞失败", false, "2"},
        {"a server failure", devserver::Hook::raw(502, "text/html", "bad gateway"), "网络错误", false, "2"},
        {"a success", std::nullopt, nullptr, true, "3"},
    };
    open(9001);
    std::size_t likes = 0, reloads = 1;
    // The success case must come last. Each failure leaves the button unselected, so every tap in
    // the loop is a like; after the success the next tap would take the like back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hook) server->server().hookNext(kDoLike, *c.hook);
        ASSERT_TRUE(tapLike());
        // The button turns selected before the answer arrives; a failure turns it back.
        EXPECT_TRUE(liked()); // at once, before the server answers
        ASSERT_TRUE(waitFor(kDoLike, ++likes));
        EXPECT_EQ(lastParams(kDoLike)["likeType"], 1);
        if (c.alert) {
            EXPECT_TRUE(shows(c.alert));
        } else {
            // After a success the likers are fetched again, and the count reads 3.
            ASSERT_TRUE(waitFor(kLikes, ++reloads));
        }
        EXPECT_EQ(liked(), c.likedAfter);
        EXPECT_EQ(count(kLikes), reloads);
        EXPECT_EQ(screen->likeCell()->likeNumLabel()->text(), c.countAfter);
        // Dismisses the alert before the next tap.
        letAlertGo();
    }
    // Tapped again: the like is taken back.
    ASSERT_TRUE(tapLike());
    ASSERT_TRUE(waitFor(kDoLike, ++likes));
    EXPECT_EQ(lastParams(kDoLike)["likeType"], 2);
    ASSERT_TRUE(waitFor(kLikes, ++reloads));
    EXPECT_FALSE(liked());
    EXPECT_EQ(screen->likeCell()->likeNumLabel()->text(), "2");
}

TEST_F(ReportDetail, ALikeListReloadWithoutAListKeepsTheHeads) {
    open(9001);
    ASSERT_EQ(screen->likeCell()->likeHeadViews().size(), 2u);
    // The liker reload after the like answers success with an empty object and no list. The cell
    // keeps its two heads and its count of 2 instead of clearing them.
    server->server().hookNext(kLikes, devserver::Hook::answer(0, "", Json::object()));
    ASSERT_TRUE(tapLike());
    ASSERT_TRUE(waitFor(kDoLike, 1));
    ASSERT_TRUE(waitFor(kLikes, 2));
    EXPECT_TRUE(liked());
    EXPECT_EQ(screen->likeCell()->likeNumLabel()->text(), "2");
    EXPECT_EQ(screen->likeCell()->likeHeadViews().size(), 2u);
}

TEST_F(ReportDetail, ACommentTheServerRefusesStaysInTheBar) {
    open(9002);
    server->server().hookNext(kDoComment, devserver::Hook::answer(1400, "评论过于频繁"));
    screen->onSpeakButtonClick();
    EXPECT_EQ(screen->inputView()->messageTextView()->placeHolder(), "评论");
    ASSERT_TRUE(window->typeText(" 好 "));
    ASSERT_TRUE(window->pressReturn());
    ASSERT_TRUE(waitFor(kDoComment, 1));
    // The comment is sent as typed, with its spaces at both ends kept.
    EXPECT_EQ(lastParams(kDoComment)["commentContent"], " 好 ");
    EXPECT_TRUE(shows("评论过于频繁"));
    EXPECT_EQ(barText(), " 好 ");
    // A refused comment does not reload the comments, so the count stays at the one from open().
    EXPECT_EQ(count(kComments), 1u);
    letAlertGo();

    // Sends the bar's text again without a hook. It succeeds: the comments reload, the bar
    // empties, and the new comment takes the tips row's place, so the section still has three
    // rows.
    screen->didSendTextAction(*screen->inputView()->messageTextView());
    ASSERT_TRUE(waitFor(kComments, 2));
    EXPECT_EQ(barText(), "");
    EXPECT_TRUE(shows("评论成功"));
    ASSERT_EQ(screen->commentModelArr().size(), 1u);
    EXPECT_EQ(screen->commentModelArr()[0].commentContent, " 好 ");
    EXPECT_EQ(screen->tableView_numberOfRowsInSection(*screen->dataTableView(), 1), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<RunForVoteCommentCell>(row(1, 2)));
}

TEST_F(ReportDetail, ContentHeightCountsAtMostThreeRowsOfPictures) {
    // One picture row is a quarter of the device width less 50, plus a 10-point gap. Rows are
    // ceil(n/4), capped at 3, and the last gap is dropped. For 5 pictures that is 2 rows, a height
    // of 66 + 2 × step − 10.
    const double step = (UIDeviceCommon::deviceWidth() - 50) / 4 + 10;
    struct Case {
        std::size_t pictures;
        double rows;
    } cases[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {9, 3}, {12, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        StewardReportDetailContentModel model;
        model.content = "";
        model.pictures.resize(c.pictures);
        const double pictures = c.rows > 0 ? c.rows * step - 10 : 0;
        EXPECT_DOUBLE_EQ(StewardReportContentCell::getHeightFromModel(model), 66 + pictures);
        auto cell = StewardReportContentCell::create();
        cell->setModel(model);
        EXPECT_EQ(cell->pictureView()->isHidden(), c.pictures == 0);
        if (c.pictures > 0) {
            // The cell's own picture size gives the same rows × (size + 10) − 10.
            EXPECT_EQ(cell->pictureView()->frame().height, c.rows * (cell->pictureSize() + 10) - 10);
            // The cell shows an item for every picture, 12 of them for 12 pictures, even though
            // only three rows' height is counted.
            EXPECT_EQ(cell->pictureView()->numberOfItemsInSection(0), static_cast<int>(c.pictures));
        }
    }
}

// Records every like state the cell reports, in order.
class CountingDelegate : public StewardReportLikeCellDelegate {
  public:
    void onLikeChangeIsLike(bool isLike) override { calls.push_back(isLike); }
    std::vector<bool> calls;
};

TEST_F(ReportDetail, OnlyTapsReachTheLikeRowsDelegate) {
    auto cell = StewardReportLikeCell::create();
    auto delegate = std::make_shared<CountingDelegate>();
    cell->setDelegate(delegate);
    // setLike changes the state without telling the delegate. Each click flips it and reports the
    // new state: starting from true, the reports are false, then true.
    cell->setLike(true);
    EXPECT_TRUE(delegate->calls.empty());
    cell->onLikeButtonClick();
    cell->onLikeButtonClick();
    EXPECT_EQ(delegate->calls, (std::vector<bool>{false, true}));

    cell->setLikeList(std::vector<StewardReportLikeModel>(3));
    EXPECT_EQ(cell->likeNumLabel()->text(), "3");
    // An empty list removes every head view from the container and sets the count to "0".
    cell->setLikeList({});
    EXPECT_TRUE(cell->likeHeadViews().empty());
    EXPECT_TRUE(cell->likePicContainerView()->subviews().empty());
    EXPECT_EQ(cell->likeNumLabel()->text(), "0");
}

TEST_F(ReportDetail, TheScreenGoesAwayWhenClosed) {
    open(9001);
    std::weak_ptr<StewardReportDetailController> weak = screen;
    // The fixture's own reference is dropped before the pop. After settling, the expired weak
    // pointer shows that nothing else keeps the screen alive.
    screen.reset();
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(weak.expired());
}

} // namespace
