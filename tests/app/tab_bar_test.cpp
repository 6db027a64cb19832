/*
 * Checks the main tab controller and the launch window. Each of the four tabs holds its root
 * screen in its own plain navigation stack with the system bar hidden, and its tab item takes
 * title and tag from KZQTabBarController::kTabs in the same order. Pushing a screen hides the tab
 * bar, and popping back to the root shows it again and releases the pushed screen. SetUp builds a
 * new tab controller and shows it in the test window, and stack() gives a tab's navigation
 * controller, or null when the tab holds another type.
 */
#include "app/KZQTabBarController.h"
#include "app/UIWindowLaunch.h"
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "core/KZQRule.h"
#include "home/FindViewController.h"
#include "home/FrontPageViewController.h"
#include "home/StewardViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "tests/support/app/CoreTest.h"

#include <gtest/gtest.h>

using namespace vuvar;

class TabBar : public vuvar::test::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        tabs = KZQTabBarController::create();
        showWindow(tabs);
    }
    // at() throws on an index outside the four tabs; the cast gives null for a non-navigation
    // controller, which is why callers ASSERT_TRUE its result.
    std::shared_ptr<KZQPlainNavgationController> stack(int index) const {
        return std::dynamic_pointer_cast<KZQPlainNavgationController>(tabs->viewControllers().at(index));
    }

    std::shared_ptr<KZQTabBarController> tabs;
};

TEST_F(TabBar, FourTabsEachWithItsOwnStackAndTheFirstSelected) {
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // Listed in tab order, so roots[i] must match both viewControllers()[i] and kTabs[i].
    const std::shared_ptr<platform::ViewController> roots[] = {tabs->frontpageVC(), tabs->stewardVC(),
                                                               tabs->findVC(), tabs->mineVC()};
    for (int i = 0; i < 4; ++i) {
        const auto& tab = KZQTabBarController::kTabs[i];
        // Labels any failure in this pass with the tab's title.
        SCOPED_TRACE(tab.title);
        auto navigation = stack(i);
        ASSERT_TRUE(navigation);
        EXPECT_TRUE(navigation->isNavigationBarHidden()) << "the screens draw their own bar";
        ASSERT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_EQ(navigation->viewControllers()[0], roots[i]);
        EXPECT_TRUE(std::dynamic_pointer_cast<KZQPlainViewController>(roots[i]));
        // Tab items are read at the same index as the stack and kTabs entry.
        auto item = tabs->tabBar().items().at(static_cast<std::size_t>(i));
        EXPECT_EQ(item->title(), tab.title);
        EXPECT_EQ(item->tag(), tab.tag);
        EXPECT_TRUE(item->imagesAlwaysOriginal());
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<FrontPageViewController>(tabs->frontpageVC()));
    EXPECT_TRUE(std::dynamic_pointer_cast<StewardViewController>(tabs->stewardVC()));
    EXPECT_TRUE(std::dynamic_pointer_cast<FindViewController>(tabs->findVC()));
    // Not null here, because the loop already checked that every root is a KZQPlainViewController.
    auto front = std::dynamic_pointer_cast<KZQPlainViewController>(tabs->frontpageVC());
    ASSERT_TRUE(front->plainNavigationBar());
    EXPECT_EQ(front->plainNavigationBar()->labelTitle()->text(), "") << "the community button stands there";
    EXPECT_FALSE(front->plainNavigationBar()->btnLeft()) << "a root has no way back";
    EXPECT_FALSE(tabs->tabBar().isHidden());
}

TEST_F(TabBar, PushedScreensHideTheTabBarUntilTheStackIsBackAtItsRoot) {
    tabs->setSelectedIndex(1);
    auto navigation = stack(1);
    auto pushed = KZQPlainViewController::create();
    // A weak reference, so the test can show the popped screen is released.
    std::weak_ptr<KZQPlainViewController> weak = pushed;
    navigation->pushViewController(pushed, false);
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed());
    // Only the pushed screen hides the bar; the root must not, or the bar would stay hidden after
    // the pop.
    EXPECT_FALSE(navigation->viewControllers()[0]->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs->tabBar().isHidden());

    // The back button of the pushed screen's own bar.
    auto back = pushed->plainNavigationBar()->btnLeft();
    ASSERT_TRUE(back);
    // Drops the test's own reference, so only the navigation stack keeps the screen alive until it
    // is popped.
    pushed.reset();
    ASSERT_TRUE(window->tapView(back));
    // Gives the run loop a second, so the pop and the work that follows it finish before the
    // checks.
    platform::RunLoop::main().advance(platform::Duration(1));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(tabs->tabBar().isHidden());
    EXPECT_TRUE(weak.expired()) << "a popped screen goes away";
}

TEST_F(TabBar, TheLaunchWindowIsScreenSizedWhiteKeyAndShowsTheLightStatusBar) {
    auto& app = platform::Application::shared();
    // Sets the opposite state first, so the checks below prove that appWindow() itself showed the
    // bar and made it light.
    app.setStatusBarHidden(true);
    app.setStatusBarStyle(platform::StatusBarStyle::defaultStyle);
    auto launchWindow = UIWindowLaunch::appWindow();
    EXPECT_EQ(platform::Window::keyWindow(), launchWindow);
    EXPECT_FALSE(launchWindow->isHidden());
    EXPECT_EQ(launchWindow->frame(), platform::Screen::main().bounds());
    EXPECT_EQ(launchWindow->backgroundColor(), platform::Color::white());
    EXPECT_FALSE(app.statusBarHidden());
    EXPECT_EQ(app.statusBarStyle(), platform::StatusBarStyle::lightContent);
    // Makes the fixture's window key again, so this test's launch window does not stay key for
    // what runs after it.
    window->makeKeyAndVisible();
}
