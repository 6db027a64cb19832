// The picture models: a browser page made for a source view, without one, from an album asset,
// with a thumbnail or only a full-picture address; the picture cell of every strip and grid.
#include "MediaFixture.h"

#include "media/AssetModel.h"
#include "media/KZQBrowserModel.h"
#include "media/TopicPictureCell.h"
#include "platform/gfx/Image.h"

using namespace vuvar;
using platform::Rect;
using vuvar::test::MediaTest;

TEST_F(MediaTest, APageMadeForASourceViewTakesItsPlaceItsPictureAndItsCorners) {
    mount();
    auto source = platform::ImageView::create({20, 30, 70, 70});
    source->setImage(support::markedPicture(140, 140));
    source->layer().setCornerRadius(4);
    screen->view()->addSubview(source);
    window->layoutIfNeeded();

    // Given only a source view, the model takes the view's window rectangle, picture, corner
    // radius and identity, along with the index.
    auto page = KZQBrowserModel::initWithPlaceholder(nullptr, source, 2);
    EXPECT_EQ(page->originRect(), (Rect{20, 30, 70, 70}))
        << "in window coordinates (the plain stack has no system bar)";
    EXPECT_EQ(page->useImage(), source->image());
    EXPECT_EQ(page->originCornerRadius(), 4);
    EXPECT_EQ(page->imageView(), source);
    EXPECT_EQ(page->index(), 2);

    auto placeholder = support::markedPicture(10, 10);
    EXPECT_EQ(KZQBrowserModel::initWithPlaceholder(placeholder, source, 0)->useImage(), placeholder)
        << "a given placeholder replaces the view's picture";

    auto loose = KZQBrowserModel::initWithPlaceholder(placeholder, nullptr, 0);
    // With no source view, the origin is an empty rectangle at the key window's centre: 375 / 2
    // and 667 / 2.
    EXPECT_EQ(loose->originRect(), (Rect{187.5, 333.5, 0, 0})) << "the middle of the key window";
    EXPECT_EQ(loose->originCornerRadius(), 0);
}

TEST_F(MediaTest, APageFetchesItsThumbnailWhenItHasNoPictureAndItsFullPictureOnlyFromTheCache) {
    mount();
    servePictures({{"thumb.png", support::markedPicture(30, 20)->pngData()},
                   {"full.png", support::markedPicture(300, 200)->pngData()},
                   {"cached.png", support::markedPicture(120, 80)->pngData()}});

    // No picture yet: the thumbnail arrives and is shown.
    auto withThumbnail =
        KZQBrowserModel::initWithThumbnailURL(pictureUrl("thumb.png"), pictureUrl("full.png"), nullptr, 0);
    // The thumbnail fetch is asynchronous, so the model has no picture right after it is made.
    EXPECT_FALSE(withThumbnail->useImage());
    ASSERT_TRUE(support::waitUntil([&] { return withThumbnail->useImage() != nullptr; }));
    EXPECT_EQ(withThumbnail->useImage()->pixelWidth(), 30);
    EXPECT_EQ(withThumbnail->HDURL(), pictureUrl("full.png"));

    // A picture at hand: the thumbnail is not fetched.
    auto source = platform::ImageView::create(support::markedPicture(8, 8));
    screen->view()->addSubview(source);
    // The source view already holds a picture, so its picture is used and the thumbnail is not
    // fetched.
    auto shown = KZQBrowserModel::initWithThumbnailURL(pictureUrl("thumb.png"), std::nullopt, source, 0);
    settle();
    EXPECT_EQ(shown->useImage(), source->image());

    // Only a full-picture address: shown only when the cache holds it.
    auto notCached = KZQBrowserModel::initWithHDURL(pictureUrl("full.png"), nullptr, 0);
    bool loaded = false;
    // Preloading cached.png lets the cached model find it, while full.png is never loaded into the
    // cache.
    platform::PictureCache::shared().loadImage(
        pictureUrl("cached.png"),
        [&](std::shared_ptr<platform::Image>, const std::string&) { loaded = true; });
    ASSERT_TRUE(support::waitUntil([&] { return loaded; }));
    auto cached = KZQBrowserModel::initWithHDURL(pictureUrl("cached.png"), nullptr, 0);
    ASSERT_TRUE(support::waitUntil([&] { return cached->useImage() != nullptr; }));
    EXPECT_EQ(cached->useImage()->pixelWidth(), 120);
    settle();
    // Even after time has passed, the uncached address yields no picture, so the model only reads
    // from the cache and never downloads.
    EXPECT_FALSE(notCached->useImage()) << "the page loads a full picture that is not cached";

    // Absent addresses leave the old ones; a fetch for a page that is gone touches nothing.
    cached->setHDURL(std::nullopt);
    EXPECT_EQ(cached->HDURL(), pictureUrl("cached.png"));
    { auto gone = KZQBrowserModel::initWithThumbnailURL(pictureUrl("thumb.png"), std::nullopt, nullptr, 0); }
    settle();
}

TEST_F(MediaTest, AnAlbumPageShowsTheAssetsThumbnailAndHasNoSourceView) {
    mount();
    support::writeCameraRoll(1);
    auto asset = platform::PhotoLibrary::create()->savedPhotosGroup()->assets().front();
    auto model = AssetModel::create(asset);
    EXPECT_FALSE(model->selected());
    auto page = KZQBrowserModel::initWithAssetModel(model, 3);
    EXPECT_EQ(page->assetModel(), model);
    // An album page starts from the asset's thumbnail, has no source view, and so uses the centre
    // origin.
    EXPECT_EQ(page->useImage(), asset->thumbnail());
    EXPECT_EQ(page->imageView(), nullptr);
    EXPECT_EQ(page->originRect(), (Rect{187.5, 333.5, 0, 0}));
    EXPECT_EQ(page->index(), 3);
}

TEST_F(MediaTest, ThePictureCellHasAnAspectFillPictureAndAHiddenCloseButton) {
    auto cell = TopicPictureCell::create({0, 0, 62, 62});
    ASSERT_TRUE(cell->pictures() && cell->closeBtn());
    // The picture view starts with an empty frame until the collection view's owner sizes it.
    EXPECT_EQ(cell->pictures()->frame(), Rect{}) << "sized by the owner of the collection view";
    EXPECT_EQ(cell->pictures()->contentMode(), platform::ContentMode::scaleAspectFill);
    EXPECT_TRUE(cell->pictures()->clipsToBounds());
    // 22 x 22 at the top-right corner: 62 - 22 = 40.
    EXPECT_EQ(cell->closeBtn()->frame(), (Rect{40, 0, 22, 22}));
    EXPECT_TRUE(cell->closeBtn()->isHidden());
    EXPECT_EQ(cell->closeBtn()->currentBackgroundImage(), platform::Image::named("delete_image_gray"));
    // The picture first, then the button, both in the content view.
    ASSERT_EQ(cell->contentView()->subviews().size(), 2u);
    // The picture is added before the close button, so the button sits above it.
    EXPECT_EQ(cell->contentView()->subviews()[0], cell->pictures());
}
