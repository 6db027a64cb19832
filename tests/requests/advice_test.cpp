// Complaints and suggestions against the stand-in server: the two pages and their month sections,
// the rows' reply states, the detail's rows and reply button, the reply screen's rules, a reply
// that marks its row replied wherever the row stands by then, and the feedback form.
#include "tests/core/SignedInScreenFixture.h"
#include "tests/support/PhotoFixtures.h"
#include "tests/support/SignedIn.h"

#include "core/KZQPlainNavgationController.h"
#include "media/CameraAlbumHelper.h"
#include "media/PattemPictureView.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/Settings.h"
#include "platform/gfx/Image.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PickerAnswering.h"
#include "requests/AdviceDetailController.h"
#include "requests/AdviceListController.h"
#include "requests/AdviceMineMainController.h"
#include "requests/AdviceReplyController.h"
#include "requests/AdviceTableCell.h"
#include "requests/FeedbackViewController.h"
#include "tests/support/ReplyFaults.h"

#include <set>
#include <string>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

const char* kList = "property.steward.suggestionService.suggestions";
const char* kDetail = "property.steward.suggestionService.detail";
const char* kSaveReply = "property.steward.suggestionService.saveReply";

class Advice : public SignedInScreenTest {
  protected:
    void TearDown() override {
        main.reset();
        CameraAlbumHelper::instanceSingleton()->reset();
        SignedInScreenTest::TearDown();
    }
    // The complaints and suggestions screen on the stack, its first page loaded.
    std::shared_ptr<AdviceListController> openList() {
        main = AdviceMineMainController::create();
        navigation->pushViewController(main, false);
        settle();
        auto page = std::dynamic_pointer_cast<AdviceListController>(main->pager()->pageViewController(0));
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        EXPECT_TRUE(
            support::waitUntil([&] { return !page->dataArray().empty(); }, "the first page of complaints"));
        settle();
        return page;
    }
    static std::vector<std::int64_t> idsOf(const AdviceSectionModel& section) {
        std::vector<std::int64_t> ids;
        for (const auto& row : section.dataArray)
            ids.push_back(row->ID);
        return ids;
    }
    std::shared_ptr<AdviceTableCell> cellAt(AdviceListController& page, platform::IndexPath at) {
        return std::dynamic_pointer_cast<AdviceTableCell>(
            page.tableView_cellForRowAtIndexPath(*page.dataTableView(), at));
    }
    // Picks `n` pictures of the camera roll into the reply's cell, as the steward would; the
    // uploads are left running.
    void pick(int n) {
        support::writeCameraRoll(n);
        auto add = window->findViewWithAccessibilityIdentifier("add-picture");
        ASSERT_TRUE(add);
        ASSERT_TRUE(window->tapView(add));
        ASSERT_TRUE(window->tapViewWithText("从相册选择"));
        settle();
        std::vector<int> positions;
        for (int i = 1; i <= n; ++i)
            positions.push_back(i);
        ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions(positions), "");
    }
    void waitForPictures(AdviceReplyController& reply, std::size_t n) {
        for (int step = 0; step < 400 && reply.textPicCell()->imageArr().size() < n; ++step) {
            platform::RunLoop::main().advance(platform::Duration(0.05));
            platform::RunLoop::main().runUntil([&] { return reply.textPicCell()->imageArr().size() == n; },
                                               platform::Duration(0.025));
        }
        ASSERT_EQ(reply.textPicCell()->imageArr().size(), n);
        ASSERT_FALSE(reply.textPicCell()->hasPendingUploads());
        settle();
    }

    std::shared_ptr<AdviceMineMainController> main;
};

} // namespace

TEST(AdviceMonths, ChineseNumeralsOfMonthsAndLongerNumbers) {
    const std::pair<const char*, const char*> cases[] = {
        // As a reader writes them: 十, not 一十, wherever a number begins with a one in the tens.
        {"1", "一"},         {"9", "九"},        {"10", "十"},    {"11", "十一"},
        {"12", "十二"},      {"20", "二十"},     {"100", "一百"}, {"101", "一百零一"},
        {"110", "一百一十"}, {"100000", "十万"}, {"0", ""},
    };
    for (const auto& [digits, text] : cases) {
        SCOPED_TRACE(digits);
        EXPECT_EQ(AdviceListController::translation(digits), text);
    }
}

// The header drops the section name's first four characters (the year), never part of a numeral.
TEST(AdviceMonths, TheHeaderIsTheNameFromItsFifthCharacter) {
    const std::pair<const char*, const char*> cases[] = {
        {"2016 十二月", " 十二月"},
        {"12345 一月", "5 一月"},
        {"1 一月", ""},
        {"", ""},
    };
    for (const auto& [name, header] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AdviceListController::monthHeaderText(name), header);
    }
}

// Filing times are milliseconds however few their digits: a time in the first weeks of 1970 is
// not read as seconds (which would put it decades later).
TEST(AdviceMonths, FilingTimesAreMillisecondsWhateverTheirLength) {
    const struct {
        double milliseconds;
        const char* section;
        const char* day;
    } cases[] = {
        {1296000000, "1970 一月", "1970-01-1"}, // 15 days after the epoch, 10 digits
        {1481500800000, "2016 十二月", "2016-12-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        EXPECT_EQ(AdviceListController::sectionNameForTime(c.milliseconds), c.section);
        auto cell = AdviceTableCell::create();
        AdviceModel model;
        model.typeName = "公共设施";
        model.createTime = c.milliseconds;
        cell->setModel(model);
        EXPECT_EQ(cell->typeLabel()->text().rfind(std::string("公共设施 ") + c.day, 0), 0u)
            << cell->typeLabel()->text();
    }
}

TEST_F(Advice, TwoPagesByMonthWithTheirReplyStates) {
    auto page = openList();
    ASSERT_TRUE(page);
    EXPECT_TRUE(shows("处理记录"));
    EXPECT_EQ(main->menuItems(), (std::vector<std::string>{"投诉", "建议"}));
    EXPECT_EQ(lastParams(kList), (Json{{"accessToken", lastParams(kList)["accessToken"]},
                                       {"type", 1},
                                       {"pageIndex", "1"},
                                       {"pageSize", 10}}));
    EXPECT_EQ(main->pager()->pageViewController(1), nullptr)
        << "the suggestions page is made when first shown";
    // December, November, December: the third row joins the first section.
    const auto& sections = page->dataArray();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].sectionName, "2016 十二月");
    EXPECT_EQ(idsOf(sections[0]), (std::vector<std::int64_t>{501, 503}));
    EXPECT_EQ(sections[1].sectionName, "2016 十一月");
    EXPECT_EQ(sections[2].sectionName, "2016 十月");
    EXPECT_EQ(idsOf(sections[3]), (std::vector<std::int64_t>{507, 508, 509, 510}));
    auto header = page->tableView_viewForHeaderInSection(*page->dataTableView(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::Label>(header->subviews().at(0))->text(), " 十月");

    struct Row {
        platform::IndexPath at;
        const char* status;
        const char* type;
    } rows[] = {
        {{0, 0}, "未回复", "公共设施"}, {{1, 0}, "已回复", "停车管理"}, {{2, 1}, "已回复", "电梯维保"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        auto cell = cellAt(*page, row.at);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->statusLabel()->text(), row.status);
        EXPECT_EQ(cell->typeLabel()->text().rfind(std::string(row.type) + " 2016-", 0), 0u)
            << cell->typeLabel()->text();
        EXPECT_EQ(cell->typeLabel()->textRuns().at(0).start, std::string(row.type).size());
    }

    // The next page: September joins the last section, January 2016 opens a new one.
    page->requestDataForNextPageWithCompletionBlock({});
    ASSERT_TRUE(support::waitUntil([&] { return page->dataArray().size() == 5; }, "the second page"));
    EXPECT_EQ(idsOf(page->dataArray()[3]).back(), 511);
    EXPECT_EQ(page->dataArray()[4].sectionName, "2016 一月");
    // A refresh builds the sections from the first page alone.
    page->requestDataForUpdatePageWithCompletionBlock({});
    ASSERT_TRUE(
        support::waitUntil([&] { return page->dataArray().size() == 4; }, "the refreshed first page"));

    // The suggestions page loads when first shown and asks for type 2.
    ASSERT_TRUE(window->tapViewWithText("建议"));
    auto suggestions = std::dynamic_pointer_cast<AdviceListController>(main->pager()->pageViewController(1));
    ASSERT_TRUE(suggestions);
    ASSERT_TRUE(support::waitUntil([&] { return suggestions->dataArray().size() == 3; }, "the suggestions"));
    EXPECT_EQ(lastParams(kList)["type"], 2);
    EXPECT_EQ(suggestions->dataArray()[0].sectionName, "2017 一月");
    EXPECT_EQ(suggestions->dataArray()[2].sectionName, "2016 一月")
        << "January of another year: a section of its own";
}

TEST_F(Advice, TheDetailShowsItsRowsAndTheReplyOrTheButton) {
    struct Case {
        std::int64_t id;
        int sections;
        bool button;
        const char* type;
    } cases[] = {
        {503, 2, true, "门禁系统"},  // no reply, no pictures
        {502, 3, false, "停车管理"}, // two replies: only the first shows
        {505, 2, true, "电梯维保"},  // status 1 but no reply: the button still shows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto detail = AdviceDetailController::create(c.id);
        navigation->pushViewController(detail, false);
        EXPECT_EQ(detail->typeCell()->infoTextField()->text(), "住户服务") << "while loading";
        EXPECT_EQ(detail->numberOfSectionsInTableView(*detail->dataTableView()), 0);
        ASSERT_TRUE(support::waitUntil([&] { return detail->model().has_value(); }, "the detail"));
        window->layoutIfNeeded();
        EXPECT_EQ(lastParams(kDetail)["suggestionId"], c.id);
        auto& table = *detail->dataTableView();
        EXPECT_EQ(detail->numberOfSectionsInTableView(table), c.sections);
        EXPECT_EQ(detail->typeCell()->infoTextField()->text(), c.type);
        EXPECT_EQ(detail->communityCell()->infoLabel()->text(), "所在小区");
        EXPECT_EQ(detail->communityCell()->frame().x, 10);
        EXPECT_EQ(bool(detail->replyButton()), c.button);
        const double text = detail->questionCell()->contentLabel()->frame().height;
        if (c.id == 503) {
            EXPECT_EQ(detail->tableView_heightForRowAtIndexPath(table, {1, 0}), text + 29);
        }
        if (c.id == 502) {
            EXPECT_TRUE(shows("处理详情"));
            EXPECT_EQ(detail->answerCell()->contentLabel()->text(),
                      "已联系车主挪车，并在通道处加装了提示牌。");
            EXPECT_EQ(detail->replytimeCell()->infoTextField()->text().size(), 19u); // yyyy-MM-dd HH:mm:ss
            EXPECT_FALSE(detail->answerCell()->pattemPicturesView()->isHidden());
        }
        navigation->popViewControllerAnimated(false);
        settle();
    }
    // A request the server does not know: the failure view, nothing else.
    auto missing = AdviceDetailController::create(999);
    navigation->pushViewController(missing, false);
    ASSERT_TRUE(waitFor(kDetail, 4));
    EXPECT_FALSE(missing->model().has_value());
    EXPECT_TRUE(shows("投诉建议不存在"));
}

TEST_F(Advice, AReplyWithAPictureMarksItsRowRepliedEvenAfterARefresh) {
    auto page = openList();
    ASSERT_TRUE(page);
    page->tableView_didSelectRowAtIndexPath(*page->dataTableView(), {0, 1}); // 503
    settle();
    auto detail = std::dynamic_pointer_cast<AdviceDetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(support::waitUntil([&] { return detail->replyButton() != nullptr; }, "the reply button"));
    // The list is refreshed meanwhile: its rows are new objects.
    page->requestDataForUpdatePageWithCompletionBlock({});
    ASSERT_TRUE(waitFor(kList, 2));
    window->layoutIfNeeded();
    ASSERT_TRUE(window->tapView(detail->replyButton()));
    settle();
    auto reply = std::dynamic_pointer_cast<AdviceReplyController>(navigation->topViewController());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->textPicCell()->maxImageCount(), 5);

    // An empty text is refused without a request.
    ASSERT_TRUE(window->tapView(reply->confirmButton()));
    EXPECT_TRUE(shows("请输入回复内容！"));
    letAlertGo();
    pick(1);
    waitForPictures(*reply, 1);
    const auto hash = reply->textPicCell()->hashArr()->at(0);
    reply->textPicCell()->infoTextView()->setText("  ");
    ASSERT_TRUE(window->tapView(reply->confirmButton()));
    ASSERT_TRUE(waitFor(kSaveReply, 1));
    EXPECT_EQ(count(kSaveReply), 1u);
    const auto sent = lastParams(kSaveReply);
    EXPECT_EQ(sent["suggestionId"], 503);
    EXPECT_EQ(sent["content"], "  ") << "blanks are a text, sent as typed";
    EXPECT_EQ(sent["images"], (Json::array({{{"imageUrl", hash}}})));
    EXPECT_TRUE(shows("回复成功"));
    settle();
    EXPECT_EQ(navigation->topViewController(), detail);
    // The detail loads again and shows the reply in place of the button.
    ASSERT_TRUE(waitFor(kDetail, 2));
    EXPECT_FALSE(detail->replyButton());
    EXPECT_EQ(detail->numberOfSectionsInTableView(*detail->dataTableView()), 3);
    // The refreshed list's row for 503 reads replied.
    EXPECT_TRUE(page->dataArray()[0].dataArray[1]->isReplied());
    EXPECT_EQ(page->dataArray()[0].dataArray[1]->replies.at(0).content, "  ");
    EXPECT_EQ(cellAt(*page, {0, 1})->statusLabel()->text(), "已回复");
    EXPECT_EQ(cellAt(*page, {0, 0})->statusLabel()->text(), "未回复");
}

TEST_F(Advice, AReplyToARowTheListNoLongerHoldsChangesNothing) {
    auto page = openList();
    ASSERT_TRUE(page);
    page->tableView_didSelectRowAtIndexPath(*page->dataTableView(), {0, 0}); // 501
    settle();
    auto detail = std::dynamic_pointer_cast<AdviceDetailController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(support::waitUntil([&] { return detail->model().has_value(); }, "the detail"));
    // The refresh brings a list without 501.
    answer(
        kList, 0, "",
        {{"infos", Json::array({{{"id", 504}, {"typeName", "环境卫生"}, {"createTime", 1476273600000}}})}});
    page->requestDataForUpdatePageWithCompletionBlock({});
    ASSERT_TRUE(support::waitUntil([&] { return page->dataArray().size() == 1; }, "the changed list"));
    // The server answers without data: the detail reloads, the list's only row stays as it is.
    answer(kSaveReply, 0, "", Json());
    detail->onReplyClick();
    settle();
    auto reply = std::dynamic_pointer_cast<AdviceReplyController>(navigation->topViewController());
    ASSERT_TRUE(reply);
    reply->textPicCell()->infoTextView()->setText("已处理");
    reply->onReplyClick();
    ASSERT_TRUE(waitFor(kSaveReply, 1));
    EXPECT_EQ(navigation->topViewController(), detail);
    EXPECT_FALSE(page->dataArray()[0].dataArray[0]->isReplied());
    EXPECT_EQ(count(kDetail), 2u);
}

// The answer goes to the complaint the screen was opened for, also when the detail's data carries
// no id of its own.
TEST_F(Advice, TheAnswerGoesToTheScreensOwnComplaint) {
    answer(kDetail, 0, "", {{"content", "楼道灯坏了"}, {"typeName", "公共设施"}});
    auto detail = AdviceDetailController::create(501);
    navigation->pushViewController(detail, false);
    ASSERT_TRUE(support::waitUntil([&] { return detail->replyButton() != nullptr; }, "the reply button"));
    EXPECT_EQ(detail->model()->ID, 0);
    detail->onReplyClick();
    settle();
    auto reply = std::dynamic_pointer_cast<AdviceReplyController>(navigation->topViewController());
    ASSERT_TRUE(reply);
    reply->textPicCell()->infoTextView()->setText("已派电工维修");
    reply->onReplyClick();
    ASSERT_TRUE(waitFor(kSaveReply, 1));
    EXPECT_EQ(lastParams(kSaveReply)["suggestionId"], 501);
}

TEST_F(Advice, TheReplyRefusesWhileAPictureUploadsAndKeepsItsTextOnFailure) {
    auto detail = AdviceDetailController::create(501);
    navigation->pushViewController(detail, false);
    ASSERT_TRUE(support::waitUntil([&] { return detail->model().has_value(); }, "the detail"));
    detail->onReplyClick();
    settle();
    auto reply = std::dynamic_pointer_cast<AdviceReplyController>(navigation->topViewController());
    ASSERT_TRUE(reply);
    reply->textPicCell()->infoTextView()->setText("马上处理");
    // A picked picture on its way: the helper is still uploading for the cell.
    server->server().hookNext("base.QiniuService.getToken", devserver::Hook::heldBack());
    pick(1);
    ASSERT_TRUE(reply->textPicCell()->hasPendingUploads());
    reply->onReplyClick();
    EXPECT_TRUE(shows("图片正在上传，请稍候再提交"));
    EXPECT_EQ(count(kSaveReply), 0u);
    server->server().releaseHeld();
    waitForPictures(*reply, 1);
    letAlertGo();
    // A refusal by the server keeps the screen with its text and picture.
    answer(kSaveReply, 1400, "回复失败");
    reply->onReplyClick();
    ASSERT_TRUE(waitFor(kSaveReply, 1));
    EXPECT_TRUE(shows("回复失败"));
    EXPECT_EQ(navigation->topViewController(), reply);
    EXPECT_EQ(reply->textPicCell()->infoTextView()->text(), "马上处理");
    EXPECT_EQ(lastParams(kSaveReply)["images"].size(), 1u);
}

TEST_F(Advice, TheFeedbackFormClearsItsPromptOnceAndSendsNothing) {
    auto form = FeedbackViewController::create();
    navigation->pushViewController(form, false);
    settle();
    EXPECT_TRUE(shows("意见反馈"));
    auto& box = *form->editTextView();
    EXPECT_EQ(box.text(), "请填写意见");
    form->textViewDidBeginEditing(box);
    EXPECT_EQ(box.text(), "");
    box.setText("界面很好用");
    form->textViewDidBeginEditing(box);
    EXPECT_EQ(box.text(), "界面很好用");
    box.setText("");
    form->textViewDidBeginEditing(box);
    EXPECT_EQ(box.text(), "") << "the prompt does not come back";
    const auto before = server->server().requestLog().size();
    ASSERT_TRUE(window->tapView(form->submitButton()));
    settle();
    EXPECT_EQ(server->server().requestLog().size(), before);
    EXPECT_EQ(navigation->topViewController(), form);
}

TEST_F(Advice, ClosedScreensGoAway) {
    auto page = openList();
    ASSERT_TRUE(page);
    page->tableView_didSelectRowAtIndexPath(*page->dataTableView(), {0, 0});
    settle();
    std::weak_ptr<platform::ViewController> detail = navigation->topViewController();
    ASSERT_TRUE(std::dynamic_pointer_cast<AdviceDetailController>(detail.lock()));
    ASSERT_TRUE(support::waitUntil(
        [&] { return std::dynamic_pointer_cast<AdviceDetailController>(detail.lock())->model().has_value(); },
        "the detail"));
    std::weak_ptr<AdviceListController> list = page;
    std::weak_ptr<AdviceMineMainController> screen = main;
    page.reset();
    main.reset();
    navigation->popToRootViewControllerAnimated(false);
    settle();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(detail.expired());
    EXPECT_TRUE(list.expired());
    EXPECT_TRUE(screen.expired());
}

// Every kind of fault a reply can have, on the detail's request: never a crash; a transfer or
// envelope fault leaves the detail without a model behind the failure view, while a success
// envelope whose data is no complaint loads none, so there is nothing to answer either.
TEST_F(Advice, EveryReplyFaultOfTheDetailLeavesItEmptyAndSaysSo) {
    const std::set<std::string> successEnvelope = {"data of the wrong type", "data missing"};
    for (const auto& fault : support::replyFaults()) {
        SCOPED_TRACE(fault.name);
        auto undo = fault.install(*server, kDetail);
        auto detail = AdviceDetailController::create(503);
        navigation->pushViewController(detail, false);
        ASSERT_TRUE(support::waitUntil(
            [&] { return platform::HttpClient::shared().inFlight() == 0 && !detail->isRequestRunning(); },
            "the detail's request ended"));
        settle();
        undo();
        if (successEnvelope.count(fault.name)) {
            EXPECT_FALSE(detail->model().has_value());
            EXPECT_EQ(detail->numberOfSectionsInTableView(*detail->dataTableView()), 0);
            EXPECT_FALSE(detail->replyButton());
            EXPECT_FALSE(shows("哎呀～网络出问题啦，点击重试"));
        } else {
            EXPECT_FALSE(detail->model().has_value());
            EXPECT_EQ(detail->numberOfSectionsInTableView(*detail->dataTableView()), 0);
            EXPECT_TRUE(shows("哎呀～网络出问题啦，点击重试"));
        }
        navigation->popViewControllerAnimated(false);
        settle();
    }
}
