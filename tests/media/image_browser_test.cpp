// The image browser and its launcher: the launcher's checks in order and the page it makes per
// kind of picture; the page sizes of the four styles; opening at an index with the page dots;
// closing on the manual clock; choosing against a maximum; deleting pages.
#include "MediaFixture.h"

#include "media/KZQImageBrowser.h"
#include "media/KZQImageBrowserCell.h"
#include "media/KZQImageHelper.h"
#include "platform/foundation/LogCapture.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"
#include "tests/support/Motion.h"

using namespace vuvar;
using platform::Rect;
using platform::Size;
using vuvar::test::MediaTest;

namespace {

// Records what the browser tells its delegate: a count of done taps, a count of dismissals, and
// every deleted index in the order it was reported. One instance can serve several cases, so
// `deleted` must be cleared between them.
struct BrowserLog : KZQImageBrowserDelegate {
    int done = 0;
    int dismissed = 0;
    std::vector<std::int64_t> deleted;
    void didDoneToChooseKZQImageBrowser() override { ++done; }
    void didSelectedDeleteImage(std::int64_t index) override { deleted.push_back(index); }
    void didDismissKZQImageBrowser() override { ++dismissed; }
};

class ImageBrowserTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        mount();
    }
    // n thumbnails in a row on the screen, each 60 x 60 and 10 apart, with pictures of their own.
    std::vector<std::shared_ptr<platform::ImageView>> thumbnails(int n) {
        std::vector<std::shared_ptr<platform::ImageView>> views;
        for (int i = 0; i < n; ++i) {
            // Frames step 70 apart: with i = 2 the frame is (150, 200, 60, 60), the rectangle the
            // scale style later flies its picture back into.
            auto view = platform::ImageView::create({10 + 70.0 * i, 200, 60, 60});
            // Widths of 120, 140, 160 and so on give each thumbnail a picture of its own size, so
            // pages built from neighbouring views can be told apart.
            view->setImage(support::markedPicture(120 + 20 * i, 120));
            screen->view()->addSubview(view);
            views.push_back(view);
        }
        window->layoutIfNeeded();
        return views;
    }
    // n pictures held in memory, 200 + 10 × i wide and 100 high, for styles that need no source
    // view.
    BrowserPictures images(int n) {
        BrowserPictures pictures;
        for (int i = 0; i < n; ++i)
            pictures.emplace_back(support::markedPicture(200 + 10 * i, 100));
        return pictures;
    }
    std::shared_ptr<KZQImageBrowser> presented() const {
        return std::dynamic_pointer_cast<KZQImageBrowser>(navigation->presentedViewController());
    }
    std::shared_ptr<KZQImageBrowser> pushed() const {
        return std::dynamic_pointer_cast<KZQImageBrowser>(navigation->topViewController());
    }
    // The album's assets, as the asset picker hands them over, with the first `selected` chosen.
    std::vector<std::shared_ptr<AssetModel>> assets(int n, int selected = 0) {
        support::writeCameraRoll(n);
        std::vector<std::shared_ptr<AssetModel>> list;
        for (auto& asset : platform::PhotoLibrary::create()->savedPhotosGroup()->assets()) {
            list.push_back(AssetModel::create(asset));
            // After push_back, list.size() is the asset's 1-based position. With selected = 2, the
            // first and second assets are flagged and the third, at size 3, is not.
            list.back()->setSelected(int(list.size()) <= selected);
        }
        return list;
    }
};

} // namespace

TEST_F(ImageBrowserTest, TheLauncherRefusesInOrderAndOnlyLogs) {
    auto views = thumbnails(2);
    ImageModel model;
    model.imageUrl = "http://127.0.0.1:9/full.png";
    // Three pictures against the two thumbnails give the count mismatch in the fourth case.
    BrowserPictures three{model, model, model};
    struct Case {
        const char* what;
        std::optional<BrowserPictures> pictures;
        std::optional<SourceViews> views;
        std::uint64_t style;
        bool host;
        const char* logged; // nullptr: the browser opens
    };
    // The first case has neither host nor pictures yet expects the no-host text, so the host check
    // must run before the picture check.
    const Case cases[] = {
        {"no host comes first", std::nullopt, std::nullopt, KZQImageBrowserShowAnimationStyleScale, false,
         KZQImageHelper::kNoHostText},
        {"no pictures", std::nullopt, std::nullopt, KZQImageBrowserShowAnimationStyleScale, true,
         KZQImageHelper::kNoPicturesText},
        {"scale style without views", three, std::nullopt, KZQImageBrowserShowAnimationStyleScale, true,
         KZQImageHelper::kNoViewsText},
        {"scale style with three pictures and two views", three, views,
         KZQImageBrowserShowAnimationStyleScale, true, KZQImageHelper::kViewCountText},
        {"delete style without views opens", three, std::nullopt, KZQImageBrowserShowAnimationStyleDelete,
         true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::LogCapture log;
        KZQImageHelper::instanceSingleton().loadImageBrowser(c.pictures, c.views, c.style, 0,
                                                             c.host ? screen : nullptr);
        settle();
        if (c.logged) {
            EXPECT_TRUE(log.containsText(c.logged));
            // A refused call leaves the screen on top of the stack and nothing presented.
            EXPECT_EQ(navigation->topViewController(), screen);
            EXPECT_EQ(navigation->presentedViewController(), nullptr);
        } else {
            // The delete style is pushed onto the stack rather than presented, so it is looked for
            // with pushed().
            ASSERT_TRUE(pushed());
            // With no source view, each page's origin is a zero-size rect at the screen's centre,
            // half of 375 by 667.
            for (const auto& page : pushed()->modelArr())
                EXPECT_EQ(page->originRect(), (Rect{187.5, 333.5, 0, 0})) << "no source view";
        }
    }
}

// The class's own call goes through the one shared launcher: the same checks, and the values that
// launcher holds handed on to the browser it opens.
TEST_F(ImageBrowserTest, TheClassCallOpensThroughTheSharedLauncher) {
    auto log = std::make_shared<BrowserLog>();
    auto selection = std::make_shared<AssetSelection>();
    auto& shared = KZQImageHelper::instanceSingleton();
    // The delegate, maximum and selection are set on the singleton before the class call; the
    // browser must pick them up from there.
    shared.setDelegate(log);
    shared.setMaxIndex(4);
    shared.setSelectedAssetArr(selection);

    {
        platform::LogCapture refused;
        // A null host is refused by the class call with the same text the instance call logs, and
        // no browser is presented.
        KZQImageHelper::loadImageBrowserShared(images(3), std::nullopt, KZQImageBrowserShowAnimationStyleFade,
                                               1, nullptr);
        settle();
        EXPECT_TRUE(refused.containsText(KZQImageHelper::kNoHostText));
        EXPECT_FALSE(presented());
    }

    KZQImageHelper::loadImageBrowserShared(images(3), std::nullopt, KZQImageBrowserShowAnimationStyleFade, 1,
                                           screen);
    settle();
    auto browser = presented();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->style(), KZQImageBrowserShowAnimationStyleFade);
    EXPECT_EQ(browser->modelArr().size(), 3u);
    EXPECT_EQ(browser->currentIndex(), 1);
    // The delegate is the same shared object, not a copy, as the pointer comparison requires.
    EXPECT_EQ(browser->delegate(), log);
    EXPECT_EQ(browser->maxIndex(), 4);
    EXPECT_EQ(browser->selectedAssetArr(), selection) << "the very list the launcher holds";
}

// Each case hands one kind of picture to browserModel with the same source view and index 4, then
// checks the fields that kind fills.
TEST_F(ImageBrowserTest, TheLauncherMakesOnePageForEachKindOfPicture) {
    auto source = thumbnails(1).front();
    ImageModel model;
    model.tempUrl = "http://127.0.0.1:9/thumb.png";
    model.imageUrl = "http://127.0.0.1:9/full.png";
    auto picture = support::markedPicture(30, 30);
    auto asset = assets(1).front();
    struct Case {
        const char* what;
        BrowserPicture picture;
        std::function<void(const KZQBrowserModel&)> check;
    };
    const Case cases[] = {
        {"a picture model: its thumbnail and full addresses", model,
         [&](const KZQBrowserModel& m) {
             EXPECT_EQ(m.thumbnailURL(), model.tempUrl);
             EXPECT_EQ(m.HDURL(), model.imageUrl);
             EXPECT_EQ(m.imageView(), source);
         }},
        {"the name of one of the app's pictures: that picture", std::string("kzq_logo"),
         [&](const KZQBrowserModel& m) {
             EXPECT_EQ(m.useImage(), platform::Image::named("kzq_logo"));
             EXPECT_FALSE(m.HDURL());
         }},
        {"any other text: the full picture's address", std::string("http://127.0.0.1:9/x.jpg"),
         [&](const KZQBrowserModel& m) {
             EXPECT_EQ(m.HDURL(), "http://127.0.0.1:9/x.jpg");
             EXPECT_EQ(m.useImage(), source->image()) << "the source view's picture meanwhile";
         }},
        {"a picture in memory", picture, [&](const KZQBrowserModel& m) { EXPECT_EQ(m.useImage(), picture); }},
        {"an album asset: no source view", asset,
         [&](const KZQBrowserModel& m) {
             // An album asset keeps the asset and drops the source view, even though one was
             // passed in.
             EXPECT_EQ(m.assetModel(), asset);
             EXPECT_EQ(m.imageView(), nullptr);
         }},
        {"anything else: the placeholder", std::monostate{},
         [&](const KZQBrowserModel& m) {
             EXPECT_EQ(m.useImage(), platform::Image::named("square_default_image"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto page = KZQImageHelper::browserModel(c.picture, source, 4);
        ASSERT_TRUE(page);
        // The index is passed through unchanged for every kind of picture.
        EXPECT_EQ(page->index(), 4);
        c.check(*page);
    }
}

// Each style's page size, collection view height and layout item size are checked against the 375
// by 667 screen.
TEST_F(ImageBrowserTest, EachStyleHasItsPageSize) {
    auto views = thumbnails(2);
    struct Case {
        std::uint64_t style;
        Size page;
        double collectionHeight;
    };
    // Scale and fade pages fill the screen. Choose and delete pages are shorter, and only the
    // choose style's collection view is 5 taller than its pages.
    const Case cases[] = {
        {KZQImageBrowserShowAnimationStyleScale, {375, 667}, 667},
        {KZQImageBrowserShowAnimationStyleFade, {375, 667}, 667},
        {KZQImageBrowserShowAnimationStyleChoose, {375, 647 - 44 - 49}, 647 - 44 - 49 + 5},
        {KZQImageBrowserShowAnimationStyleDelete, {375, 647 - 44}, 647 - 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto browser = KZQImageBrowser::initWithParentViewController(
            screen, c.style, {KZQImageHelper::browserModel(support::markedPicture(40, 40), views[0], 0)}, 0);
        EXPECT_EQ(browser->pageSize(), c.page);
        // The view is requested before the collection view's frame and layout are read.
        browser->view();
        EXPECT_EQ(browser->imageCollectionView()->frame().size(), (Size{375, c.collectionHeight}));
        EXPECT_EQ(browser->imageCollectionView()->collectionViewLayout()->itemSize, c.page);
        EXPECT_TRUE(browser->imageCollectionView()->isPagingEnabled());
    }
}

TEST_F(ImageBrowserTest, TheScaleStyleOpensAtItsIndexAndFliesBackIntoTheThumbnail) {
    // Five thumbnails carry the pictures, so page i's source view is thumbnail i.
    auto views = thumbnails(5);
    BrowserPictures pictures;
    for (auto& view : views)
        pictures.emplace_back(view->image());
    KZQImageHelper::instanceSingleton().loadImageBrowser(pictures, views,
                                                         KZQImageBrowserShowAnimationStyleScale, 2, screen);
    auto browser = presented();
    ASSERT_TRUE(browser);
    // Opening is awaited through the blur view's alpha reaching 1, then the remaining motion is
    // settled.
    ASSERT_TRUE(support::waitUntil([&] { return browser->blurImageView()->alpha() == 1; }))
        << "the screen darkens";
    settle();
    shot("browser-scale-open");
    // An offset of 750 is index 2 times the 375-wide page.
    EXPECT_EQ(browser->imageCollectionView()->contentOffset(), (platform::Point{750, 0}));
    ASSERT_TRUE(browser->imagePageControl());
    EXPECT_EQ(browser->imagePageControl()->numberOfPages(), 5);
    EXPECT_EQ(browser->imagePageControl()->currentPage(), 2);
    EXPECT_EQ(browser->currentIndex(), 2);
    EXPECT_TRUE(platform::Application::shared().statusBarHidden());
    // isFirstShow is false once the opening has run.
    EXPECT_FALSE(browser->isFirstShow());
    EXPECT_TRUE(browser->backBoardImage()) << "a snapshot of the screen below";

    // Zoomed, then a single tap: back to zoom 1, and the picture flies into the third thumbnail.
    auto cell = std::dynamic_pointer_cast<KZQImageBrowserCell>(
        browser->imageCollectionView()->visibleCells().front());
    ASSERT_TRUE(cell);
    auto page = cell->imageItem();
    // Pinching to zoom 2 means the close must first bring the page back to zoom 1.
    page->pinch(2, {187.5, 333.5});
    EXPECT_EQ(page->zoomScale(), 2);
    // The tap lands near the top, away from the picture's centre.
    window->tap({187.5, 30});
    // After 0.36 s the picture already sits in the third thumbnail's frame, the blur is clear and
    // the status bar is back, but the browser is still presented.
    settle(0.36);
    EXPECT_EQ(browser->currentImageItem(), page);
    EXPECT_EQ(page->zoomScale(), 1);
    EXPECT_EQ(page->imageView()->frame(), (Rect{150, 200, 60, 60}));
    EXPECT_EQ(browser->blurImageView()->alpha(), 0);
    EXPECT_FALSE(platform::Application::shared().statusBarHidden());
    EXPECT_TRUE(presented()) << "dismissed only once the picture is back";
    // A further 0.28 s lets the dismissal finish.
    settle(0.28);
    EXPECT_FALSE(presented());
}

TEST_F(ImageBrowserTest, ADoubleTapOnThePictureZoomsAndLeavesTheBrowserOpen) {
    auto views = thumbnails(2);
    BrowserPictures pictures;
    for (auto& view : views)
        pictures.emplace_back(view->image());
    KZQImageHelper::instanceSingleton().loadImageBrowser(pictures, views,
                                                         KZQImageBrowserShowAnimationStyleScale, 0, screen);
    auto browser = presented();
    ASSERT_TRUE(browser);
    settle();
    auto page =
        std::dynamic_pointer_cast<KZQImageBrowserCell>(browser->imageCollectionView()->visibleCells().front())
            ->imageItem();
    // Every tap goes to the centre of the picture's visible rect on the window.
    const platform::Point picture = window->visibleRect(*page->imageView()).center();
    struct Case {
        const char* what;
        double secondHeld; // how long the second finger stays down
        double zoom;       // afterwards
    };
    // The cases run in order on one page, so each starts from the zoom the previous one left: 1 to
    // 2, back to 1, then to 2.
    const Case cases[] = {
        {"a quick double tap", 0, 2},
        {"again: back to the whole picture", 0, 1},
        {"a second tap held past the double-tap time", 0.5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // First tap, a 0.15 s gap, then the second touch is held for secondHeld before it lifts.
        window->tap(picture);
        platform::RunLoop::main().advance(platform::Duration(0.15));
        ASSERT_TRUE(window->touchDown(picture));
        platform::RunLoop::main().advance(platform::Duration(c.secondHeld));
        window->touchUp(picture);
        settle(1);
        EXPECT_EQ(page->zoomScale(), c.zoom);
        // Across all three cases, the first tap of each pair never closes the browser.
        EXPECT_EQ(presented(), browser) << "the single tap did not close the browser";
    }
    // A single tap still closes it, once the double-tap time is over.
    window->tap(picture);
    // After 0.1 s the browser is still open, because the single tap waits out the double-tap time
    // before acting.
    settle(0.1);
    EXPECT_EQ(presented(), browser);
    settle(1);
    EXPECT_FALSE(presented());
}

// With one picture no page control is made. Closing in the fade style grows the picture by 75
// points each way, 37.5 per side so its centre stays put, and fades it to alpha 0.
TEST_F(ImageBrowserTest, OnePictureHasNoDotsAndTheFadeStyleClosesIn084Seconds) {
    KZQImageHelper::instanceSingleton().loadImageBrowser(images(1), std::nullopt,
                                                         KZQImageBrowserShowAnimationStyleFade, 0, screen);
    auto browser = presented();
    ASSERT_TRUE(browser);
    settle();
    EXPECT_FALSE(browser->imagePageControl());
    auto page =
        std::dynamic_pointer_cast<KZQImageBrowserCell>(browser->imageCollectionView()->visibleCells().front())
            ->imageItem();
    Rect before = page->imageView()->frame();
    window->tap({187.5, 333.5});
    settle(0.36);
    // The expected rect is built from the frame before the tap, so it holds whatever size the
    // picture was first laid out at.
    EXPECT_EQ(page->imageView()->frame(),
              (Rect{before.x - 37.5, before.y - 37.5, before.width + 75, before.height + 75}));
    EXPECT_EQ(page->imageView()->alpha(), 0);
    // The browser is still presented 1.16 s after the tap (0.36 + 0.8) and gone by 1.21 s.
    settle(0.8);
    EXPECT_TRUE(presented());
    settle(0.05);
    EXPECT_FALSE(presented());
}

TEST_F(ImageBrowserTest, TheScaleStyleRefusesPagesWithoutASourceView) {
    auto list = assets(2);
    auto views = thumbnails(2);
    // Album assets carry no source view, so the scale style refuses them even with two thumbnails
    // supplied, and nothing is presented.
    KZQImageHelper::instanceSingleton().loadImageBrowser(BrowserPictures{list[0], list[1]}, views,
                                                         KZQImageBrowserShowAnimationStyleScale, 0, screen);
    settle();
    EXPECT_FALSE(presented());
    // check returns the missing-source text for a scale-style list holding an asset page.
    EXPECT_EQ(KZQImageBrowser::check({KZQBrowserModel::initWithAssetModel(list[0], 0)},
                                     KZQImageBrowserShowAnimationStyleScale),
              std::string(KZQImageBrowser::kMissingSourceText));
    // An empty list passes check with no text.
    EXPECT_FALSE(KZQImageBrowser::check({}, KZQImageBrowserShowAnimationStyleScale));
}

TEST_F(ImageBrowserTest, ChoosingCountsAgainstTheMaximumAndSharesTheSelection) {
    // Five assets with the first two flagged; the shared selection starts with the same two.
    auto list = assets(5, 2);
    auto selection = std::make_shared<AssetSelection>(AssetSelection{list[0], list[1]});
    auto log = std::make_shared<BrowserLog>();
    // The asset picker's own stack, with the system bar.
    auto picker = platform::NavigationController::create(KZQPlainViewController::create());
    screen->presentViewController(picker, false);
    auto host = picker->topViewController();
    auto& launcher = KZQImageHelper::instanceSingleton();
    launcher.setDelegate(log);
    launcher.setMaxIndex(3);
    launcher.setSelectedAssetArr(selection);
    BrowserPictures pictures(list.begin(), list.end());
    // With no views and a host inside the picker's stack, the choose style goes onto that stack
    // and is read from its top.
    launcher.loadImageBrowser(pictures, std::nullopt, KZQImageBrowserShowAnimationStyleChoose, 0, host);
    settle();
    auto browser = std::dynamic_pointer_cast<KZQImageBrowser>(picker->topViewController());
    ASSERT_TRUE(browser);
    shot("browser-choose");
    // The count of 2 comes from the two flagged pages, matching the selection's starting size.
    EXPECT_EQ(browser->currectCount(), 2);
    EXPECT_EQ(browser->doneItem()->title(), "(2)确定") << "counted from the pages' flags";
    EXPECT_TRUE(browser->doneItem()->isEnabled());
    // The choose style shows the picker's toolbar while it is open.
    EXPECT_FALSE(picker->isToolbarHidden());
    EXPECT_TRUE(browser->chooseItem()->isSelected()) << "page 1 is chosen";
    EXPECT_TRUE(shows("相册"));

    // To page 3 and choose it: three of three.
    browser->imageCollectionView()->drag({300, 300}, {50, 300});
    ASSERT_TRUE(support::letMotionFinish());
    browser->imageCollectionView()->drag({300, 300}, {50, 300});
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(browser->currentIndex(), 2);
    EXPECT_FALSE(browser->chooseItem()->isSelected());
    // Choosing page 3 appends list[2] to the shared selection, giving three of the maximum 3.
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("browser-choose"));
    EXPECT_EQ(browser->doneItem()->title(), "(3)确定");
    EXPECT_EQ(selection->size(), 3u);
    EXPECT_EQ(selection->back(), list[2]);
    // A fourth is refused with the maximum in the alert.
    browser->imageCollectionView()->drag({300, 300}, {50, 300});
    ASSERT_TRUE(support::letMotionFinish());
    // At the maximum, choosing page 4 raises one alert naming 3. The count stays 3 and list[3]
    // stays unflagged.
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("browser-choose"));
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts().front()->message(), "最多可选 3 张");
    EXPECT_EQ(browser->currectCount(), 3);
    EXPECT_FALSE(list[3]->selected());
    // The alert is dismissed before any further tap.
    platform::AlertView::visibleAlerts().front()->dismissWithClickedButtonIndex(0, false);
    // Un-choosing page 3 makes room for page 4.
    browser->imageCollectionView()->drag({50, 300}, {300, 300});
    ASSERT_TRUE(support::letMotionFinish());
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("browser-choose"));
    EXPECT_EQ(browser->currectCount(), 2);
    // Forward again to index 3 and choose it. The selection ends as list[0], list[1], list[3], in
    // the order they were chosen.
    browser->imageCollectionView()->drag({300, 300}, {50, 300});
    ASSERT_TRUE(support::letMotionFinish());
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("browser-choose"));
    EXPECT_EQ(browser->doneItem()->title(), "(3)确定");
    EXPECT_EQ(*selection, (AssetSelection{list[0], list[1], list[3]}));

    // The done tap tells the delegate once, but the browser stays on the stack.
    ASSERT_TRUE(window->tapViewWithText("(3)确定"));
    EXPECT_EQ(log->done, 1);
    EXPECT_EQ(picker->topViewController(), browser) << "the browser does not close itself";
    // Popping it reports one dismissal and hides the picker's toolbar again.
    picker->popViewControllerAnimated(false);
    EXPECT_EQ(log->dismissed, 1);
    EXPECT_TRUE(picker->isToolbarHidden());
}

TEST_F(ImageBrowserTest, DeletingTellsTheIndexKeepsThePlaceAndClosesWithTheLastPage) {
    auto log = std::make_shared<BrowserLog>();
    KZQImageHelper::instanceSingleton().setDelegate(log);
    struct Case {
        const char* what;
        int pages;
        int openAt;
        std::vector<std::int64_t> deleted;
        int remaining;
        const char* title;
        bool popped;
    };
    // In the middle case, the first delete reports 1 and leaves pages 0 and 2 with the place at
    // index 1, so the second delete reports 1 again and leaves one page titled 1/1. Deleting the
    // last of three moves the place to the new last page, 2/2.
    const Case cases[] = {
        {"the last of three", 3, 2, {2}, 2, "2/2", false},
        {"the first of three", 3, 0, {0}, 2, "1/2", false},
        {"the middle one, twice", 3, 1, {1, 1}, 1, "1/1", false},
        {"the only one", 1, 0, {0}, 1, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is shared by every case. deleted is cleared each time, while dismissed keeps
        // counting.
        log->deleted.clear();
        KZQImageHelper::instanceSingleton().loadImageBrowser(
            images(c.pages), std::nullopt, KZQImageBrowserShowAnimationStyleDelete, c.openAt, screen);
        settle();
        auto browser = pushed();
        ASSERT_TRUE(browser);
        // The plain stack hides its system bar: the browser's own bar shows the title and the trash.
        ASSERT_TRUE(browser->ownNavigationBar());
        // The collection view starts at y = 64, below the browser's own bar.
        EXPECT_EQ(browser->imageCollectionView()->frame().y, 64);
        if (c.pages == 3) {
            EXPECT_TRUE(shows(std::to_string(c.openAt + 1) + "/3"));
            shot("browser-delete");
        }
        // Each tap on the delete text removes the page currently shown.
        for (std::size_t i = 0; i < c.deleted.size(); ++i)
            ASSERT_TRUE(window->tapViewWithText("删除"));
        settle();
        EXPECT_EQ(log->deleted, c.deleted);
        // Deleting the only page takes the browser off the stack but leaves that page in modelArr.
        if (c.popped) {
            EXPECT_EQ(navigation->topViewController(), screen);
            EXPECT_EQ(browser->modelArr().size(), 1u) << "the page itself stays in the list";
            // Holding only a weak pointer after reset shows that nothing else keeps the closed
            // browser alive.
            std::weak_ptr<KZQImageBrowser> gone = browser;
            browser.reset();
            settle();
            EXPECT_TRUE(gone.expired()) << "a closed browser goes away";
            continue;
        }
        EXPECT_EQ(int(browser->modelArr().size()), c.remaining);
        EXPECT_EQ(browser->navigationItem().title(), c.title);
        EXPECT_TRUE(shows(c.title));
        // The page left in place sits 375 × currentIndex across, and only it is visible.
        EXPECT_EQ(browser->imageCollectionView()->contentOffset().x, 375.0 * (browser->currentIndex()));
        EXPECT_EQ(browser->imageCollectionView()->visibleCells().size(), 1u);
        // The bar's back button leaves as the stack's would.
        ASSERT_TRUE(browser->ownNavigationBar()->backButton());
        ASSERT_TRUE(window->tapView(browser->ownNavigationBar()->backButton()));
        settle();
        EXPECT_EQ(navigation->topViewController(), screen);
    }
    // Each case ends with the browser leaving the stack, through its back button or the last-page
    // pop, so at least four dismissals are reported.
    EXPECT_GE(log->dismissed, 4);
}
