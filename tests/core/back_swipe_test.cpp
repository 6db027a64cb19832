// The back swipe on the app's navigation stack: a finger from the left edge carries the top screen
// along over the one below; let go past half the width or flicked, the screen pops as a back tap
// pops it, otherwise it returns and the stack is as it was.
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/Motion.h"
#include "tests/support/app/AppWindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vuvar;
using platform::Point;

namespace {

using Log = std::vector<std::string>;

// A screen of the app that notes its appearance callbacks as "B willAppear"; with rows, a list of
// them fills it below its bar.
class Screen : public KZQPlainViewController, public platform::TableViewDataSource {
  public:
    // The log is held by reference, so it must outlive the screen; the fixture owns both.
    Screen(platform::CreateKey key, std::string name, Log& log, bool rows)
        : KZQPlainViewController(key), m_name(std::move(name)), m_log(log), m_rows(rows) {}
    void viewDidLoad() override {
        KZQPlainViewController::viewDidLoad();
        // Only screen "B" is made with rows, so only the top screen has a list.
        if (!m_rows) return;
        const auto bounds = view()->bounds();
        // The list starts 64 points down, below the bar, and fills the rest of the view's height.
        table = platform::TableView::create({0, 64, bounds.width, bounds.height - 64});
        // The screen serves its own rows; sharedFrom gives the shared pointer that setDataSource
        // takes.
        table->setDataSource(platform::sharedFrom<Screen>(this));
        view()->addSubview(table);
    }
    // Each callback calls the base first and then notes, so the log keeps the order in which the
    // stack delivers them.
    void viewWillAppear(bool animated) override {
        KZQPlainViewController::viewWillAppear(animated);
        note("willAppear");
    }
    void viewDidAppear(bool animated) override {
        KZQPlainViewController::viewDidAppear(animated);
        note("didAppear");
    }
    void viewWillDisappear(bool animated) override {
        KZQPlainViewController::viewWillDisappear(animated);
        note("willDisappear");
    }
    void viewDidDisappear(bool animated) override {
        KZQPlainViewController::viewDidDisappear(animated);
        note("didDisappear");
    }
    // A hundred rows give the list enough content to scroll more than 100 points in the drag test.
    int tableView_numberOfRowsInSection(platform::TableView&, int) override { return 100; }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& ip) override {
        auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::defaultStyle, "row");
        cell->textLabel()->setText("row " + std::to_string(ip.row));
        return cell;
    }
    // A swipe to the left shows a row's "删除".
    bool tableView_canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return true;
    }

    std::shared_ptr<platform::TableView> table;

  private:
    // Entries read as the screen's name, a space, then the callback, as in "B didAppear".
    void note(const char* what) { m_log.push_back(m_name + " " + what); }
    std::string m_name;
    Log& m_log;
    bool m_rows;
};

class BackSwipe : public support::AppWindowTest {
  protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        // "A" is the root and has no list.
        below = platform::make<Screen>("A", log, false);
        navigation = KZQPlainNavgationController::create(below);
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
        top = platform::make<Screen>("B", log, true);
        // The push is not animated, so no transition is pending when a test starts.
        navigation->pushViewController(top, false);
        window->layoutIfNeeded();
        // Drops the callbacks from the setup pushes, so each test sees only its own.
        log.clear();
    }
    void TearDown() override {
        // Detaching the root before the base teardown lets the stack and both screens go.
        window->setRootViewController(nullptr);
        AppWindowTest::TearDown();
    }

    double width() const { return window->bounds().width; }
    // The finger goes `dx` points to the right from where it is, a move every 10 ms at `speed`
    // points per second.
    void moveFinger(double dx, double speed) {
        // There is one move per 10 ms of travel. For example, 100 points at 300 points per second
        // gives int(100 / 3) = 33 moves of about 3 points. The count is at least one, and abs
        // keeps it positive for leftward swipes.
        const int moves = std::max(1, int(std::abs(dx) / (speed * 0.01)));
        for (int i = 1; i <= moves; ++i) {
            platform::RunLoop::main().advance(platform::Duration(0.01));
            // Each position is worked out from the starting x, and finger.x is moved only after
            // the loop.
            window->touchMove({finger.x + dx * i / moves, finger.y});
        }
        finger.x += dx;
    }
    // Still for a moment, then up: a release without speed.
    void liftStill() {
        // After a 0.2 s pause and a move to the same spot, the release carries no speed, so only
        // the distance decides.
        platform::RunLoop::main().advance(platform::Duration(0.2));
        window->touchMove(finger);
        window->touchUp(finger);
    }
    // A whole swipe from the edge (or from `from`).
    void swipe(double dx, double speed, Point from = {5, 400}) {
        finger = from;
        ASSERT_TRUE(window->touchDown(finger));
        moveFinger(dx, speed);
        // Below 1000 points per second the finger stops before lifting. Faster swipes lift
        // straight after the last move, so they end as flicks.
        if (speed < 1000)
            liftStill();
        else
            window->touchUp(finger);
        // Runs whatever animation the release started, so the stack is checked at rest.
        ASSERT_TRUE(support::letMotionFinish());
        platform::RunLoop::main().runUntilIdle();
    }
    bool showing(const std::shared_ptr<Screen>& screen) const {
        // A screen counts as shown only when its view is loaded and sits in this window.
        return screen->viewIfLoaded() && screen->viewIfLoaded()->window() == window;
    }
    // At rest: the screen on top alone in its place.
    void expectAtRest(const std::shared_ptr<Screen>& shown, const std::shared_ptr<Screen>& hidden) {
        EXPECT_EQ(navigation->topViewController(), shown);
        EXPECT_TRUE(showing(shown));
        EXPECT_FALSE(showing(hidden));
        EXPECT_EQ(shown->view()->presentationFrame().x, 0);
        // The hidden screen must have no transform left over from being carried during a swipe.
        EXPECT_EQ(hidden->view()->transform(), platform::AffineTransform::identity());
        EXPECT_FALSE(navigation->isTransitioning());
    }

    Log log;
    // Swipes start 5 points from the left edge unless a test gives another start.
    Point finger{5, 400};
    std::shared_ptr<Screen> below;
    std::shared_ptr<Screen> top;
    std::shared_ptr<KZQPlainNavgationController> navigation;
};

} // namespace

TEST_F(BackSwipe, BothScreensFollowTheFingerAndLettingGoPastHalfwayPops) {
    ASSERT_TRUE(window->touchDown(finger));
    // Two moves take the finger from x 5 to 105 and then to 255.
    for (double dx : {100.0, 150.0}) {
        SCOPED_TRACE(finger.x + dx);
        moveFinger(dx, 300);
        window->layoutIfNeeded();
        // The finger started at x 5, so the top screen is 100 and then 250 points in.
        const double shown = finger.x - 5;
        EXPECT_EQ(top->view()->presentationFrame().x, shown) << "the top screen is under the finger";
        // At 0 points in, the screen below sits at minus 0.3 of the width, and it reaches 0 when
        // the top screen has gone the full width.
        EXPECT_DOUBLE_EQ(below->view()->presentationFrame().x, -width() * 0.3 * (1 - shown / width()))
            << "the screen below comes in at a third of the pace";
        EXPECT_TRUE(showing(below));
        EXPECT_TRUE(showing(top));
        // While the swipe is under way, topViewController already reports the screen below.
        EXPECT_EQ(navigation->topViewController(), below);
    }
    // Both "will" callbacks come as the swipe starts, and the "did" callbacks only when it ends.
    EXPECT_EQ(log, (Log{"B willDisappear", "A willAppear"}));
    liftStill();
    // It goes on from where it stands.
    platform::RunLoop::main().advance(platform::Duration(0.05));
    // 50 ms after letting go at 250, the top screen has moved on to the right but is not yet off
    // screen.
    const double x = top->view()->presentationFrame().x;
    EXPECT_GT(x, 250);
    EXPECT_LT(x, width());
    ASSERT_TRUE(support::letMotionFinish());
    platform::RunLoop::main().runUntilIdle();
    expectAtRest(below, top);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(top->parentViewController()) << "the popped screen is let go";
    EXPECT_EQ(log, (Log{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
}

TEST_F(BackSwipe, ASwipeLetGoShortReturnsAndAFlickPops) {
    struct Case {
        const char* name;
        double distance;
        double speed;
        bool pops;
    };
    // Slow cases lift still, so the distance alone decides. The flick pops after only 80 points
    // because of its speed.
    const Case cases[] = {
        {"let go short of halfway", 150, 300, false},
        {"let go just past halfway", 200, 300, true},
        {"flicked", 80, 2000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh stack, because a popping case leaves only the root.
        SetUp();
        swipe(c.distance, c.speed);
        if (c.pops) {
            expectAtRest(below, top);
            EXPECT_EQ(log, (Log{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
        } else {
            expectAtRest(top, below);
            EXPECT_EQ(navigation->viewControllers(), (KZQPlainNavgationController::Stack{below, top}));
            // After returning, B has appeared again and A has disappeared; A's didDisappear is the
            // last callback.
            EXPECT_EQ(top->appearance(), platform::ViewController::Appearance::appeared);
            EXPECT_EQ(below->appearance(), platform::ViewController::Appearance::disappeared);
            EXPECT_EQ(log.back(), "A didDisappear");
            // The stack takes the next push and back as before.
            navigation->popViewControllerAnimated(true);
            ASSERT_TRUE(support::letMotionFinish());
            platform::RunLoop::main().runUntilIdle();
            expectAtRest(below, top);
        }
        TearDown();
    }
    // Sets up once more so the fixture's own TearDown has screens to remove.
    SetUp();
}

TEST_F(BackSwipe, TheRootAndAScreenWithoutItsBackButtonStay) {
    // With the back button hidden, even a flick from the edge leaves the screen in place.
    top->navigationItem().setHidesBackButton(true);
    swipe(300, 2000);
    expectAtRest(top, below);
    EXPECT_EQ(log, Log{});

    // After this pop only the root is left, and neither a flick nor a slow swipe can move it.
    navigation->popViewControllerAnimated(false);
    log.clear();
    swipe(300, 2000);
    swipe(300, 300);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(below->view()->presentationFrame().x, 0);
    EXPECT_EQ(log, Log{});
}

TEST_F(BackSwipe, ADragAwayFromTheEdgeScrollsTheList) {
    ASSERT_TRUE(top->table);
    window->drag({100, 500}, {100, 300});
    // The list has scrolled by more than 100 of the 200 points dragged.
    EXPECT_GT(top->table->contentOffset().y, 100);
    // A drag starting at x 100 goes to the list, not to the back swipe.
    swipe(250, 300, {100, 400});
    EXPECT_EQ(navigation->topViewController(), top);
    EXPECT_EQ(log, Log{});
    // From the edge the same list is carried away.
    swipe(250, 300);
    EXPECT_EQ(navigation->topViewController(), below);
}

TEST_F(BackSwipe, ARowSwipesAsideAwayFromTheEdge) {
    ASSERT_TRUE(top->table);
    // Dragging a row to the left from the middle opens its delete button.
    window->drag({300, 400}, {150, 400});
    EXPECT_TRUE(top->table->isShowingDeleteConfirmation());
    EXPECT_TRUE(window->findViewWithText(platform::TableView::kDeleteTitle));
    // Back to the right from the middle, the open row closes and the screen stays.
    window->drag({100, 400}, {250, 400});
    EXPECT_FALSE(top->table->isShowingDeleteConfirmation());
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(navigation->topViewController(), top);
    EXPECT_EQ(log, Log{});
}

TEST_F(BackSwipe, APushedPhotoBrowserLeavesFromTheEdgeAndPagesFromAnywhereElse) {
    struct Case {
        const char* name;
        Point from;
        double distance;
        double speed;
        bool pops;
        int page; // the page the browser shows afterwards
    };
    const Case cases[] = {
        {"from the edge to the right", {5, 400}, 200, 300, true, 1},
        {"flicked from the edge to the right", {5, 400}, 80, 2000, true, 1},
        {"from the middle to the right", {100, 400}, 200, 300, false, 0},
        {"flicked from the edge to the left", {28, 400}, -20, 2000, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        navigation->popViewControllerAnimated(false);
        auto browser = platform::PhotoBrowser::create(
            {{1, "http://x/1.jpg"}, {2, "http://x/2.jpg"}, {3, "http://x/3.jpg"}}, 1);
        navigation->pushViewController(browser, false);
        window->layoutIfNeeded();
        log.clear();
        swipe(c.distance, c.speed, c.from);
        EXPECT_EQ(browser->currentIndex(), c.page);
        if (c.pops) {
            // As a back tap leaves it: the screen below is back and the browser let go.
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
            EXPECT_EQ(navigation->topViewController(), below);
            // Only A's callbacks are logged, because the browser is not a Screen.
            EXPECT_EQ(log, (Log{"A willAppear", "A didAppear"}));
            EXPECT_TRUE(showing(below));
            EXPECT_EQ(below->view()->presentationFrame().x, 0);
            EXPECT_FALSE(browser->parentViewController());
            EXPECT_EQ(browser->appearance(), platform::ViewController::Appearance::disappeared);
        } else {
            EXPECT_EQ(navigation->topViewController(), browser);
            EXPECT_EQ(log, Log{});
            EXPECT_EQ(browser->view()->presentationFrame().x, 0);
            // The label counts from one, so index 0 shows "1/3".
            EXPECT_EQ(browser->positionLabel()->text(), std::to_string(c.page + 1) + "/3");
        }
        EXPECT_FALSE(navigation->isTransitioning());
        TearDown();
    }
    SetUp();
}

TEST_F(BackSwipe, APushedPhotoBrowserZoomsOnADoubleTapAtTheEdge) {
    navigation->popViewControllerAnimated(false);
    auto browser = platform::PhotoBrowser::create({{1, "http://x/1.jpg"}, {2, "http://x/2.jpg"}}, 1);
    navigation->pushViewController(browser, false);
    window->layoutIfNeeded();
    for (int i = 0; i < 2; ++i) {
        // Two taps 0.1 s apart, 10 points from the left edge.
        window->tap({10, 300});
        platform::RunLoop::main().advance(platform::Duration(0.1));
    }
    // Waits out the double-tap interval so the gesture is settled before the zoom animation runs.
    platform::RunLoop::main().advance(platform::TapGestureRecognizer::kDoubleTapInterval);
    ASSERT_TRUE(support::letMotionFinish());
    platform::RunLoop::main().runUntilIdle();
    // Page 1 has zoomed to twice its size and the browser is still on top, so the taps at the edge
    // went to the browser.
    EXPECT_DOUBLE_EQ(browser->pages()[1]->zoomScale(), 2);
    EXPECT_EQ(navigation->topViewController(), browser);
}
