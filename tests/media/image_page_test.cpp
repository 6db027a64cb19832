// The browser's zoomable page: fitting, the opening animations, the full picture with its ring,
// double taps, and saving to the album with its real outcome.
#include "MediaFixture.h"

#include "platform/foundation/NotificationCenter.h"

#include "media/KZQBrowserModel.h"
#include "media/KZQImageBrowserStyle.h"
#include "media/KZQImageItem.h"

using namespace vuvar;
using platform::Rect;
using platform::Size;
using vuvar::test::MediaTest;

namespace {

class ImagePageTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        mount();
    }
    // A page over the whole window, as the scale style has it.
    std::shared_ptr<KZQImageItem> page(std::uint64_t style = KZQImageBrowserShowAnimationStyleScale,
                                       bool firstShow = false) {
        auto item = KZQImageItem::create({0, 0, 375, 667});
        // The first-show flag and style are set before the page gets a model, because
        // setImageModel is where the tests see the opening animation chosen and started; a page
        // made without firstShow places its picture at once.
        item->setFirstShow(firstShow);
        item->setStyle(style);
        window->addSubview(item);
        return item;
    }
    std::shared_ptr<KZQBrowserModel> pictureModel(int width, int height) {
        // A placeholder with no source view and index 0 gives a model with no thumbnail rectangle,
        // so the page fits the marked picture directly.
        return KZQBrowserModel::initWithPlaceholder(support::markedPicture(width, height), nullptr, 0);
    }
    // Records the block animations: the duration and the picture view's state as each starts.
    struct Animation {
        double duration;
        Rect from;
        double radius;
        double alpha;
    };
    // Installs the view animation observer for this page; every block animation that starts
    // appends one record, so tests clear the vector before watching a second page.
    void watch(const std::shared_ptr<KZQImageItem>& item) {
        // Only the first duration is kept; the second one is ignored.
        platform::View::setAnimationObserver([this, item](platform::Duration d, platform::Duration) {
            // Taken when the animation starts, so these are the starting values; once the block
            // has run, the view holds the target frame, radius and alpha.
            animations.push_back({d.count(), item->imageView()->frame(),
                                  item->imageView()->layer().cornerRadius(), item->imageView()->alpha()});
        });
    }
    std::vector<Animation> animations;
};

} // namespace

TEST_F(ImagePageTest, APictureFillsThePageInOneDirectionAndIsCentred) {
    auto item = page();
    struct Case {
        Size picture;
        Rect fitted;
    };
    // Wide pictures fill the width and tall ones the height. For example, 1000 x 500 scales by
    // 375/1000 to 375 x 187.5, so y = (667 - 187.5) / 2 = 239.75. For 300 x 2668, the full width
    // would need a height of 3335, so the height is held at 667, the width becomes 75 and x is
    // 150. A zero width gives an empty rectangle at the page centre.
    const Case cases[] = {
        {{1000, 500}, {0, 239.75, 375, 187.5}},
        {{100, 100}, {0, 146, 375, 375}},
        {{300, 2668}, {0.5 * (375 - 75), 0, 75, 667}},
        {{375, 667}, {0, 0, 375, 667}},
        {{0, 10}, {187.5, 333.5, 0, 0}}, // no picture to fit: nothing to compute from
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width << " x " << c.picture.height);
        Rect r = item->calculateDestinationFrameWithSize(c.picture);
        EXPECT_NEAR(r.x, c.fitted.x, 1e-9);
        EXPECT_NEAR(r.y, c.fitted.y, 1e-9);
        EXPECT_NEAR(r.width, c.fitted.width, 1e-9);
        EXPECT_NEAR(r.height, c.fitted.height, 1e-9);
    }
    // Shown without the opening animation, a picture takes its fitted frame at once.
    item->setImageModel(pictureModel(1000, 500));
    // This is the 1000 x 500 row of the table, placed without any animation.
    EXPECT_EQ(item->imageView()->frame(), (Rect{0, 239.75, 375, 187.5}));
    EXPECT_EQ(item->zoomScale(), 1);
    EXPECT_EQ(item->minimumZoomScale(), 1);
    // A fresh page allows zoom from 1 up to 3.
    EXPECT_EQ(item->maximumZoomScale(), 3);
}

TEST_F(ImagePageTest, TheOpeningAnimationGrowsOutOfTheThumbnailOrFadesIn) {
    // Scale style from a 70 x 70 thumbnail with corner radius 4 whose full picture is cached.
    servePictures({{"full.png", support::markedPicture(800, 400)->pngData()}});
    bool cached = false;
    // This preloads the full picture into the shared cache, so the page can show it as soon as the
    // opening animation starts.
    platform::PictureCache::shared().loadImage(
        pictureUrl("full.png"), [&](std::shared_ptr<platform::Image>, const std::string&) { cached = true; });
    ASSERT_TRUE(support::waitUntil([&] { return cached; }));
    // A 70-point view holding a 140-pixel picture, so the picture's pixels and the view's points
    // differ by a factor of two.
    auto thumbnail = platform::ImageView::create({40, 100, 70, 70});
    thumbnail->setImage(support::markedPicture(140, 140));
    thumbnail->layer().setCornerRadius(4);
    screen->view()->addSubview(thumbnail);
    // The model reads the thumbnail's window rectangle when it is created, so the layout has to
    // happen before the model is made.
    window->layoutIfNeeded();
    auto model = KZQBrowserModel::initWithThumbnailURL(std::nullopt, pictureUrl("full.png"), thumbnail, 0);

    auto item = page(KZQImageBrowserShowAnimationStyleScale, true);
    watch(item);
    item->setImageModel(model);
    ASSERT_EQ(animations.size(), 1u);
    // The scale style grows the picture over 0.28 seconds.
    EXPECT_DOUBLE_EQ(animations[0].duration, 0.28);
    EXPECT_EQ(animations[0].from, (Rect{40, 100, 70, 70})) << "starts at the thumbnail's window rectangle";
    EXPECT_EQ(animations[0].radius, 4);
    // The destination follows the thumbnail's square shape, not the 2:1 full picture: 375 x 375 at
    // y = (667 - 375) / 2 = 146.
    EXPECT_EQ(item->imageView()->frame(), (Rect{0, 146, 375, 375})) << "the thumbnail's proportions, fitted";
    EXPECT_EQ(item->imageView()->layer().cornerRadius(), 0);
    // The shown picture is already the 800-pixel cached one, even though the frame keeps the
    // thumbnail's proportions.
    EXPECT_EQ(item->imageView()->image()->pixelWidth(), 800) << "the cached full picture";

    // An album page in the choose style has no source on screen: it fades in.
    support::writeCameraRoll(1);
    auto asset = AssetModel::create(platform::PhotoLibrary::create()->savedPhotosGroup()->assets().front());
    auto albumPage = page(KZQImageBrowserShowAnimationStyleChoose, true);
    animations.clear();
    watch(albumPage);
    albumPage->setImageModel(KZQBrowserModel::initWithAssetModel(asset, 0));
    ASSERT_EQ(animations.size(), 1u);
    // The choose style fades the picture in from an alpha of 0.01 over 0.56 seconds, in place of
    // growing it out of a source.
    EXPECT_DOUBLE_EQ(animations[0].duration, 0.56);
    EXPECT_DOUBLE_EQ(animations[0].alpha, 0.01);
    EXPECT_EQ(albumPage->imageView()->alpha(), 1);
    EXPECT_EQ(albumPage->imageView()->image()->pixelWidth(), 50) << "the asset's full-screen picture";
    // The fit follows the asset picture's 5:4 shape: 375 x 300, centred at y = (667 - 300) / 2 =
    // 183.5.
    EXPECT_EQ(albumPage->imageView()->frame(), (Rect{0, 183.5, 375, 300}));
}

TEST_F(ImagePageTest, AFullPictureKeptOnlyOnDiskIsReadAwayFromTheMainLoopAndReplacesTheThumbnail) {
    servePictures({{"full.png", support::markedPicture(800, 400)->pngData()}});
    auto& cache = platform::PictureCache::shared();
    bool cached = false;
    cache.loadImage(pictureUrl("full.png"),
                    [&](std::shared_ptr<platform::Image>, const std::string&) { cached = true; });
    ASSERT_TRUE(support::waitUntil([&] { return cached; }));
    // Only the memory copy is dropped; the next line checks that the disk copy remains, so the
    // page has to read the file.
    cache.clearMemory();
    ASSERT_TRUE(cache.isCached(pictureUrl("full.png")));
    auto thumbnail = platform::ImageView::create({40, 100, 70, 70});
    thumbnail->setImage(support::markedPicture(140, 140));
    screen->view()->addSubview(thumbnail);
    window->layoutIfNeeded();

    auto item = page(KZQImageBrowserShowAnimationStyleScale, true);
    item->setImageModel(
        KZQBrowserModel::initWithThumbnailURL(std::nullopt, pictureUrl("full.png"), thumbnail, 0));
    EXPECT_EQ(item->imageView()->image()->pixelWidth(), 140) << "the thumbnail while the disk is read";
    // The disk read is still pending at this point, which shows it does not block setImageModel.
    EXPECT_GT(cache.loadsInFlight(), 0u);
    ASSERT_TRUE(support::waitUntil([&] { return item->imageView()->image()->pixelWidth() == 800; }));
    // The model takes the full picture as well, not only the page's view.
    EXPECT_EQ(item->imageModel()->useImage()->pixelWidth(), 800);
}

TEST_F(ImagePageTest, AFullPictureThatIsNotCachedComesWithARingAndReplacesTheThumbnail) {
    // Two pictures of different shapes, 800 x 600 and 600 x 800, are served; the second one is
    // used for the reused page further down.
    servePictures(
        {{"big.png", vuvar::test::noisePng(800, 600)}, {"other.png", vuvar::test::noisePng(600, 800)}});
    auto thumbnail = platform::ImageView::create({40, 100, 80, 60});
    thumbnail->setImage(support::markedPicture(80, 60));
    screen->view()->addSubview(thumbnail);
    window->layoutIfNeeded();
    auto model = KZQBrowserModel::initWithThumbnailURL(std::nullopt, pictureUrl("big.png"), thumbnail, 0);

    auto item = page(KZQImageBrowserShowAnimationStyleScale, true);
    watch(item);
    item->setImageModel(model);
    // The thumbnail moves to the middle at its own size first.
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0].from, (Rect{40, 100, 80, 60}));
    // With no full picture yet, the thumbnail keeps its own size and is centred: (375 - 80) / 2 =
    // 147.5 and (667 - 60) / 2 = 303.5.
    EXPECT_EQ(item->imageView()->frame(), (Rect{147.5, 303.5, 80, 60}));
    settle(0.28);
    // At 0.28 + 0.45 seconds, the ring is still hidden; the next 0.1 seconds passes the
    // half-second delay after the animation.
    settle(0.45);
    EXPECT_TRUE(item->progressView()->isHidden()) << "the download starts half a second later";
    settle(0.1);
    // The ring shows its percentage as the picture arrives, and leaves when it is there.
    std::vector<std::string> texts;
    // Each poll records the ring's label only while the ring is shown and still attached, so an
    // empty list would mean the ring never appeared.
    ASSERT_TRUE(support::waitUntil([&] {
        if (!item->progressView()->isHidden() && item->progressView()->superview())
            texts.push_back(item->progressView()->label()->text());
        return model->useImage()->pixelWidth() == 800;
    }));
    ASSERT_FALSE(texts.empty()) << "the ring showed while the picture came";
    // Once loading is complete, the ring is taken out of the view tree, but it keeps its final
    // progress of 1 and its label of "100".
    EXPECT_EQ(item->progressView()->superview(), nullptr);
    EXPECT_EQ(item->progressView()->progress(), 1);
    EXPECT_EQ(item->progressView()->label()->text(), "100");
    EXPECT_EQ(item->imageView()->image()->pixelWidth(), 800);
    EXPECT_EQ(model->useImage()->pixelWidth(), 800) << "closing and saving use the full picture";
    // The 800 x 600 picture refitted: 375 x 281.25, at y = (667 - 281.25) / 2 = 192.875.
    EXPECT_EQ(item->imageView()->frame(), (Rect{0, 192.875, 375, 281.25}));

    // A page reused for another picture before its download ended keeps the new picture; the
    // full picture still goes to the model it was loaded for.
    auto first = KZQBrowserModel::initWithHDURL(pictureUrl("other.png"), nullptr, 0);
    first->setUseImage(support::markedPicture(30, 40));
    auto second = pictureModel(200, 100);
    auto reused = page();
    reused->setImageModel(first);
    // Half a second lets the full-picture load for the first model get under way before the page
    // is reused.
    settle(0.5);
    reused->setImageModel(second);
    // The load still completes into the first model, reaching the 600-pixel-wide picture.
    ASSERT_TRUE(support::waitUntil([&] { return first->useImage()->pixelWidth() == 600; }));
    settle();
    EXPECT_EQ(reused->imageView()->image(), second->useImage());
    // The reused page keeps the second model's picture and its 2:1 fit, and the late picture does
    // not overwrite it.
    EXPECT_EQ(reused->imageView()->frame(), (Rect{0, 239.75, 375, 187.5}));
}

TEST_F(ImagePageTest, ADoubleTapZoomsToTwiceAroundTheTapAndBack) {
    auto item = page();
    item->setImageModel(pictureModel(1000, 500));
    window->layoutIfNeeded();
    // Two taps 0.1 seconds apart count as one double tap; settle() lets the zoom animation finish.
    auto doubleTap = [&](platform::Point p) {
        window->tap(p);
        platform::RunLoop::main().advance(platform::Duration(0.1));
        window->tap(p);
        settle();
    };
    doubleTap({100, 333});
    EXPECT_EQ(item->zoomScale(), 2);
    // At scale 2, the content is the fitted 375 x 187.5 doubled.
    EXPECT_EQ(item->contentSize(), (Size{750, 375}));
    // The picture stays in the middle of the page while it is less tall than the page.
    EXPECT_EQ(item->imageView()->center(), (platform::Point{375, 333.5}));
    // The value matches a 187.5-point-wide rectangle centred on the tap at x = 100 (origin 6.25),
    // scaled by 2.
    EXPECT_EQ(item->contentOffset().x, 12.5) << "the rectangle around the tap comes into view";
    doubleTap({100, 333});
    EXPECT_EQ(item->zoomScale(), 1);
    EXPECT_EQ(item->imageView()->frame(), (Rect{0, 239.75, 375, 187.5}));
    // Pinched up to 3, a double tap halves the zoom.
    item->pinch(5, {187.5, 333.5});
    EXPECT_EQ(item->zoomScale(), 3);
    doubleTap({187.5, 333.5});
    // From 3, the double tap halves the scale to 1.5, just as it went from 2 to 1 above.
    EXPECT_EQ(item->zoomScale(), 1.5);
}

TEST_F(ImagePageTest, ASingleTapAsksTheBrowserToCloseOnceTheDoubleTapTimeIsOver) {
    struct Browser : KZQImageItemDelegate {
        int hides = 0;
        // Counts every request the page makes to close the browser.
        void didSelectedImageItemToHide() override { ++hides; }
    };
    auto browser = std::make_shared<Browser>();
    auto item = page();
    item->setItemDelegate(browser);
    item->setImageModel(pictureModel(1000, 500));
    window->tap({187.5, 333});
    // The page cannot act right after a single tap, because the tap might turn out to be the first
    // half of a double tap.
    EXPECT_EQ(browser->hides, 0);
    settle();
    EXPECT_EQ(browser->hides, 1);
    // y = 50 is above the fitted picture, which starts at 239.75, yet the tap still closes the
    // browser.
    window->tap({187.5, 50}); // beside the picture
    settle();
    EXPECT_EQ(browser->hides, 2);
}

TEST_F(ImagePageTest, ALongPressOffersToSaveAndTheTipTellsTheRealOutcome) {
    int changes = 0;
    // Counts photo library change notifications, which lets each case check whether a photo was
    // actually written.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        platform::PhotoLibrary::kChangedNotification, [&](const platform::Notification&) { ++changes; });
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool withPicture;
        const char* tip;
        int saved;
    };
    const Case cases[] = {
        {"saved", [] {}, true, "保存图片成功", 1},
        {"the album cannot be written",
         [&] {
             // Placing a regular file where the library root is expected makes the album
             // impossible to write, so the save fails.
             platform::writeFileAtomically(home->path() / "no-album", "x");
             platform::PhotoLibrary::setRootDirectory(home->path() / "no-album");
         },
         true, "保存图片失败", 0},
        {"nothing to save", [] {}, false, "保存图片失败", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh library root and no alert tips, so earlier cases do not
        // leak into later ones.
        platform::PhotoLibrary::reset();
        ZIZAlertView::reset();
        changes = 0;
        c.arrange();
        auto item = page(KZQImageBrowserShowAnimationStyleScale);
        auto model = c.withPicture ? pictureModel(100, 80)
                                   : KZQBrowserModel::initWithHDURL("http://x/y.png", nullptr, 0);
        item->setImageModel(model);
        window->layoutIfNeeded();
        window->longPress({187.5, 333.5}, platform::Duration(1));
        ASSERT_EQ(platform::ActionSheet::visibleActionSheets().size(), 1u);
        ASSERT_TRUE(window->tapViewWithText("保存图片"));
        platform::RunLoop::main().runUntilIdle();
        // The tip is checked twice: it is absent straight after the tap and present after 0.5
        // seconds.
        EXPECT_FALSE(shows(c.tip)) << "the tip waits half a second";
        settle(0.5);
        EXPECT_TRUE(shows(c.tip));
        EXPECT_EQ(changes, c.saved);
        item->removeFromSuperview();
        // Removing the page and letting two seconds pass clears it away before the next case
        // starts.
        settle(2);
    }
    auto album = platform::PhotoLibrary::create()->savedPhotosGroup();
    ASSERT_TRUE(album);
    // Out of the three cases, only the first one adds a photo to the album.
    EXPECT_EQ(album->numberOfAssets(), 1) << "only the successful save wrote a photo";

    // The delete style has no saving.
    auto item = page(KZQImageBrowserShowAnimationStyleDelete);
    item->setImageModel(pictureModel(100, 80));
    window->longPress({187.5, 333.5}, platform::Duration(1));
    EXPECT_TRUE(platform::ActionSheet::visibleActionSheets().empty());
}
