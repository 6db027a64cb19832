/*
 * Tests how view controllers load, appear, disappear and are released when they are shown as the
 * window's root, pushed and popped on a navigation stack, presented and dismissed, or switched in
 * a tab bar. Probe screens write each lifecycle callback into one log owned by the fixture, which
 * hands out one probe per name so later steps can refer to the same screen. Parameterised cases
 * give a setup, an operation, and the callbacks expected at once and only after the transition
 * duration. The main run loop is advanced in two parts to show nothing finishes early. Further
 * tests cover lifetimes, refused presentations and pushes, the navigation bar, the tab bar and the
 * edge-swipe pop.
 */
#include "platform/foundation/LogCapture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Log = std::vector<std::string>;

// A screen that writes its callbacks into a shared log as "A willAppear".
class Probe : public ViewController {
  public:
    // The log is held by reference: the probe writes into the fixture's log and does not own it.
    Probe(platform::CreateKey key, std::string name, Log& log)
        : ViewController(key), m_name(std::move(name)), m_log(log) {}
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    // Layout passes are counted in layouts rather than logged, which keeps them out of the
    // appearance logs compared below.
    void viewDidLayoutSubviews() override { ++layouts; }
    int layouts = 0;

  private:
    // Entries read as the name and then the callback, for example A willAppear.
    void note(const char* what) { m_log.push_back(m_name + " " + what); }
    std::string m_name;
    Log& m_log;
};

class Controllers : public support::WindowTest {
  public:
    // The appearance cases reach the window from outside the fixture.
    using WindowTest::window;

    // Dropping the root first lets the window release the screens this test showed before the base
    // fixture tears the window down.
    void TearDown() override {
        window->setRootViewController(nullptr);
        WindowTest::TearDown();
    }

    // Returns the cached probe for a name and creates it on first use; after probes is cleared,
    // the next call makes a fresh screen.
    std::shared_ptr<Probe> probe(const std::string& name) {
        auto& p = probes[name];
        if (!p) p = platform::make<Probe>(name, log);
        return p;
    }
    // Shows a root and forgets what that logged.
    void show(std::shared_ptr<ViewController> root) {
        window->setRootViewController(std::move(root));
        // The log is cleared after the root is set, so the setup's own callbacks stay out of what
        // the tests compare.
        log.clear();
    }
    std::shared_ptr<NavigationController> stack() const {
        // Null when the root is not a navigation controller.
        return std::dynamic_pointer_cast<NavigationController>(window->rootViewController());
    }
    // Advances exactly one transition duration, which is enough to finish any animated transition
    // started before it.
    void settle() { RunLoop::main().advance(ViewController::transitionDuration); }
    void presentFrom(const std::string& presenter, const std::string& presented, bool animated) {
        // The completion logs the word completion, so the cases can check that it comes after the
        // appearance callbacks.
        probe(presenter)->presentViewController(probe(presented), animated,
                                                [this] { log.push_back("completion"); });
    }

    std::map<std::string, std::shared_ptr<Probe>> probes;
    Log log;
};

// One appearance scenario; atOnce followed by afterDuration is the whole log expected once the
// transition has finished.
struct AppearanceCase {
    const char* name;
    std::function<void(Controllers&)> setup;
    std::function<void(Controllers&)> operation;
    Log atOnce;        // logged when the operation returns
    Log afterDuration; // logged once the transition's time has passed, not earlier
};

class AppearanceOrder : public Controllers, public ::testing::WithParamInterface<AppearanceCase> {};

TEST_P(AppearanceOrder, CallbacksComeInThePlatformsOrder) {
    const auto& c = GetParam();
    // Setup may start transitions of its own; settling and then clearing the log leaves only the
    // operation's callbacks.
    c.setup(*this);
    settle();
    log.clear();
    c.operation(*this);
    EXPECT_EQ(log, c.atOnce);
    // Advancing to 0.01 seconds short of the duration must change nothing, and the last 0.01
    // seconds must add exactly afterDuration.
    RunLoop::main().advance(ViewController::transitionDuration - Duration(0.01));
    EXPECT_EQ(log, c.atOnce) << "nothing finishes before the transition's duration";
    RunLoop::main().advance(Duration(0.01));
    Log all = c.atOnce;
    all.insert(all.end(), c.afterDuration.begin(), c.afterDuration.end());
    EXPECT_EQ(log, all);
}

// Each instantiated test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Controllers, AppearanceOrder,
    ::testing::Values(
        AppearanceCase{"RootReplacement",
                       [](Controllers& t) { t.show(t.probe("A")); },
                       [](Controllers& t) { t.window->setRootViewController(t.probe("B")); },
                       {"A willDisappear", "B viewDidLoad", "B willAppear", "A didDisappear", "B didAppear"},
                       {}},
        AppearanceCase{"RootReplacementByAStack",
                       [](Controllers& t) { t.show(t.probe("A")); },
                       [](Controllers& t) {
                           // A stack as the new root logs the same order as a plain screen, with
                           // the stack's root B receiving the callbacks.
                           t.window->setRootViewController(NavigationController::create(t.probe("B")));
                       },
                       {"A willDisappear", "B viewDidLoad", "B willAppear", "A didDisappear", "B didAppear"},
                       {}},
        AppearanceCase{"AnimatedPush",
                       [](Controllers& t) { t.show(NavigationController::create(t.probe("A"))); },
                       [](Controllers& t) { t.stack()->pushViewController(t.probe("B"), true); },
                       {"A willDisappear", "B viewDidLoad", "B willAppear"},
                       {"A didDisappear", "B didAppear"}},
        AppearanceCase{"PushWithoutAnimation",
                       [](Controllers& t) { t.show(NavigationController::create(t.probe("A"))); },
                       [](Controllers& t) { t.stack()->pushViewController(t.probe("B"), false); },
                       {"A willDisappear", "B viewDidLoad", "B willAppear", "A didDisappear", "B didAppear"},
                       {}},
        AppearanceCase{"AnimatedPop",
                       [](Controllers& t) {
                           t.show(NavigationController::create(t.probe("A")));
                           // B is pushed without animation, so it is already on top when the
                           // animated pop begins.
                           t.stack()->pushViewController(t.probe("B"), false);
                       },
                       [](Controllers& t) { t.stack()->popViewControllerAnimated(true); },
                       {"B willDisappear", "A willAppear"},
                       {"B didDisappear", "A didAppear"}},
        AppearanceCase{"PopToRootTouchesOnlyTopAndRoot",
                       [](Controllers& t) {
                           t.show(NavigationController::create(t.probe("A")));
                           t.stack()->pushViewController(t.probe("B"), false);
                           // With C on top, popping to the root logs only C and A; B, in the
                           // middle, gets no callbacks.
                           t.stack()->pushViewController(t.probe("C"), false);
                       },
                       [](Controllers& t) { t.stack()->popToRootViewControllerAnimated(true); },
                       {"C willDisappear", "A willAppear"},
                       {"C didDisappear", "A didAppear"}},
        AppearanceCase{"SetViewControllersSwapsTheTop",
                       [](Controllers& t) {
                           t.show(NavigationController::create(t.probe("A")));
                           t.stack()->pushViewController(t.probe("B"), false);
                       },
                       [](Controllers& t) {
                           // A stays at the bottom, so only the top changes from B to D, and D
                           // loads because it was never shown.
                           t.stack()->setViewControllers({t.probe("A"), t.probe("D")}, true);
                       },
                       {"B willDisappear", "D viewDidLoad", "D willAppear"},
                       {"B didDisappear", "D didAppear"}},
        AppearanceCase{"Present",
                       [](Controllers& t) { t.show(t.probe("A")); },
                       [](Controllers& t) { t.presentFrom("A", "B", true); },
                       {"A willDisappear", "B viewDidLoad", "B willAppear"},
                       {"A didDisappear", "B didAppear", "completion"}},
        AppearanceCase{"PresentFromInsideAStack",
                       [](Controllers& t) { t.show(NavigationController::create(t.probe("A"))); },
                       [](Controllers& t) { t.presentFrom("A", "B", true); },
                       {"A willDisappear", "B viewDidLoad", "B willAppear"},
                       {"A didDisappear", "B didAppear", "completion"}},
        AppearanceCase{"Dismiss",
                       [](Controllers& t) {
                           t.show(t.probe("A"));
                           // B is presented without animation, so it is already showing when the
                           // operation dismisses it.
                           t.probe("A")->presentViewController(t.probe("B"), false);
                       },
                       [](Controllers& t) {
                           t.probe("B")->dismissViewControllerAnimated(
                               true, [&t] { t.log.push_back("completion"); });
                       },
                       {"B willDisappear", "A willAppear"},
                       {"B didDisappear", "A didAppear", "completion"}},
        AppearanceCase{"DismissingThePresenterDismissesTheWholeChain",
                       [](Controllers& t) {
                           t.show(t.probe("A"));
                           t.probe("A")->presentViewController(t.probe("B"), false);
                           // C is presented from B. Dismissing from A takes both down, yet only
                           // the topmost C and the uncovered A are logged.
                           t.probe("B")->presentViewController(t.probe("C"), false);
                       },
                       [](Controllers& t) { t.probe("A")->dismissViewControllerAnimated(true); },
                       {"C willDisappear", "A willAppear"},
                       {"C didDisappear", "A didAppear"}},
        AppearanceCase{"TabSwitch",
                       [](Controllers& t) {
                           auto tabs = TabBarController::create();
                           tabs->setViewControllers({t.probe("A"), t.probe("B")});
                           t.show(tabs);
                       },
                       [](Controllers& t) {
                           // The unchecked cast relies on setup having made the root a
                           // TabBarController; a tab switch finishes at once, with all five
                           // callbacks and nothing afterwards.
                           std::static_pointer_cast<TabBarController>(t.window->rootViewController())
                               ->setSelectedIndex(1);
                       },
                       {"A willDisappear", "B viewDidLoad", "B willAppear", "A didDisappear", "B didAppear"},
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controllers, ViewLoadsLazilyOnceWithTheControllerNextInTheResponderChain) {
    auto a = probe("A");
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(log.empty());
    // The view is made on first access; the second call returns the view already loaded, so
    // viewDidLoad is logged once.
    auto view = a->view();
    a->view();
    EXPECT_EQ(log, Log{"A viewDidLoad"});
    // Before it is shown, the view is sized to the screen's application frame.
    EXPECT_EQ(view->bounds().size(), Screen::main().applicationFrame().size());
    // A loaded view's next responder is its controller; once the controller is shown as root, its
    // own next responder is the window.
    EXPECT_EQ(view->nextResponder(), std::static_pointer_cast<Responder>(a));

    show(a);
    EXPECT_EQ(a->nextResponder(), std::static_pointer_cast<Responder>(window));
    EXPECT_EQ(view->frame(), window->bounds());
    int before = a->layouts;
    // One requested layout pass gives exactly one viewDidLayoutSubviews.
    view->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(a->layouts, before + 1);
}

TEST_F(Controllers, ReplacedRootIsReleasedWithItsStackAndPresentedChain) {
    auto navigation = NavigationController::create(probe("A"));
    show(navigation);
    navigation->pushViewController(probe("B"), false);
    probe("B")->presentViewController(probe("C"), false);
    // Weak pointers watch the stack, its two screens and the screen presented from B without
    // keeping any of them alive.
    std::vector<std::weak_ptr<ViewController>> old{navigation, probe("A"), probe("B"), probe("C")};
    navigation.reset();
    probes.clear();
    ASSERT_FALSE(old[3].expired()) << "the window keeps the old screens until the root changes";

    // Replacing the root releases the old stack together with the screen presented from inside it.
    window->setRootViewController(probe("D"));

    for (auto& weak : old)
        EXPECT_TRUE(weak.expired());
    // probe D is created fresh here because probes was cleared, and its view becomes the window's
    // first subview.
    EXPECT_EQ(window->subviews().front(), probe("D")->view());
}

TEST_F(Controllers, PoppedAndDismissedScreensAreReleasedOnceTheirTransitionFinished) {
    show(NavigationController::create(probe("A")));
    stack()->pushViewController(probe("B"), false);
    probe("B")->presentViewController(probe("P"), false);
    // With the cached strong references erased, only the stack and the presentation keep B and P
    // alive.
    std::weak_ptr<ViewController> pushed = probe("B"), presented = probe("P");
    probes.erase("B");
    probes.erase("P");

    presented.lock()->dismissViewControllerAnimated(true);
    // An animated dismissal holds the presented screen until the transition ends, and the pop
    // below does the same for the pushed one.
    EXPECT_FALSE(presented.expired());
    settle();
    EXPECT_TRUE(presented.expired());

    stack()->popViewControllerAnimated(true);
    EXPECT_FALSE(pushed.expired());
    settle();
    EXPECT_TRUE(pushed.expired());
    EXPECT_EQ(stack()->viewControllers().size(), 1u);
}

TEST_F(Controllers, SecondPresentationIsRefusedAndItsCompletionNeverRuns) {
    show(probe("A"));
    LogCapture capture;
    bool firstDone = false, secondDone = false;
    probe("A")->presentViewController(probe("B"), true, [&] { firstDone = true; });
    // Asked while the first animated presentation is still running, so this one is refused.
    probe("A")->presentViewController(probe("C"), true, [&] { secondDone = true; });
    settle();
    // Asked again after settling, while A still presents B: refused again, which makes two
    // refusals in all.
    probe("A")->presentViewController(probe("C"), false, [&] { secondDone = true; });
    settle();

    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(ViewController::refusedPresentations(), 2);
    EXPECT_TRUE(capture.containsText("which is already presenting"));
    EXPECT_EQ(probe("A")->presentedViewController(), probe("B"));
    EXPECT_EQ(probe("B")->presentingViewController(), probe("A"));
    // The refused screen's view never loads.
    EXPECT_FALSE(probe("C")->isViewLoaded());
    // The presented screen covers the window: the presenter's view left it.
    EXPECT_EQ(window->subviews().back(), probe("B")->view());
    // While the presented screen covers the window, the presenter's view is in no window.
    EXPECT_EQ(probe("A")->view()->window(), nullptr);
}

// A root screen that opens its target as soon as its view loads: the stack shows the target, the
// root's view stays out of the way, and back from the target shows the root.
TEST_F(Controllers, APushFromTheRootsFirstLoadShowsThePushedScreen) {
    class Opener : public ViewController {
      public:
        Opener(CreateKey key, std::shared_ptr<ViewController> target)
            : ViewController(key), m_target(std::move(target)) {}
        // Pushes during the root's first view load, which here happens when the stack is
        // presented.
        void viewDidLoad() override { navigationController()->pushViewController(m_target, false); }

      private:
        std::shared_ptr<ViewController> m_target;
    };
    auto root = platform::make<Opener>(probe("T"));
    auto navigation = NavigationController::create(root);
    show(probe("A"));
    // Presenting the stack loads its root's view, which pushes T, so the stack holds two screens
    // as soon as this returns.
    probe("A")->presentViewController(navigation, false);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(probe("T")->view()->superview().get(), navigation->view().get());
    EXPECT_NE(root->view()->superview().get(), navigation->view().get())
        << "the root's view does not cover it";
    // A point in the content area hits T's view, not the root's.
    EXPECT_EQ(window->hitTest({100, 300}).get(), probe("T")->view().get());
    EXPECT_EQ(probe("T")->appearance(), ViewController::Appearance::appeared);

    // Going back puts the root's view into the stack's view and lets the root appear.
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(root->view()->superview().get(), navigation->view().get());
    EXPECT_EQ(root->appearance(), ViewController::Appearance::appeared);
}

TEST_F(Controllers, PushDuringAnAnimatedPushIsIgnoredAndLogged) {
    show(NavigationController::create(probe("A")));
    LogCapture capture;
    stack()->pushViewController(probe("B"), true);
    // This push arrives while the first animated push is running; it is dropped and a nested push
    // message is logged.
    stack()->pushViewController(probe("C"), true);
    settle();
    EXPECT_EQ(stack()->viewControllers(), (NavigationController::Stack{probe("A"), probe("B")}));
    EXPECT_TRUE(capture.containsText("nested push"));
    EXPECT_FALSE(probe("C")->isViewLoaded());
    EXPECT_EQ(probe("B")->navigationController(), stack());
    // C was never attached to the stack.
    EXPECT_EQ(probe("C")->navigationController(), nullptr);
}

TEST_F(Controllers, BarBackButtonPopsAndTakesTheTitleOfTheItemBelow) {
    show(NavigationController::create(probe("A")));
    stack()->pushViewController(probe("B"), false);
    // With no back item set, the back button shows the default back title.
    ASSERT_TRUE(window->findViewWithText(NavigationBar::kDefaultBackTitle));

    // The back item is taken from the screen below, A, not from B on top.
    probe("A")->navigationItem().setBackBarButtonItem(BarButtonItem::create("首页"));
    EXPECT_FALSE(window->findViewWithText(NavigationBar::kDefaultBackTitle));
    ASSERT_TRUE(window->tapViewWithText("首页"));
    settle();
    EXPECT_EQ(stack()->topViewController(), probe("A"));
    EXPECT_EQ(stack()->navigationBar().backButton(), nullptr) << "the root has nothing to go back to";
}

TEST_F(Controllers, BarShowsTheTopItemsTitleAndRunsEnabledButtons) {
    show(NavigationController::create(probe("A")));
    int taps = 0;
    auto save = BarButtonItem::create("保存", BarButtonItem::Style::plain, [&](BarButtonItem&) { ++taps; });
    probe("A")->setTitle("详情");
    probe("A")->navigationItem().setRightBarButtonItem(save);
    window->layoutIfNeeded();
    auto title = window->findViewWithText("详情");
    ASSERT_TRUE(title);
    // The title is centred in the window to within one point.
    EXPECT_NEAR(window->visibleRect(*title).midX(), window->bounds().midX(), 1);
    EXPECT_EQ(stack()->navigationBar().frame(), (Rect{0, 20, 375, 44}));
    // The bar sits below the 20-point status bar and is 44 points high, so the content starts at
    // 20 + 44 = 64.
    EXPECT_EQ(probe("A")->view()->frame().minY(), 64);

    ASSERT_TRUE(window->tapViewWithText("保存"));
    save->setEnabled(false);
    // Disabled, the button's tap is not counted, so taps stays 1.
    window->tapViewWithText("保存");
    EXPECT_EQ(taps, 1);

    stack()->setNavigationBarHidden(true);
    EXPECT_FALSE(window->findViewWithText("详情"));
    // With the bar hidden, the screen fills the whole window bounds.
    EXPECT_EQ(probe("A")->view()->frame(), window->bounds());
}

TEST_F(Controllers, TabBarHidesWhileAScreenThatHidesItIsPushed) {
    auto navigation = NavigationController::create(probe("A"));
    auto tabs = TabBarController::create();
    tabs->setViewControllers({navigation, probe("X")});
    show(tabs);
    auto& bar = tabs->tabBar();
    EXPECT_FALSE(bar.isHidden());
    // The 49-point tab bar sits at the bottom, at y = 667 - 49 = 618, and the stack's view takes
    // the 618 points above it.
    EXPECT_EQ(bar.frame(), (Rect{0, 667 - 49, 375, 49}));
    EXPECT_EQ(navigation->view()->frame().height, 667 - 49);

    probe("B")->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(probe("B"), true);
    // Hiding takes effect as soon as the animated push starts, before it settles, and the stack's
    // view grows to 667.
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(navigation->view()->frame().height, 667);
    EXPECT_EQ(probe("B")->tabBarController(), tabs);
    settle();
    navigation->popViewControllerAnimated(true);
    // Checked right after the pop starts: the bar is back at once.
    EXPECT_FALSE(bar.isHidden());
}

// Records what the tab bar asks and can refuse a tab.
class TabGate : public TabBarControllerDelegate {
  public:
    // Refuses by identity, comparing the controller's address with the one set in refused.
    bool tabBarController_shouldSelectViewController(TabBarController&, ViewController& controller) override {
        return &controller != refused;
    }
    void tabBarController_didSelectViewController(TabBarController& tabs, ViewController&) override {
        // Records the index after the selection has changed.
        selections.push_back(tabs.selectedIndex());
    }
    ViewController* refused = nullptr;
    std::vector<int> selections;
};

TEST_F(Controllers, TappingATabSelectsItUnlessTheDelegateRefuses) {
    auto tabs = TabBarController::create();
    // A's tab item is tagged 1001 to show that a stack's tab comes from its root.
    probe("A")->setTabBarItem(TabBarItem::create("首页", nullptr, nullptr, 1001));
    probe("C")->setTitle("我的");
    tabs->setViewControllers({NavigationController::create(probe("A")), probe("B"), probe("C")});
    auto gate = std::make_shared<TabGate>();
    gate->refused = probe("B").get();
    tabs->setDelegate(gate);
    show(tabs);
    EXPECT_EQ(tabs->tabBar().items().front()->tag(), 1001) << "a stack shows its root's tab item";

    // Tapping B's tab is refused: the selection stays at 0 and didSelect is not called.
    window->tapView(tabs->tabBar().itemView(1));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    ASSERT_TRUE(window->tapViewWithText("我的"));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(tabs->selectedViewController(), probe("C"));
    EXPECT_EQ(gate->selections, std::vector<int>{2});
    // show cleared the log, so it holds only the switch from A to C.
    EXPECT_EQ(log,
              (Log{"A willDisappear", "C viewDidLoad", "C willAppear", "A didDisappear", "C didAppear"}));
    EXPECT_FALSE(probe("B")->isViewLoaded());
}

// Answers the edge swipe's question.
class SwipeGate : public GestureRecognizerDelegate {
  public:
    // Its answer decides whether the edge swipe may begin.
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allow; }
    bool allow = true;
};

TEST_F(Controllers, EdgeSwipePopsWhenEnabledAndAllowed) {
    struct Case {
        const char* name;
        bool enabled;
        bool allowed;
        Point from;
        bool pops;
    };
    // Only a drag that starts near the left edge, with the recognizer enabled and the delegate
    // allowing it, pops; x = 5 counts as the edge and x = 100 does not.
    const Case cases[] = {
        {"from the edge", true, true, {5, 300}, true},
        {"not from the edge", true, true, {100, 300}, false},
        {"disabled", false, true, {5, 300}, false},
        {"delegate refuses", true, false, {5, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(NavigationController::create(probe("A")));
        stack()->pushViewController(probe("B"), false);
        // B is a sideways scrolling area, shown from the middle: what does not pop scrolls it.
        const Rect b = probe("B")->view()->bounds();
        auto sideways = ScrollView::create(b);
        sideways->setContentSize({b.width * 3, b.height});
        // Starting on the middle page leaves room to scroll back, so a rightward drag that does
        // not pop moves the offset below b.width.
        sideways->setContentOffset({b.width, 0});
        probe("B")->view()->addSubview(sideways);
        auto gate = std::make_shared<SwipeGate>();
        gate->allow = c.allowed;
        stack()->interactivePopGestureRecognizer().setEnabled(c.enabled);
        stack()->interactivePopGestureRecognizer().setDelegate(gate);
        // A 200-point drag to the right that keeps the starting height.
        window->drag(c.from, {c.from.x + 200, c.from.y});
        // The area scrolls exactly when the swipe does not pop.
        EXPECT_EQ(sideways->contentOffset().x < b.width, !c.pops);
        settle();
        EXPECT_EQ(stack()->viewControllers().size(), c.pops ? 1u : 2u);
        // Clearing drops this case's A and B, so the next case starts with fresh screens and no
        // leftover scroll view.
        probes.clear();
    }
}

} // namespace
