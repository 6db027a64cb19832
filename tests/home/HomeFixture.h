#pragma once
// The signed-in main screen as the app builds it: the fixture steward 10086 signed in against the
// in-process stand-in server, and the app's own tab bar as the window's root, its home page
// loaded with the home data and the statistics of the steward's default community (桂花园). The
// router's web page and the steward report screen are stand-ins that say what they were opened
// for.
#include "tests/core/BaseScreenFixture.h"
#include "tests/support/SignedIn.h"

#include "app/KZQTabBarController.h"
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "core/PageTargets.h"
#include "home/FindViewController.h"
#include "home/FrontPageViewController.h"
#include "home/StewardViewController.h"
#include "messages/MessageListViewController.h"
#include "platform/ui/Application.h"

#include <string>
#include <vector>

namespace vuvar::test {

class SignedInTabsTest : public BaseScreenTest {
  protected:
    // A screen the router opened, saying what for.
    struct Opened {
        std::string what;
    };

    void SetUp() override {
        BaseScreenTest::SetUp();
        KZQRule::instanceSingleton().didSuccessLogin = true;
        support::signInAsSteward();
        PageTargets::shared().messageList = [] { return MessageListViewController::create(); };
        PageTargets::shared().plainWebView = [this](const std::string& pageUrl, const std::string& title) {
            opened.push_back("web " + title + " " + pageUrl);
            return standIn(title);
        };
        PageTargets::shared().stewardReport = [this] {
            opened.push_back("steward reports");
            return standIn("管家报告");
        };
        tabs = KZQTabBarController::create();
        window->setRootViewController(tabs);
        page = std::dynamic_pointer_cast<FrontPageViewController>(tabs->frontpageVC());
        ASSERT_TRUE(page);
        ASSERT_TRUE(support::waitUntil([&] { return page->frontpageModel() && statisticsShown(); },
                                       "the home data and the statistics on the home page"));
    }
    void TearDown() override {
        page.reset();
        tabs.reset();
        BaseScreenTest::TearDown();
    }

    static std::shared_ptr<platform::ViewController> standIn(const std::string& title) {
        auto screen = KZQPlainViewController::create();
        screen->setTitle(title);
        return screen;
    }
    // The facts of a statistics reply are on the page (a community of the fixture has residents).
    bool statisticsShown() const {
        return page->infosCell()->livingGroupInfoButton()->mainTitleLabel()->text() != "0户";
    }
    std::shared_ptr<platform::NavigationController> stack(int tab) const {
        return std::dynamic_pointer_cast<platform::NavigationController>(
            tabs->viewControllers().at(static_cast<std::size_t>(tab)));
    }
    // Lets a push or pop finish.
    void settle() { platform::RunLoop::main().advance(platform::ViewController::transitionDuration); }
    // The texts of the facts tiles, left to right.
    std::vector<std::string> facts() const {
        const auto& cell = *page->infosCell();
        return {cell.buidingAreaInfoButton()->mainTitleLabel()->text(),
                cell.livingGroupInfoButton()->mainTitleLabel()->text(),
                cell.parkingNumInfoButton()->mainTitleLabel()->text()};
    }
    // The titles of the grid's tiles, in tag order.
    std::vector<std::string> gridTitles() const {
        std::vector<std::string> titles;
        for (const auto& view : page->commandCell()->contentView()->subviews())
            if (auto tile = std::dynamic_pointer_cast<FrontPageCommandButton>(view))
                titles.push_back(tile->mainTitleLabel()->text());
        return titles;
    }
    std::shared_ptr<FrontPageCommandButton> tile(const std::string& title) const {
        for (const auto& view : page->commandCell()->contentView()->subviews())
            if (auto tile = std::dynamic_pointer_cast<FrontPageCommandButton>(view);
                tile && tile->mainTitleLabel()->text() == title)
                return tile;
        return nullptr;
    }
    // The params of the last request the server saw for the method.
    platform::Json lastParams(const std::string& method) const {
        auto log = server->server().requestLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->method == method)
                return platform::parseJson(it->fields["params"]).value_or(platform::Json());
        return nullptr;
    }

    static constexpr const char* kHomeData = "property.homePageService.getHomePageData";
    static constexpr const char* kStatistics = "property.statisticService.statisticInfo";
    static constexpr const char* kMessageCount = "property.steward.pushService.loadMsgCount";
    static constexpr const char* kModule = "property.homePageService.findByModuleCode";
    static constexpr const char* kSaveChoice = "property.homePageService.saveCustomConf";

    std::shared_ptr<KZQTabBarController> tabs;
    std::shared_ptr<FrontPageViewController> page;
    std::vector<std::string> opened;
};

} // namespace vuvar::test
