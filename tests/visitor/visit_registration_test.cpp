// Visit registration and the visit history against the stand-in server: the rows of a visitor's
// authorisation, the registration with "成功激活!" and the history taking the screen's place
// (showing the new visit), the refusals, and the history's rows and status pictures.
#include "VisitorFixture.h"

#include "platform/gfx/Image.h"
#include "uikit/DateHelper.h"
#include "uikit/PictureNames.h"
#include "visitor/AuthorizationListCell.h"
#include "visitor/VisitServeHandleViewController.h"
#include "visitor/VistorVisitHistoryViewController.h"

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// Method names of the three requests the registration and history screens send; count and
// lastParams look the server's requests up by these names.
const char* kInfo = "property.steward.visitorAuthService.visitorInfo";
const char* kRegister = "property.steward.visitorAuthService.register";
const char* kHistory = "property.steward.visitorAuthService.visitorHistory";

// Turns a millisecond timestamp from the server into the date text the screens show: DateHelper
// works in seconds, so 1765584000000 ms is passed as 1765584000.
std::string day(double milliseconds) {
    return DateHelper::dateBySeconds(milliseconds / 1000, 0);
}

// Reads every row but the last as "label=field text". The last cell is left out, which is why
// eight cells give seven texts. Writing i + 1 < size instead of i < size - 1 keeps an empty array
// from wrapping round. Every other row must be a LabelTextFieldCell.
std::vector<std::string> rowTexts(const VisitServeHandleViewController& screen) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i + 1 < screen.cellArray().size(); ++i) {
        auto cell = std::dynamic_pointer_cast<LabelTextFieldCell>(screen.cellArray()[i]);
        texts.push_back(cell->infoLabel()->text() + "=" + cell->infoTextField()->text());
    }
    return texts;
}

} // namespace

class VisitRegistration : public VisitorTest {
  protected:
    // Pushes the registration screen for one authorisation id and waits for its visitorInfo reply.
    // The target count grows with each call: the first open waits for one answered request, a
    // second open waits for two. runUntilIdle then lets the reply's updates reach the rows before
    // the screen is returned.
    std::shared_ptr<VisitServeHandleViewController> open(std::int64_t id) {
        auto screen = push(VisitServeHandleViewController::create(id));
        const std::size_t infos = ++opened;
        EXPECT_TRUE(support::waitUntil([&] { return count(kInfo) >= infos && !screen->isRequestRunning(); },
                                       "the visitor's data"));
        platform::RunLoop::main().runUntilIdle();
        return screen;
    }
    std::shared_ptr<VistorVisitHistoryViewController> historyOnTop() {
        return std::dynamic_pointer_cast<VistorVisitHistoryViewController>(top());
    }
    // How many screens open() has pushed in this test; it sets how many visitorInfo answers open()
    // waits for.
    std::size_t opened = 0;
};

TEST_F(VisitRegistration, ShowsTheAuthorisationInItsRows) {
    auto screen = open(7001);
    // The screen sends its id as key1.
    EXPECT_EQ(lastParams(kInfo)["key1"], 7001);
    ASSERT_EQ(screen->cellArray().size(), 8u);
    EXPECT_EQ(rowTexts(*screen), (std::vector<std::string>{
                                     "授权人=李阿姨",
                                     "授权人地址=阳光花园3栋1201", // the visitor's destination
                                     "授权人电话=13900139000",
                                     "访客名字=张小明",
                                     "车牌号码=粤B12345",
                                     "授权方式=当天",
                                     "到访时间=" + day(1765584000000),
                                 }));
    EXPECT_TRUE(shows("扫描结果"));
    auto& table = *screen->dataTableView();
    // The first row is 50 high; the eighth row, the one rowTexts leaves out, is 80.
    EXPECT_EQ(screen->tableView_heightForRowAtIndexPath(table, {0, 0}), 50);
    EXPECT_EQ(screen->tableView_heightForRowAtIndexPath(table, {0, 7}), 80);
    // Rows show data only; their fields cannot be edited.
    EXPECT_FALSE(
        std::dynamic_pointer_cast<LabelTextFieldCell>(screen->cellArray()[0])->infoTextField()->isEnabled());
    EXPECT_EQ(screen->commandButton()->titleForState(platform::ControlStateNormal), "登记激活");
}

TEST_F(VisitRegistration, ValidityAndFailureTexts) {
    // An absent type and 0 both read as the same day; 1 and 2 both read as one in, one out.
    const struct {
        std::optional<double> type;
        const char* text;
    } rows[] = {{std::nullopt, "当天"}, {0, "当天"}, {1, "一进一出"}, {2, "一进一出"}};
    for (const auto& row : rows)
        EXPECT_EQ(VisitServeHandleViewController::validityText(row.type), row.text);
    // Only refusal code 1 gets the "登记失败：" prefix; any other code shows the server's message
    // alone.
    EXPECT_EQ(VisitServeHandleViewController::registerFailureText(1, "已登记"), "登记失败：已登记");
    EXPECT_EQ(VisitServeHandleViewController::registerFailureText(3002, "不存在"), "不存在");
}

TEST_F(VisitRegistration, RegisteringGivesWayToTheHistoryWhichShowsTheVisit) {
    auto screen = open(7001);
    screen->commandButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    ASSERT_TRUE(support::waitUntil([&] { return shows(VisitServeHandleViewController::kRegisteredText); },
                                   "the tip 成功激活!"));
    EXPECT_EQ(lastParams(kRegister)["visitorId"], 7001);
    // The tip is shown over the registration screen; the history only replaces it once letAlertGo
    // has dismissed the tip.
    EXPECT_EQ(top(), screen) << "the screen stays while the tip shows";
    letAlertGo();
    settle();
    auto history = historyOnTop();
    ASSERT_TRUE(history);
    // Two screens: root and the history. The registration screen is no longer on the stack.
    ASSERT_EQ(navigation->viewControllers().size(), 2u) << "the history took the registration's place";
    EXPECT_EQ(navigation->viewControllers().front(), root);
    ASSERT_TRUE(support::waitUntil([&] { return history->listArray().size() == 3; }, "the history's rows"));
    // The new visit first, registered.
    auto first = history->rowModel(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->visitorName, "张小明");
    // The registered visit's status is "2".
    EXPECT_EQ(first->statusEnum, "2");
    EXPECT_TRUE(shows("访客姓名:张小明"));
    // A second registration of the same pass is refused with code 1.
    auto again = open(7001);
    again->commandButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    ASSERT_TRUE(
        support::waitUntil([&] { return shows("登记失败：该访客授权已登记或已失效"); }, "the refusal"));
    letAlertGo();
    EXPECT_EQ(top(), again) << "a refused registration stays";
}

TEST_F(VisitRegistration, RegistersByItsOwnIdEvenWhenTheDataDidNotLoad) {
    // The data request is refused, yet the button still registers with the screen's own id, 9999.
    auto screen = open(9999); // no such authorisation: the data request is refused
    EXPECT_FALSE(screen->model());
    // With no model, the rows keep their labels and their fields stay empty.
    EXPECT_EQ(rowTexts(*screen)[0], "授权人=");
    screen->commandButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    ASSERT_TRUE(support::waitUntil([&] { return shows("登记失败：访客授权不存在"); }, "the refusal"));
    EXPECT_EQ(lastParams(kRegister)["visitorId"], 9999);
    letAlertGo();
    // Any other refusal code shows the server's message alone.
    answer(kRegister, 3002, "暂不能登记");
    screen->commandButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    ASSERT_TRUE(support::waitUntil([&] { return shows("暂不能登记"); }, "the server's message"));
    EXPECT_FALSE(shows("登记失败：暂不能登记"));
    letAlertGo();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(loginScreens, 0);
}

// A success whose data names no visitor fills nothing: no "当天", no day of 1970.
TEST_F(VisitRegistration, ASuccessWithoutTheVisitorLeavesTheRowsEmpty) {
    // Three success replies that name no usable visitor: no visitor key, a null visitor and a
    // visitor given as a string. Each must leave the model empty and every row ending in "=".
    for (const Json& data : {Json::object(), Json{{"visitor", nullptr}}, Json{{"visitor", "张小明"}}}) {
        SCOPED_TRACE(data.dump());
        answer(kInfo, 0, "", data);
        auto screen = open(7001);
        EXPECT_FALSE(screen->model());
        for (const auto& row : rowTexts(*screen))
            EXPECT_EQ(row.back(), '=') << row;
        // Popped before the next round, so each round's screen is pushed onto the root. opened
        // keeps counting across rounds, so each open waits for one more answer.
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(VisitRegistration, TheHistoryListsTheStewardsVisitsWithTheirStatus) {
    auto history = push(VistorVisitHistoryViewController::create());
    ASSERT_TRUE(support::waitUntil([&] { return history->listArray().size() == 2; }, "the history's rows"));
    EXPECT_TRUE(shows("访客记录"));
    // Only the paging fields go with the request.
    auto params = lastParams(kHistory);
    // The access token varies, so it is dropped before comparing. What is left is pageIndex, sent
    // as the string "1", and pageSize, sent as the number 10.
    params.erase("accessToken");
    EXPECT_EQ(params, (Json{{"pageIndex", "1"}, {"pageSize", 10}}));
    auto& table = *history->listTableView();
    EXPECT_EQ(history->tableView_heightForRowAtIndexPath(table, {0, 0}), 70);
    auto cell = std::dynamic_pointer_cast<AuthorizationListCell>(
        history->tableView_cellForRowAtIndexPath(table, {0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), "到访时间:" + day(1765411200000));
    EXPECT_EQ(cell->nameLabel()->text(), "访客姓名:周杰");
    EXPECT_EQ(cell->countLabel()->text(), "有效期:一进一出");
    // Status "3" picks picture 3 of the small status pictures.
    EXPECT_EQ(cell->statusImageView()->image(), platform::Image::named(Pictures::kVisitorStatusSmall[3]));
    // A tap only deselects.
    history->tableView_didSelectRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(top(), history);
}

TEST_F(VisitRegistration, AVisitorRowShowsItsValidityAndStatusAndForgetsTheLastRowsPicture) {
    struct Row {
        std::optional<double> type;
        std::string status;
        const char* validity;
        const char* picture; // null: none
    };
    const Row rows[] = {
        {1, "3", "有效期:一进一出", "authorization_status_small_entered"},
        {0, "0", "有效期:当天", nullptr},
        {2, "1", "有效期:当天", "authorization_status_small_unregister"},
        {std::nullopt, "6", "有效期:当天", nullptr},
        {1, "5", "有效期:一进一出", "authorization_status_small_overtime"},
        {0, "", "有效期:当天", nullptr},
        {0, "2", "有效期:当天", "authorization_status_small_register"},
        {0, "4", "有效期:当天", "authorization_status_small_exited"},
    };
    // One cell is reused for every row. A status with no picture (here "0", "6" and the empty
    // string) must clear the previous row's picture, so the image is checked as null and not
    // merely unchanged.
    auto cell = AuthorizationListCell::create("identifier_list");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        VisitorListModel model;
        model.validPeriodType = row.type;
        model.statusEnum = row.status;
        model.visitorName = "访客";
        cell->setDataModel(model);
        EXPECT_EQ(cell->countLabel()->text(), row.validity);
        EXPECT_EQ(cell->statusImageView()->image(),
                  row.picture ? platform::Image::named(row.picture) : nullptr);
    }
    // An absent model changes nothing; an absent date reads as 1970.
    cell->setDataModel(std::nullopt);
    EXPECT_EQ(cell->nameLabel()->text(), "访客姓名:访客");
    EXPECT_EQ(cell->timeLabel()->text(), "到访时间:" + day(0));
}
