// The paging view with its title menu (pages made on first show, children of the container,
// appearing with it) and the swipeable row (a left swipe reveals the buttons, a tap reports them).
#include "tests/support/WindowTest.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/PagingView.h"
#include "platform/ui/SwipeableTableViewCell.h"
#include "platform/ui/TableView.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

// A screen counting how often it appeared.
class Page : public ViewController {
  public:
    // Counts viewWillAppear calls, so a test can tell how often the page appeared.
    explicit Page(CreateKey key) : ViewController(key) {}
    void viewWillAppear(bool) override { ++appearances; }
    int appearances = 0;
};

// Acts as the paging view's data source, delegate and container: two titled pages, with a record
// of each page made and each move.
class Container : public ViewController, public PagingViewDataSource, public PagingViewDelegate {
  public:
    explicit Container(CreateKey key) : ViewController(key) {}
    void viewDidLoad() override {
        // The data source and delegate are set before setUp and showPage(0), and page 0 is made
        // during this call, as the test's made == {0} shows.
        pager = PagingView::create(view()->bounds());
        view()->addSubview(pager);
        // The container holds the pager through `pager`, so the pager gets only weak references
        // back to it.
        pager->setDataSource(weakFrom<Container>(this));
        pager->setDelegate(weakFrom<Container>(this));
        pager->setUp();
        pager->showPage(0);
    }
    int numberOfPagesInPagingView(PagingView&) override { return 2; }
    std::string pagingView_titleForPageAtIndex(PagingView&, int index) override {
        return index == 0 ? "第一页" : "第二页";
    }
    std::shared_ptr<ViewController> pagingView_viewControllerForPageAtIndex(PagingView&, int index) override {
        // Called each time the pager needs a page, so `made` lists which pages were created and in
        // what order.
        made.push_back(index);
        return make<Page>();
    }
    std::shared_ptr<ViewController> containerViewControllerForPagingView(PagingView&) override {
        // Returning itself makes each page a child of this container, which the test checks
        // through parentViewController.
        return sharedFrom<Container>(this);
    }
    // With two pages, each menu button gets half the window's width, which is what the test
    // compares against.
    PagingMenuWidth menuWidthForPagingView(PagingView&) override { return PagingMenuWidth::equalShare; }
    void pagingView_didMoveToPage(PagingView&, int index) override { moves.push_back(index); }

    std::shared_ptr<PagingView> pager;
    std::vector<int> made, moves;
};

class Reporter : public SwipeableTableViewCellDelegate {
  public:
    void swipeableTableViewCell_didTriggerRightUtilityButtonWithIndex(SwipeableTableViewCell&,
                                                                      int index) override {
        taps.push_back(index);
    }
    std::vector<int> taps;
};

class PagingSwipe : public support::WindowTest {};

} // namespace

TEST_F(PagingSwipe, PagesAreMadeOnFirstShowAndAppearWithTheirContainer) {
    auto container = make<Container>();
    window->setRootViewController(NavigationController::create(container));
    window->layoutIfNeeded();
    // Layout made only page 0; page 1 waits until it is first shown.
    EXPECT_EQ(container->made, std::vector<int>{0}) << "only the first page at first";
    auto first = std::dynamic_pointer_cast<Page>(container->pager->pageViewController(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentViewController(), container);
    EXPECT_EQ(first->appearances, 1);
    EXPECT_EQ(container->pager->menuButtons()[1]->frame().width, window->bounds().width / 2);

    ASSERT_TRUE(window->tapViewWithText("第二页"));
    EXPECT_EQ(container->made, (std::vector<int>{0, 1}));
    auto second = std::dynamic_pointer_cast<Page>(container->pager->pageViewController(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->appearances, 1) << "shown while its container is on screen";
    EXPECT_TRUE(container->pager->menuButtons()[1]->isSelected());
    // Moving to page 1 takes the first page's view out of the hierarchy.
    EXPECT_FALSE(first->view()->superview());

    ASSERT_TRUE(window->tapViewWithText("第一页"));
    EXPECT_EQ(container->made, (std::vector<int>{0, 1})) << "kept, not made again";
    EXPECT_EQ(first->appearances, 2);
    // The first entry is the initial showPage(0) from viewDidLoad.
    EXPECT_EQ(container->moves, (std::vector<int>{0, 1, 0}));
    // Index 5 is past the two pages and is ignored, so the current page stays 0.
    container->pager->showPage(5);
    EXPECT_EQ(container->pager->currentPage(), 0);
}

TEST_F(PagingSwipe, ALeftSwipeRevealsTheButtonsAndATapReportsIt) {
    auto cell = SwipeableTableViewCell::create();
    cell->setFrame({0, 100, 375, 80});
    window->addSubview(cell);
    auto reporter = std::make_shared<Reporter>();
    std::vector<std::shared_ptr<Button>> buttons{Button::create(), Button::create()};
    buttons[0]->setTitle("删除");
    // Two buttons 95 wide open the row by 2 × 95 = 190, so the content view then sits at x = -190.
    cell->setRightUtilityButtons(buttons, 95);
    window->layoutIfNeeded();

    // Hidden at first: a tap on the buttons' place reports nothing.
    window->tap({375 - 150, 140});
    // x = 375 - 150 = 225 lies where the buttons would be, but they are still hidden, so nothing
    // opens.
    EXPECT_FALSE(cell->isShowingRightUtilityButtons());
    // A drag of 150 to the left with only 2 downward counts as a left swipe.
    window->drag({300, 140}, {150, 142});
    ASSERT_TRUE(cell->isShowingRightUtilityButtons());
    window->layoutIfNeeded();
    EXPECT_EQ(cell->contentView()->frame().x, -190);
    // No delegate: the tap does nothing.
    ASSERT_TRUE(window->tapViewWithText("删除"));
    cell->setDelegate(reporter);
    ASSERT_TRUE(window->tapViewWithText("删除"));
    EXPECT_EQ(reporter->taps, std::vector<int>{0});
    // An upright drag is not the cell's; a swipe to the right closes.
    window->drag({200, 110}, {205, 170});
    EXPECT_TRUE(cell->isShowingRightUtilityButtons());
    // A 150 drag to the right closes the row.
    window->drag({100, 140}, {250, 140});
    EXPECT_FALSE(cell->isShowingRightUtilityButtons());
}
