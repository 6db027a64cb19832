// My page as the 我的 tab's root: the steward's record from the stand-in server, the balance in
// yuan from fen, the stretching header, where each row leads, and the resident app's link or its
// store page.
#include "MineFixture.h"

#include "core/CompanyAddress.h"
#include "mine/MineSettingsViewController.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/LogCapture.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBar.h"

#include <fstream>
#include <limits>
#include <sstream>

using namespace vuvar;
using vuvar::test::MineTest;

namespace {

class MinePage : public MineTest {};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(MinePage, ShowsTheStewardsRecordOnceAndKeepsNoSecretOfTheReply) {
    platform::LogCapture log;
    EXPECT_EQ(mine->nameLabel()->text(), "") << "empty until the reply";
    EXPECT_FALSE(mine->headerImageView()->image());
    ASSERT_TRUE(waitForMineData());

    EXPECT_EQ(mine->nameLabel()->text(), "王管家 ID 880001");
    EXPECT_TRUE(mine->headerImageView()->image());
    EXPECT_EQ(mine->rowCell(0, 0)->detailTextLabel()->text(), "客服管家");
    EXPECT_EQ(mine->rowCell(0, 1)->detailTextLabel()->text(), "13800138000");
    EXPECT_EQ(mine->rowCell(0, 2)->detailTextLabel()->text(), "¥ 123.45");
    EXPECT_EQ(requestsFor("property.myHomePageService.homePage"), 1u);

    // The reply's login secret key and identity-card number are kept nowhere and never logged.
    platform::RunLoop::main().runUntilIdle();
    for (const char* secret : {"fixture-login-secret-20001", "110101199001011234"}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(log.containsText(secret));
        EXPECT_EQ(fileText(platform::appDataDir() / "defaults.json").find(secret), std::string::npos);
        EXPECT_EQ(fileText(platform::appDataDir() / "keychain.json").find(secret), std::string::npos);
    }

    // Later appearances of the tab do not ask again.
    tabs->setSelectedIndex(0);
    tabs->setSelectedIndex(3);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(requestsFor("property.myHomePageService.homePage"), 1u);
}

TEST_F(MinePage, ShowsTheBalanceInYuanFromFen) {
    ASSERT_TRUE(waitForMineData());
    struct Case {
        platform::Json balance; // null: the reply has none
        const char* shown;
    };
    const Case cases[] = {
        {12345, "¥ 123.45"},
        {nullptr, "¥ 0.00"},
        {0, "¥ 0.00"},
        {5, "¥ 0.05"},
        {100, "¥ 1.00"},
        {-250, "¥ -2.50"},
        {"678", "¥ 6.78"}, // a number written as text
        {std::numeric_limits<std::int64_t>::max(), "¥ 92233720368547758.07"},
        {std::numeric_limits<std::int64_t>::min(), "¥ -92233720368547758.08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        platform::Json data{{"nickname", "王管家"}, {"tezid", "880001"}};
        if (!c.balance.is_null()) data["balance"] = c.balance;
        mine->showMineData(data);
        EXPECT_EQ(mine->rowCell(0, 2)->detailTextLabel()->text(), c.shown);
    }
}

TEST_F(MinePage, ADataThatMakesNoRecordChangesNothing) {
    ASSERT_TRUE(waitForMineData());
    for (const platform::Json& data :
         {platform::Json(nullptr), platform::Json::array(), platform::Json("x")}) {
        SCOPED_TRACE(data.dump());
        mine->showMineData(data);
        EXPECT_EQ(mine->nameLabel()->text(), "王管家 ID 880001");
        EXPECT_EQ(mine->rowCell(0, 2)->detailTextLabel()->text(), "¥ 123.45");
    }
}

TEST_F(MinePage, TheHeaderNamesWhatTheRecordHas) {
    struct Case {
        const char* nickname;
        const char* tezid;
        const char* shown;
    };
    for (const auto& c : {Case{"王管家", "880001", "王管家 ID 880001"}, Case{"", "880001", "ID 880001"},
                          Case{"王管家", "", "王管家"}, Case{"", "", ""}}) {
        SCOPED_TRACE(c.shown);
        mine->showMineData({{"nickname", c.nickname}, {"tezid", c.tezid}});
        EXPECT_EQ(mine->nameLabel()->text(), c.shown);
    }
}

TEST_F(MinePage, TheHeaderRestsAbove212PointsAndStretchesBy50AtMost) {
    auto table = mine->tableView();
    EXPECT_EQ(table->contentInset().top, MineMainViewController::kHeaderHeight);
    EXPECT_EQ(table->contentOffset().y, -212);
    EXPECT_EQ(mine->headerImageView()->frame(), (platform::Rect{0, -212, 375, 212}));

    struct Case {
        double y;      // where the list is scrolled to
        double offset; // where it stays
        platform::Rect header;
    };
    const Case cases[] = {
        {-230, -230, {0, -230, 375, 230}}, // pulled 18 points: the picture fills the gap
        {-262, -262, {0, -262, 375, 262}}, // the limit itself
        {-400, -262, {0, -262, 375, 262}}, // beyond: held at the limit
        // Back at rest, even in one jump from a stretch: the header rests too (the avatar and the
        // name back in their place).
        {-212, -212, {0, -212, 375, 212}},
        {-240, -240, {0, -240, 375, 240}},
        {100, 100, {0, -212, 375, 212}}, // scrolled up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        table->setContentOffset({0, c.y});
        EXPECT_EQ(table->contentOffset().y, c.offset);
        EXPECT_EQ(mine->headerImageView()->frame(), c.header);
    }

    // A finger pulling the list far down stops at 262 points too; let go, all is back at rest.
    table->setContentOffset({0, -212});
    window->drag({187, 300}, {187, 600});
    EXPECT_GE(table->contentOffset().y, -262);
    EXPECT_GE(mine->headerImageView()->frame().y, -262);
    platform::RunLoop::main().advance(platform::Duration(1));
    EXPECT_EQ(table->contentOffset().y, -212);
    EXPECT_EQ(mine->headerImageView()->frame(), (platform::Rect{0, -212, 375, 212}));
}

TEST_F(MinePage, EachRowLeadsWhereItSays) {
    ASSERT_TRUE(waitForMineData());
    auto navigation = mine->navigationController();
    struct Case {
        int section, row;
        const char* title;
        bool disclosure, highlights;
    };
    const Case cases[] = {
        {0, 0, "所在职位", false, false},   {0, 1, "手机号码", false, false}, {0, 2, "账单明细", true, true},
        {1, 0, "邀请同事加入", true, true}, {2, 0, "进入vaz", true, true},    {2, 1, "设置", true, true},
    };
    auto table = mine->tableView();
    ASSERT_EQ(table->numberOfSections(), 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto cell = mine->rowCell(c.section, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->textLabel()->text(), c.title);
        EXPECT_TRUE(cell->imageView()->image()) << "every row has its icon";
        EXPECT_EQ(cell->accessoryType() == platform::TableViewCellAccessoryType::disclosureIndicator,
                  c.disclosure);
        EXPECT_EQ(mine->tableView_shouldHighlightRowAtIndexPath(
                      *table, platform::IndexPath::forRow(c.row, c.section)),
                  c.highlights);
    }

    // The position and the phone number lead nowhere.
    for (const char* title : {"所在职位", "手机号码"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(window->tapViewWithText(title));
        settle();
        EXPECT_EQ(topOfMineTab(), mine);
    }

    // The bill and the invitation are company web pages, pushed onto this tab's stack.
    struct Page {
        const char* row;
        std::string url;
        const char* title;
    };
    const Page pages[] = {
        {"账单明细", KZQAPIUrl::urlForBillDetail(), "..."},
        {"邀请同事加入", KZQAPIUrl::urlForInviteColleague(), "邀请同事加入"},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.row);
        openedPages.clear();
        ASSERT_TRUE(window->tapViewWithText(p.row));
        settle();
        ASSERT_EQ(openedPages.size(), 1u);
        EXPECT_EQ(openedPages[0].url, p.url);
        EXPECT_EQ(openedPages[0].title, p.title);
        // The page screen adds the steward's token to the company's own addresses: these are.
        EXPECT_TRUE(isCompanyAddress(p.url));
        EXPECT_NE(addressWithAccessToken(p.url).find("accessToken=" + *RunSession::shared().accessToken()),
                  std::string::npos);
        EXPECT_NE(topOfMineTab(), mine);
        EXPECT_TRUE(tabs->tabBar().isHidden());
        navigation->popViewControllerAnimated(false);
        ASSERT_EQ(topOfMineTab(), mine);
    }
    EXPECT_EQ(KZQAPIUrl::urlForBillDetail(),
              "http://" + KZQAPIUrl::webHost() + "/h5/property/marketcoupons/bill.html");
    EXPECT_EQ(KZQAPIUrl::urlForInviteColleague(),
              "http://" + KZQAPIUrl::webHost() + "/h5/property/yqts/yqts.html?share=1");

    ASSERT_TRUE(window->tapViewWithText("设置"));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<MineSettingsViewController>(topOfMineTab()));
}

TEST_F(MinePage, OpensTheResidentAppOrElseItsStorePage) {
    ASSERT_TRUE(waitForMineData());
    const std::string store = MineMainViewController::residentAppStoreLink();
    ASSERT_FALSE(store.empty());
    struct Case {
        const char* name;
        bool installed;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"the resident app is installed", true, {"qolmerado://qolmerado"}},
        {"it is not", false, {store}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& application = platform::Application::shared();
        application.reset();
        if (c.installed) application.setOpenableSchemes({"http", "https", "qolmerado"});
        ASSERT_TRUE(window->tapViewWithText("进入vaz"));
        EXPECT_EQ(application.openedURLs(), c.opened);
        EXPECT_EQ(application.requestedURLs(), c.opened) << "nothing else was asked";
        EXPECT_EQ(topOfMineTab(), mine) << "the app is left, the page stays";
    }
}
