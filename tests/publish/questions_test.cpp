// Questions to the steward against the stand-in server: the two pages, replying from the reply bar
// (the answered question leaves "未回复" by its identifier, also when the list changed meanwhile;
// "已回复" gains the line), the typed text kept after a failure, copying, the resident card, and the
// row's own layout.
#include "tests/core/SignedInScreenFixture.h"
#include "tests/support/SignedIn.h"

#include "core/KZQPlainNavgationController.h"
#include "host/InputRouter.h"
#include "media/PattemPictureView.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "publish/CommunityStewardClientMessageView.h"
#include "publish/CommunityStewardContentCell.h"
#include "publish/CommunityStewardMainViewController.h"
#include "publish/CommunityStewardPicturesView.h"
#include "publish/StewardCommentCell.h"
#include "publish/StewardListCell.h"
#include "publish/TenementModel.h"
#include "uikit/UIDeviceCommon.h"

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// Request names used to queue answers, wait for requests and read their parameters; both pages ask
// kQuestions and differ only by the isReply parameter, 0 for the unanswered page and 1 for the
// answered one.
const char* kQuestions = "property.steward.majordomoQuestion.findQuestions";
const char* kReply = "property.steward.majordomoQuestion.reply";
const char* kResident = "property.steward.majordomoQuestion.residentCertificationInfo";

// Each test starts with the steward main screen pushed without animation and settled, and keeps
// its own strong reference to it in main.
class Questions : public SignedInScreenTest {
  protected:
    void SetUp() override {
        SignedInScreenTest::SetUp();
        main = CommunityStewardMainViewController::create();
        navigation->pushViewController(main, false);
        settle();
    }
    void TearDown() override {
        // The test's reference is dropped before the base fixture tears down.
        main.reset();
        SignedInScreenTest::TearDown();
    }
    // Index 0 is the unanswered page and 1 the answered one; the answered page's controller does
    // not exist until its tab is tapped. Returns null, with a failure recorded, if the controller
    // is missing.
    std::shared_ptr<CommunityStewardListViewController> page(int index, std::size_t rows) {
        if (index == 1) {
            // The unanswered page's request first, so that the answered page's is the last one.
            EXPECT_TRUE(waitFor(kQuestions, 1));
            EXPECT_TRUE(window->tapViewWithText("已回复"));
        }
        auto list = index == 0 ? main->unReplyController() : main->repliedController();
        EXPECT_TRUE(list);
        if (!list) return nullptr;
        // The wait needs exactly rows questions; any other count times out as a failure.
        EXPECT_TRUE(support::waitUntil([&] { return list->dataArray().size() == rows; }, "the questions"));
        settle();
        return list;
    }
    // Question identifiers in table order, for comparing whole lists; a question without an
    // identifier shows as 0.
    std::vector<std::int64_t> ids(const CommunityStewardListViewController& list) {
        std::vector<std::int64_t> out;
        for (const auto& q : list.dataArray())
            out.push_back(q.questionId.value_or(0));
        return out;
    }
    // The row as the table shows it (scrolled into view).
    std::shared_ptr<StewardListCell> cell(CommunityStewardListViewController& list, int row) {
        // Scrolling first makes the table create the row's cell, so cellForRowAtIndexPath does not
        // return null for a row off screen.
        list.dataTableView()->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::top, false);
        window->layoutIfNeeded();
        // Null if the row's cell is not a StewardListCell.
        return std::dynamic_pointer_cast<StewardListCell>(
            list.dataTableView()->cellForRowAtIndexPath({0, row}));
    }
    // The reply bar opened on the row and the text typed into it.
    void type(CommunityStewardListViewController& list, int row, const std::string& text) {
        auto shown = cell(list, row);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(window->tapView(shown->commentButton()));
        auto& box = *list.inputView()->messageTextView();
        EXPECT_TRUE(box.isFirstResponder());
        // Every choice of a question starts the bar empty, whatever was typed for an earlier one.
        EXPECT_EQ(box.text(), "");
        box.setText(text);
    }
    void send(CommunityStewardListViewController& list) {
        // Sends directly through the page's send action with its own text view, without a key
        // press.
        list.didSendTextAction(*list.inputView()->messageTextView());
    }
    // Only direct subviews of the window are searched; the first resident card found is returned,
    // null when none is shown.
    std::shared_ptr<CommunityStewardClientMessageView> card() {
        for (const auto& view : window->subviews())
            if (auto shown = std::dynamic_pointer_cast<CommunityStewardClientMessageView>(view)) return shown;
        return nullptr;
    }

    std::shared_ptr<CommunityStewardMainViewController> main;
};

} // namespace

// The chosen row is 1 in the ten-row list, which holds question 702. The list is then replaced
// while the reply is held. Removing by row would then drop row 1 of the new list, 703, and leave
// 701, 702, 705, 706. Removing by identifier leaves 701, 703, 705, 706.
TEST_F(Questions, AReplyOnTheOpenPageRemovesThatQuestionByItsIdentifier) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    EXPECT_TRUE(shows("联络管家"));
    EXPECT_EQ(lastParams(kQuestions)["isReply"], 0);
    EXPECT_EQ(main->repliedController(), nullptr) << "made when first shown";
    type(*open, 1, "明天修好");
    // While the reply is under way the list is refreshed and 702 moves to the fourth row.
    server->server().hookNext(kReply, devserver::Hook::heldBack());
    send(*open);
    auto rows = Json::array();
    for (int id : {701, 703, 705, 702, 706})
        rows.push_back({{"questionId", id}, {"content", "q"}, {"canReply", 1}});
    // The next kQuestions answer succeeds with these five rows.
    answer(kQuestions, 0, "", {{"infos", rows}});
    open->requestDataForUpdatePageWithCompletionBlock({});
    ASSERT_TRUE(support::waitUntil([&] { return ids(*open).size() == 5 && ids(*open)[3] == 702; },
                                   "the refreshed list"));
    server->server().releaseHeld();
    // The held request is counted once released; its parameters still name 702 and the text typed
    // before the refresh.
    ASSERT_TRUE(waitFor(kReply, 1));
    EXPECT_EQ(lastParams(kReply)["questionId"], 702);
    EXPECT_EQ(lastParams(kReply)["content"], "明天修好");
    EXPECT_TRUE(shows("回复成功"));
    EXPECT_EQ(ids(*open), (std::vector<std::int64_t>{701, 703, 705, 706}));
    EXPECT_EQ(open->inputView()->messageTextView()->text(), "");
}

// After the last question on the page is answered, the table stays empty for a while and then asks
// for page 1 again.
TEST_F(Questions, ReplyingToTheLastQuestionOnThePageAsksForPageOneAMomentLater) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    answer(kQuestions, 0, "",
           {{"infos", Json::array({{{"questionId", 702}, {"content", "q"}, {"canReply", 1}}})}});
    open->requestDataForUpdatePageWithCompletionBlock({});
    // The second kQuestions request is this refresh; the first loaded the page.
    ASSERT_TRUE(waitFor(kQuestions, 2));
    ASSERT_EQ(ids(*open), (std::vector<std::int64_t>{702}));
    type(*open, 0, "明天修好");
    send(*open);
    // The manual clock stands still while the reply comes back.
    ASSERT_TRUE(
        support::waitUntil([&] { return open->dataArray().empty(); }, "the answered question to leave"));
    EXPECT_TRUE(shows("回复成功"));
    auto& loop = platform::RunLoop::main();
    // 0.1 seconds is under the 0.2-second pause, so no request may run yet.
    loop.advance(platform::Duration(0.1));
    loop.runUntilIdle();
    EXPECT_FALSE(open->isRequestRunning()) << "the empty table stands for 0.2 seconds";
    // 0.1 plus 0.15 makes 0.25 seconds, past the 0.2-second pause, so the request for page 1 must
    // now be running.
    loop.advance(platform::Duration(0.15));
    loop.runUntilIdle();
    EXPECT_TRUE(open->isRequestRunning());
    ASSERT_TRUE(waitFor(kQuestions, 3));
    EXPECT_EQ(lastParams(kQuestions)["pageIndex"], "1");
    EXPECT_FALSE(open->dataArray().empty()) << "the next unanswered questions";
}

// The server writes a question's time in seconds (10 digits) or in milliseconds (13 digits).
TEST_F(Questions, TheAskedTimeIsSecondsOrMillisecondsByItsLength) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    // Whole seconds from the run loop's clock, so both times are counted against the same now.
    const auto now = static_cast<std::int64_t>(platform::RunLoop::main().clock().now());
    answer(
        kQuestions, 0, "",
        {{"infos",
          Json::array({{{"questionId", 801}, {"content", "秒"}, {"createTime", now - 120}},
                       {{"questionId", 802}, {"content", "毫秒"}, {"createTime", (now - 7200) * 1000}}})}});
    open->requestDataForUpdatePageWithCompletionBlock({});
    ASSERT_TRUE(support::waitUntil(
        [&] {
            return ids(*open) == std::vector<std::int64_t>{801, 802};
        },
        "the two questions"));
    settle();
    // 120 seconds ago reads as two minutes; 7200 seconds, given as milliseconds, reads as two
    // hours.
    EXPECT_EQ(cell(*open, 0)->tipsLabel()->text(), "2分钟前");
    EXPECT_EQ(cell(*open, 1)->tipsLabel()->text(), "2小时前");
}

TEST_F(Questions, AFailedReplyKeepsTheTextUntilAnotherQuestionIsChosen) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    // Nothing is sent without text.
    type(*open, 0, "");
    send(*open);
    // Lets any request the send may start be issued before the count is checked.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(count(kReply), 0u);
    type(*open, 0, "   ");
    // The next reply request fails with code 1400 and the message "回复失败".
    answer(kReply, 1400, "回复失败");
    send(*open);
    ASSERT_TRUE(waitFor(kReply, 1));
    EXPECT_EQ(lastParams(kReply)["content"], "   ") << "blanks are sent as typed";
    EXPECT_TRUE(shows("回复失败"));
    // A failed reply leaves all ten questions on the page and the typed blanks in the bar.
    EXPECT_EQ(open->dataArray().size(), 10u);
    EXPECT_EQ(open->inputView()->messageTextView()->text(), "   ");
    // Choosing a question again empties the bar.
    letAlertGo();
    type(*open, 2, "好的");
    EXPECT_EQ(open->commmentIndexPath()->row, 2);
    // A tap on another question while typing only closes the keyboard: the choice and text stay.
    cell(*open, 3)->commentButtonAction();
    EXPECT_FALSE(open->inputView()->messageTextView()->isFirstResponder());
    EXPECT_EQ(open->commmentIndexPath()->row, 2);
    EXPECT_EQ(open->inputView()->messageTextView()->text(), "好的");
}

// On the answered page a reply is shown as a new staff line on the same question: no success
// message, and the list keeps its order.
TEST_F(Questions, AReplyOnTheRepliedPageAddsTheLineUnderTheQuestion) {
    auto replied = page(1, 2);
    ASSERT_TRUE(replied);
    EXPECT_EQ(lastParams(kQuestions)["isReply"], 1);
    // Counted before sending, so the check below proves exactly one line was added.
    const auto before = replied->dataArray()[0].replies.size();
    type(*replied, 0, "已通知电梯公司");
    send(*replied);
    ASSERT_TRUE(waitFor(kReply, 1));
    EXPECT_FALSE(shows("回复成功"));
    ASSERT_EQ(replied->dataArray()[0].replies.size(), before + 1);
    EXPECT_EQ(replied->dataArray()[0].replies.back().content, "已通知电梯公司");
    EXPECT_TRUE(replied->dataArray()[0].replies.back().isStaff);
    EXPECT_EQ(ids(*replied), (std::vector<std::int64_t>{751, 752}));
}

TEST_F(Questions, CopyingTakesTheQuestionOrTheReplyTextOnly) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    // Row 2 is the question whose content, and whose first reply, are known from the test data.
    EXPECT_TRUE(open->tableView_shouldShowMenuForRowAtIndexPath(*open->dataTableView(), {0, 2}));
    open->tableView_performAction_forRowAtIndexPath(*open->dataTableView(), "copy", {0, 2});
    EXPECT_EQ(platform::Pasteboard::general().string(), "车位租赁还有空位吗？");
    // Any action other than "copy" leaves the pasteboard untouched.
    open->tableView_performAction_forRowAtIndexPath(*open->dataTableView(), "paste", {0, 0});
    EXPECT_EQ(platform::Pasteboard::general().string(), "车位租赁还有空位吗？");
    auto row = cell(*open, 2);
    // The reply lines are a table inside the row; copying its first line gives only the reply's
    // content, without the name shown before it.
    row->tableView_performAction_forRowAtIndexPath(*row->commentTableView(), "copy", {0, 0});
    EXPECT_EQ(platform::Pasteboard::general().string(), "我已经在物业前台问过了") << "without the name";
}

TEST_F(Questions, ALongPressOnAQuestionOrAReplyLineShowsTheMenuThatCopies) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    auto row = cell(*open, 2);
    ASSERT_TRUE(row);
    struct Case {
        const char* what;
        std::shared_ptr<platform::View> pressed;
        const char* copied;
    };
    const Case cases[] = {
        {"the question's text", row->contentLabel(), "车位租赁还有空位吗？"},
        {"a reply line, without the name", row->commentTableView()->cellForRowAtIndexPath({0, 0}),
         "我已经在物业前台问过了"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.pressed);
        // Emptied first, so the check after the tap proves this press did the copying.
        platform::Pasteboard::general().setString("");
        window->longPress(window->visibleRect(*c.pressed).center(), platform::Duration(1));
        ASSERT_TRUE(shows("复制"));
        auto menu = platform::MenuController::shared().menuView();
        ASSERT_TRUE(menu);
        // The menu's bottom may not fall below the bottom of the pressed view.
        EXPECT_LE(menu->frame().maxY(), window->visibleRect(*c.pressed).maxY()) << "above what was pressed";
        // A long press must not open the reply bar the way a tap on the row's button does.
        EXPECT_FALSE(open->inputView()->messageTextView()->isFirstResponder()) << "the press chose no row";
        EXPECT_TRUE(window->tapViewWithText("复制"));
        EXPECT_EQ(platform::Pasteboard::general().string(), c.copied);
        EXPECT_FALSE(shows("复制")) << "the menu goes once used";
    }
    // Any other tap closes the menu and copies nothing.
    platform::Pasteboard::general().setString("");
    window->longPress(window->visibleRect(*row->contentLabel()).center(), platform::Duration(1));
    ASSERT_TRUE(shows("复制"));
    // A point outside the menu and outside what was pressed.
    window->tap({187.5, 600});
    EXPECT_FALSE(shows("复制"));
    EXPECT_EQ(platform::Pasteboard::general().string(), "");
    // A short touch is no long press: no menu.
    window->longPress(window->visibleRect(*row->contentLabel()).center(), platform::Duration(0.2));
    EXPECT_FALSE(shows("复制"));
}

// A question copied with its menu pastes into the reply bar, with the desktop's paste key as with
// "粘贴" from the bar's own menu.
TEST_F(Questions, ACopiedQuestionPastesIntoTheReplyBar) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    auto row = cell(*open, 2);
    ASSERT_TRUE(row);
    window->longPress(window->visibleRect(*row->contentLabel()).center(), platform::Duration(1));
    ASSERT_TRUE(window->tapViewWithText("复制"));
    // Row 1 holds question 702; type leaves the bar empty and first responder, ready for the
    // paste.
    type(*open, 1, "");
    auto& box = *open->inputView()->messageTextView();
    InputRouter keys;
    EXPECT_TRUE(keys.paste(*window)) << "ctrl+v";
    EXPECT_EQ(box.text(), "车位租赁还有空位吗？");

    // The long-press paste below goes in after this text, giving the joined string checked further
    // down.
    box.setText("您好，");
    EXPECT_FALSE(shows("粘贴"));
    window->longPress(window->visibleRect(box).center(), platform::Duration(1));
    ASSERT_TRUE(shows("粘贴"));
    EXPECT_TRUE(box.isFirstResponder());
    ASSERT_TRUE(window->tapViewWithText("粘贴"));
    EXPECT_FALSE(shows("粘贴")) << "the menu goes once used";
    EXPECT_TRUE(box.isFirstResponder()) << "still replying";
    EXPECT_EQ(box.text(), "您好，车位租赁还有空位吗？");
    send(*open);
    ASSERT_TRUE(waitFor(kReply, 1));
    EXPECT_EQ(lastParams(kReply)["questionId"], 702);
    EXPECT_EQ(lastParams(kReply)["content"], "您好，车位租赁还有空位吗？");
}

// Row 1's head picture belongs to user 30002, whose card lists three addresses.
TEST_F(Questions, TheResidentCardShowsTheQuestionsNameAndTheAddresses) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    window->layoutIfNeeded();
    ASSERT_TRUE(window->tapView(cell(*open, 1)->headImageView())); // 小李, three addresses
    ASSERT_TRUE(waitFor(kResident, 1));
    // The identifier is sent as a string.
    EXPECT_EQ(lastParams(kResident)["uid"], "30002");
    auto shown = card();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->nameLabel()->text(), "小李") << "the question's nickname, not the reply's name";
    ASSERT_EQ(shown->addressArray().size(), 3u);
    EXPECT_EQ(shown->addressArray()[0]->text(), "住户地址1:绿城桂花园 5幢1单元302");
    // The third address sits at 135 + 30 × 2 = 195, and three addresses make the box 250 high, as
    // in the ResidentCard cases.
    EXPECT_EQ(shown->addressArray()[2]->frame().y, 195);
    EXPECT_EQ(shown->containView()->frame().height, 250);
    EXPECT_EQ(shown->containView()->frame().width, 320);
    // A tap on the box keeps it; a tap on the dimmed area closes it.
    ASSERT_TRUE(window->tapView(shown->nameLabel()));
    settle();
    EXPECT_TRUE(card());
    // A point in the dimmed area, outside the 320-wide box.
    window->tap({20, 20});
    settle();
    EXPECT_FALSE(card());
    // A resident the server does not know: no card.
    open->stewardHeadClick({0, 3});
    ASSERT_TRUE(waitFor(kResident, 2));
    EXPECT_FALSE(card());
}

// The height worked out for a model must match where setDataModel puts the bottom line, with and
// without pictures and replies.
TEST(StewardRows, HeightsFollowTheQuestionAndAgreeWithTheLayout) {
    auto cell = StewardListCell::create();
    CommunityStewardModel plain;
    plain.content = "请问这个月的物业费什么时候开始交？";
    plain.canReply = 0;
    // A is the content label's height for this text; a question with no pictures and no reply
    // button is A plus 80 points high.
    const double A = StewardListCell::getContentLabelHeight(plain.content);
    EXPECT_EQ(StewardListCell::getCellHeight(plain), A + 80);
    cell->setDataModel(plain);
    EXPECT_EQ(cell->lineView()->frame().maxY(), A + 80);
    EXPECT_TRUE(cell->commentButton()->isHidden());
    EXPECT_TRUE(cell->pictureView()->isHidden());
    EXPECT_EQ(cell->toStaffName()->text(), "");

    CommunityStewardModel full = plain;
    full.canReply = 1;
    full.staffName = "林管家";
    full.images = {ImageModel{}, ImageModel{}};
    // One staff reply and one resident reply, so both line formats are shown.
    StewardReplyModel staff{.content = "好的", .replyName = "林管家", .isStaff = true};
    StewardReplyModel resident{.content = "谢谢", .replyName = "小李", .isStaff = false};
    full.replies = {staff, resident};
    cell->setDataModel(full);
    // The row's grid pictures use the same side as PattemPictureView's cells.
    EXPECT_EQ(PattemPictureView::cellSide(), StewardListCell::gridPictureSize());
    EXPECT_EQ(cell->lineView()->frame().maxY(), StewardListCell::getCellHeight(full));
    EXPECT_EQ(cell->toStaffName()->text(), "to:林管家");
    EXPECT_FALSE(cell->commentButton()->isHidden());
    // The background behind the reply lines starts 6 points above their table.
    EXPECT_EQ(cell->commentGroundView()->frame().y, cell->commentTableView()->frame().y - 6);
    // A reused row given a question with neither pictures nor replies hides both.
    cell->setDataModel(plain);
    EXPECT_TRUE(cell->pictureView()->isHidden());
    EXPECT_TRUE(cell->commentTableView()->isHidden());

    // A staff line reads "name:content"; a resident line reads "回复name:content".
    EXPECT_EQ(StewardCommentCell::lineText(staff), "林管家:好的");
    EXPECT_EQ(StewardCommentCell::lineText(resident), "回复小李:谢谢");
    auto line = StewardCommentCell::create();
    line->setFrame({0, 0, 300, 20});
    line->setDataModel(resident);
    ASSERT_EQ(line->commentLabel()->textRuns().size(), 1u);
    // Offsets count UTF-8 bytes: the styled run starts after the bytes of "回复" and covers the
    // bytes of "小李", the resident's name.
    EXPECT_EQ(line->commentLabel()->textRuns()[0].start, std::string("回复").size());
    EXPECT_EQ(line->commentLabel()->textRuns()[0].length, std::string("小李").size());
    // The picture sizes are shared by every PattemPictureView, so they are reset before the next
    // test.
    PattemPictureView::resetSizes();
}

TEST(ResidentCard, TheBoxGrowsWithTheAddressesButNeverPastTheScreen) {
    const double screen = UIDeviceCommon::deviceHeight();
    // Enough addresses at 30 points each to pass the screen's height; the division truncates.
    const std::size_t many = static_cast<std::size_t>(screen / 30);
    const struct {
        std::size_t addresses;
        double height;
    } cases[] = {{0, 190}, {1, 190}, {3, 250}, {many, screen - 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addresses);
        CommunityStewardUserMsgModel resident;
        for (std::size_t i = 0; i < c.addresses; ++i)
            resident.addresses.push_back("绿城桂花园 " + std::to_string(i + 1) + "幢");
        auto card = CommunityStewardClientMessageView::create(resident);
        EXPECT_EQ(card->containView()->frame().height, c.height);
        ASSERT_EQ(card->addressArray().size(), c.addresses);
        for (std::size_t i = 0; i < c.addresses; ++i)
            EXPECT_EQ(card->addressArray()[i]->frame().y, 135 + 30 * static_cast<double>(i));
    }
}

TEST(OlderQuestionRow, ShowsTheSampleAndHandsItsQuestionToTheBlock) {
    auto cell = CommunityStewardContentCell::create();
    CommunityStewardModel one, two;
    one.content = "一";
    two.content = std::string(500, 'x');
    // A one-character and a 500-character question give the same height: the row's height does not
    // depend on the question's text.
    EXPECT_EQ(CommunityStewardContentCell::getHeightByModel(one),
              CommunityStewardContentCell::getHeightByModel(two));
    EXPECT_EQ(CommunityStewardContentCell::sampleText().size(), 224u);
    cell->setModel(two);
    // The row shows the fixed 224-byte sample text, not the model's content.
    EXPECT_EQ(cell->contentLabel()->text(), CommunityStewardContentCell::sampleText());
    cell->onHeadImageClick(); // no block: nothing
    std::string handed;
    cell->setOnHeadImageClickBlock([&](const CommunityStewardModel& model) { handed = model.content; });
    cell->onHeadImageClick();
    EXPECT_EQ(handed, two.content);

    // The side of one picture, taken with 0 as the count.
    const double side = CommunityStewardPicturesView::getImageWidthByImageNum(0);
    // Pictures go three to a row with 6 points between rows: 3 pictures make one row, 4 make two
    // rows plus 6 points, 7 make three rows plus 12.
    EXPECT_EQ(CommunityStewardPicturesView::getHeightByImageNum(3), side);
    EXPECT_EQ(CommunityStewardPicturesView::getHeightByImageNum(4), 2 * side + 6);
    EXPECT_EQ(CommunityStewardPicturesView::getHeightByImageNum(7), 3 * side + 12);

    auto tenement = platform::fromJson<TenementModel>(Json{
        {"id", 5}, {"images", Json::array({"a", 1})}, {"userCetificationInfos", {{{"id", 1}}, {{"id", 2}}}}});
    EXPECT_EQ(tenement.userCetificationInfos.size(), 2u);
    EXPECT_EQ(tenement.images, (std::vector<Json>{"a", 1}));
}

TEST_F(Questions, AClosedScreenGoesAwayWithItsPagesAndRows) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    window->layoutIfNeeded();
    // A row keeps a reference back to its page.
    ASSERT_TRUE(cell(*open, 0)->superVC()) << "the rows know their page";
    std::weak_ptr<CommunityStewardListViewController> gone = open;
    std::weak_ptr<CommunityStewardMainViewController> screen = main;
    open.reset();
    main.reset();
    // After the test's own references are dropped, popping the screen must free the main screen
    // and its page.
    navigation->popViewControllerAnimated(false);
    settle();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screen.expired());
    // A page still alive here means something, such as a row, holds it strongly.
    EXPECT_TRUE(gone.expired()) << "a row holding its page would keep it";
}

// A long reply keeps its caret in sight: the bar grows to its most lines, then its text scrolls so
// that the line being typed shows, above the keyboard, and so does a paste.
TEST_F(Questions, TheReplyBarKeepsItsCaretInSightWhileTyping) {
    auto open = page(0, 10);
    ASSERT_TRUE(open);
    type(*open, 1, "");
    auto& box = *open->inputView()->messageTextView();
    settle();
    // The caret, in window coordinates, must lie inside the visible part of the box, with half a
    // point of tolerance, and above the top of the keyboard.
    auto caretInSight = [&] {
        window->layoutIfNeeded();
        const platform::Rect caret = box.convertRectToView(box.caretRect(), nullptr);
        const platform::Rect shown = window->visibleRect(box);
        return caret.height > 0 && caret.y >= shown.y - 0.5 && caret.maxY() <= shown.maxY() + 0.5 &&
               caret.maxY() <= platform::Keyboard::shared().frame().y + 0.5;
    };
    // Fifteen long sentences are more than the bar's most lines, so its text has to scroll.
    for (int line = 1; line <= 15; ++line) {
        window->typeText("第" + std::to_string(line) + "句：车位租赁还有空位，请到物业服务中心登记办理。");
        EXPECT_TRUE(caretInSight()) << "typing sentence " << line;
    }
    EXPECT_GT(box.contentOffset().y, 0) << "the lines went up";
    box.moveCaret(platform::CaretMovement::lineStart, false);
    EXPECT_TRUE(caretInSight()) << "back to the start";
    box.moveCaret(platform::CaretMovement::lineEnd, false);
    EXPECT_TRUE(caretInSight()) << "to the end";
    // Each scroll back to the top takes the caret out of sight; the deletion and the paste that
    // follow must bring it back into view.
    box.setContentOffset({0, 0});
    window->deleteBackward();
    EXPECT_TRUE(caretInSight()) << "a deletion after scrolling away";
    box.setContentOffset({0, 0});
    box.paste("谢谢您的耐心等待。谢谢您的耐心等待。谢谢您的耐心等待。");
    EXPECT_TRUE(caretInSight()) << "a paste after scrolling away";
}
