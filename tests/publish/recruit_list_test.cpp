// The recruitment sign-up list against the stand-in server: ten to a page, the recruitment sent as
// the function gave it, the first attachment's picture, the empty view, rows that open nothing.
#include "tests/core/SignedInScreenFixture.h"

#include "platform/ui/RefreshFooter.h"
#include "publish/RecruitVoteListViewController.h"
#include "publish/RecruiteVoteListCell.h"
#include "uikit/UIViewCommon.h"

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// The sign-up list request; each screen opened makes one.
const char* kSignUps = "property.steward.recruitmentService.findSignUpByRid";

class RecruitList : public SignedInScreenTest {
  protected:
    // lists counts every sign-up request made so far in the test, so each opening waits for one
    // more than before.
    void open(Json recruitID) {
        screen = RecruitVoteListViewController::create(std::move(recruitID));
        push(screen);
        ASSERT_TRUE(waitFor(kSignUps, ++lists));
    }
    std::shared_ptr<RecruiteVoteListCell> row(int index) {
        // Asks the screen's data source for the cell directly, not the table on screen.
        return std::dynamic_pointer_cast<RecruiteVoteListCell>(
            screen->tableView_cellForRowAtIndexPath(*screen->dataTableView(), {0, index}));
    }

    std::shared_ptr<RecruitVoteListViewController> screen;
    std::size_t lists = 0;
};

TEST_F(RecruitList, PagesTheSignUpsTenAtATime) {
    struct Case {
        Json recruitID;
    } cases[] = {{"31"}, {31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recruitID.dump());
        open(c.recruitID);
        EXPECT_TRUE(shows("查看报名"));
        EXPECT_EQ(lastParams(kSignUps)["recruitmentId"], c.recruitID);
        // The page index is sent as a string and the page size as a number.
        EXPECT_EQ(lastParams(kSignUps)["pageIndex"], "1");
        EXPECT_EQ(lastParams(kSignUps)["pageSize"], 10);
        EXPECT_EQ(screen->tableView_numberOfRowsInSection(*screen->dataTableView(), 0), 10);
        screen->dataTableView()->refreshFooter()->beginRefreshing();
        ASSERT_TRUE(waitFor(kSignUps, ++lists));
        EXPECT_EQ(lastParams(kSignUps)["pageIndex"], "2");
        // The second page holds 3 sign-ups, fewer than 10, so the list ends at 13 rows and the
        // load-more footer hides.
        EXPECT_EQ(screen->tableView_numberOfRowsInSection(*screen->dataTableView(), 0), 13);
        EXPECT_TRUE(screen->dataTableView()->refreshFooter()->isHidden());
        // Popped so the next case opens a fresh screen, and its request count follows on from this
        // one.
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(RecruitList, ARowShowsOnlyTheFirstAttachmentAndNoneWithoutOne) {
    open("31");
    struct Case {
        int row;
        const char* name;
        bool picture;
    } cases[] = {
        {0, "报名人1", true},  // three attachments: the first one's picture
        {2, "报名人3", false}, // an empty attachment list
        {3, "报名人4", true},  // one attachment
        {4, "", false},        // no name, no attachments
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto cell = row(c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->nameLabel()->text(), c.name);
        EXPECT_EQ(cell->attachment()->isHidden(), !c.picture);
        // The same cell reused for a sign-up without attachments shows no picture.
        cell->setModel(platform::fromJson<RecruitVoteModel>(Json{{"name", "x"}, {"phone", "1"}}));
        EXPECT_TRUE(cell->attachment()->isHidden());
    }
    EXPECT_EQ(row(0)->phoneLabel()->text(), "13800000001");
    // The first sign-up has three attachments, though its row shows only the first one's picture.
    EXPECT_EQ(row(0)->model().attachList->size(), 3u);
}

TEST_F(RecruitList, NoSignUpsShowTheEmptyViewAndATapOpensNothing) {
    // Recruitment "32" has no sign-ups.
    open("32");
    EXPECT_EQ(screen->tableView_numberOfRowsInSection(*screen->dataTableView(), 0), 0);
    EXPECT_TRUE(shows("这里什么也没有"));
    navigation->popViewControllerAnimated(false);
    settle();
    open("31");
    // Row 1 of "31" is tapped: no screen is pushed over the list, and the row does not stay
    // selected.
    screen->tableView_didSelectRowAtIndexPath(*screen->dataTableView(), {0, 1});
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(screen->dataTableView()->indexPathForSelectedRow());
}

} // namespace
