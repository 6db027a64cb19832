// The app's own photo picker (albums, the photo grid, choosing against a maximum, the preview in
// the browser, the result) and the one-picture photo picker with its size.
#include "MediaFixture.h"

#include "media/AssetItemCell.h"
#include "media/KZQAssetPickerController.h"
#include "media/KZQImageBrowser.h"
#include "media/KZQImagePicker.h"
#include "media/PhotoPicker.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toolbar.h"
#include "tests/support/Motion.h"

using namespace vuvar;
using vuvar::test::MediaTest;

namespace {

// Mounts the screen in each SetUp and keeps, in `chosen`, every list of images the picker hands
// back, one entry per Done.
class AssetPickerTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Runs after the base class's SetUp, so it works on the state that SetUp reset.
        mount();
    }
    // Presents the picker and waits for its album list.
    std::shared_ptr<KZQImagePicker> present(std::int64_t maximum) {
        // Each result the picker hands over is appended to `chosen`, so its size counts the
        // results and each entry keeps that result's order.
        auto picker = KZQImagePicker::initWithAlbumPickerWithMaxIndex(
            maximum, [this](const std::vector<std::shared_ptr<platform::Image>>& images) {
                chosen.push_back(images);
            });
        picker->setSuperVC(screen);
        // Presented without animation; the settle that follows lets the album list load before any
        // row is read.
        screen->presentViewController(picker, false);
        settle();
        return picker;
    }
    // Reads the text of each row in section 0; a row without a cell is skipped, so the list can be
    // shorter than the row count.
    std::vector<std::string> rows(const KZQImagePicker& picker) {
        std::vector<std::string> texts;
        auto table = picker.albumPicker()->albumTableView();
        for (int i = 0; i < table->numberOfRowsInSection(0); ++i)
            if (auto cell = table->cellForRowAtIndexPath(platform::IndexPath::forRow(i, 0)))
                texts.push_back(cell->textLabel()->text());
        return texts;
    }
    // Opens the first album and waits for its grid.
    std::shared_ptr<KZQAssetPickerController> openFirstAlbum(KZQImagePicker& picker) {
        // Lays out first so the album rows have current frames before one is tapped by its text.
        window->layoutIfNeeded();
        EXPECT_TRUE(window->tapViewWithText(rows(picker).front()));
        settle();
        // After the tap the grid is the picker's top controller; if the cast fails, the EXPECT
        // fails and null is returned for the caller's ASSERT.
        auto grid = std::dynamic_pointer_cast<KZQAssetPickerController>(picker.topViewController());
        EXPECT_TRUE(grid);
        if (grid) {
            // The grid's assets arrive after it opens, so the wait lasts until the asset list is
            // no longer empty.
            EXPECT_TRUE(support::waitUntil([&] { return !grid->assetArr().empty(); }));
        }
        window->layoutIfNeeded();
        return grid;
    }
    bool choose(int position) {
        // A cell is found only if it is laid out, so a position scrolled out of view returns false
        // rather than choosing.
        auto cell = window->findViewWithAccessibilityIdentifier("asset-" + std::to_string(position));
        auto item = std::dynamic_pointer_cast<AssetItemCell>(cell);
        return item && window->tapView(item->chooseBtn());
    }
    std::vector<std::vector<std::shared_ptr<platform::Image>>> chosen;
};

} // namespace

TEST_F(AssetPickerTest, TheAlbumListShowsAlbumsWithPicturesTheCameraRollFirst) {
    auto photo = support::markedPicture(20, 20)->jpegData(0.9);
    support::writeAlbum("A-Work", {{"name", "工作"}, {"order", 1}}, {{"1.jpg", photo}, {"2.jpg", photo}});
    support::writeAlbum("B-Empty", {{"name", "空"}, {"order", 2}}, {});
    support::writeAlbum("C-Roll", {{"type", 16}, {"name", "Camera Roll"}, {"order", 3}}, {{"x.jpg", photo}});
    support::writeAlbum("D-Clips", {{"name", "视频"}, {"order", 4}}, {{"v.mp4", "film"}});
    auto picker = present(0);
    window->layoutIfNeeded();
    shot("album-list");
    // The empty album is left out, the roll (type 16) comes first though its order is 3, and the
    // clip album counts its one video.
    EXPECT_EQ(rows(*picker), (std::vector<std::string>{"Camera Roll (1)", "工作 (2)", "视频 (1)"}));
    EXPECT_TRUE(shows("相册"));
    auto cell =
        picker->albumPicker()->albumTableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0));
    EXPECT_EQ(cell->accessoryType(), platform::TableViewCellAccessoryType::disclosureIndicator);
    EXPECT_EQ(cell->imageView()->image()->size(), (platform::Size{60, 50}));
    EXPECT_EQ(picker->albumPicker()
                  ->albumTableView()
                  ->rectForRowAtIndexPath(platform::IndexPath::forRow(0, 0))
                  .height,
              65);

    // Cancelling closes the picker without calling the result callback.
    ASSERT_TRUE(window->tapViewWithText("取消"));
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(AssetPickerTest, ADeniedLibraryIsToldAndListsNothing) {
    support::writeCameraRoll(2);
    // Set after the roll is written: the photos are there, yet no album is listed and one alert
    // tells the steward.
    platform::PhotoLibrary::setAuthorizationStatus(platform::AuthorizationStatus::denied);
    auto picker = present(0);
    EXPECT_TRUE(rows(*picker).empty());
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts().front()->message(),
              "没有权限访问你的照片库，请设置隐私权限");
}

TEST_F(AssetPickerTest, ChoosingCountsAgainstTheMaximumAndDoneHandsOverThePhotosInOrder) {
    support::writeCameraRoll(10, 3); // ten photos and a video after the third
    auto picker = present(9);
    auto grid = openFirstAlbum(*picker);
    ASSERT_TRUE(grid);
    shot("asset-grid");
    ASSERT_EQ(grid->assetArr().size(), 11u);
    EXPECT_EQ(grid->assetArr().front()->asset()->path().filename(), "IMG_0020.JPG") << "newest first";
    // Four items to a row with five 5-point gaps across 375 points: (375 − 25) / 4 = 87.5, so the
    // second item starts at 5 + 87.5 + 5 = 97.5.
    double side = (375 - 25) / 4.0;
    platform::Rect second =
        grid->assetCollectionView()->frameForItemAtIndexPath(platform::IndexPath::forItem(1, 0));
    EXPECT_NEAR(second.x, 5 + side + 5, 1e-9) << "four to a row, 5 points apart";
    EXPECT_EQ(second.y, 5);
    EXPECT_EQ(second.size(), (platform::Size{side, side}));
    EXPECT_FALSE(picker->isToolbarHidden());
    // With nothing chosen the Done button stays disabled.
    EXPECT_FALSE(grid->doneItem()->isEnabled());

    // Nine of the grid's items, the video among them, then a tenth is refused.
    for (int position : {2, 1, 8})
        ASSERT_TRUE(choose(position)) << position;
    // The title counts the choice: three chosen give "(3)确定".
    EXPECT_EQ(grid->doneItem()->title(), "(3)确定");
    for (int position : {3, 4, 5, 6, 7, 9})
        ASSERT_TRUE(choose(position)) << position;
    EXPECT_EQ(grid->currectCount(), 9);
    // Scrolls down so the cell at position 10 is laid out and `choose` can find it.
    grid->assetCollectionView()->setContentOffset({0, 100});
    window->layoutIfNeeded();
    ASSERT_TRUE(choose(10));
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts().front()->message(), "最多可选 9 张");
    // The refused tenth leaves the count at nine once the alert has shown.
    EXPECT_EQ(grid->currectCount(), 9);
    // Dismissed so the later checks on visible alerts and taps are not blocked by it.
    platform::AlertView::visibleAlerts().front()->dismissWithClickedButtonIndex(0, false);
    // Un-choosing brings the count down; positions 2 and 1 stay first in the choice.
    grid->assetCollectionView()->setContentOffset({0, 0});
    window->layoutIfNeeded();
    for (int position : {3, 4, 5, 6, 7, 9})
        ASSERT_TRUE(choose(position));
    EXPECT_EQ(grid->doneItem()->title(), "(3)确定");

    // Previewing the choice in the browser and un-choosing one there: back in the grid one fewer.
    ASSERT_TRUE(window->tapViewWithText("预览"));
    settle();
    auto browser = std::dynamic_pointer_cast<KZQImageBrowser>(picker->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->modelArr().size(), 3u);
    EXPECT_EQ(browser->doneItem()->title(), "(3)确定");
    // The leftward drag turns the browser to its second page, the second picture chosen.
    browser->imageCollectionView()->drag({300, 300}, {50, 300});
    ASSERT_TRUE(support::letMotionFinish());
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("browser-choose")); // un-chooses position 1
    // Popped without animation, so the grid's title can be checked at once.
    picker->popViewControllerAnimated(false);
    EXPECT_EQ(grid->doneItem()->title(), "(2)确定");

    ASSERT_TRUE(window->tapViewWithText("(2)确定"));
    settle();
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_EQ(chosen[0].size(), 1u)
        << "position 2 and the video at position 8 were chosen; the video is left out";
    EXPECT_EQ(chosen[0][0]->pixelWidth(), 40 + 10 * 9) << "position 2 is the ninth photo";
    EXPECT_EQ(chosen[0][0]->scale(), 1);
    EXPECT_FALSE(navigation->presentedViewController()) << "the picker closed";
}

TEST_F(AssetPickerTest, APhotoChosenWithItsOrientationComesOutUprightAndMaximumZeroHasNoLimit) {
    support::writeAlbum("Roll", {{"type", 16}, {"name", "Camera Roll"}},
                        {{"IMG_0001.JPG", support::jpegWithOrientation(*support::markedPicture(80, 40), 6)}});
    auto picker = present(0);
    auto grid = openFirstAlbum(*picker);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(choose(1));
    ASSERT_TRUE(window->tapViewWithText("(1)确定"));
    settle();
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_EQ(chosen[0].size(), 1u);
    EXPECT_EQ(chosen[0][0]->pixelWidth(), 40);
    EXPECT_EQ(chosen[0][0]->pixelHeight(), 80);
}

TEST_F(AssetPickerTest, ThePhotoPickerRedrawsTheCroppedPictureAtItsSize) {
    support::writeCameraRoll(1);
    platform::writeFileAtomically(platform::ImagePickerController::cameraDirectory() / "big.jpg",
                                  support::markedPicture(3000, 2000)->jpegData(0.8));
    // Records each image the photo picker delivers, in the order it comes.
    struct Receiver : CallPhotoPickerDelegate {
        std::vector<std::shared_ptr<platform::Image>> images;
        void getImage(const std::shared_ptr<platform::Image>& image,
                      const platform::ImagePickerInfo&) override {
            images.push_back(image);
        }
    };
    // One receiver for every case, so its image count adds up across them.
    auto receiver = std::make_shared<Receiver>();
    struct Case {
        const char* what;
        bool camera;
        // Left empty, the camera keeps its default availability; false takes the camera away.
        std::optional<bool> cameraThere;
        platform::ImagePickerSourceType source;
    };
    // The second case asks for the camera with none there, and the picker falls back to the
    // library.
    const Case cases[] = {
        {"the camera", true, std::nullopt, platform::ImagePickerSourceType::camera},
        {"no camera: the library instead", true, false, platform::ImagePickerSourceType::photoLibrary},
        {"the album", false, std::nullopt, platform::ImagePickerSourceType::photoLibrary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the picker is created, so each case starts with its own camera availability.
        platform::ImagePickerController::setSourceTypeAvailable(platform::ImagePickerSourceType::camera,
                                                                c.cameraThere);
        auto picker = PhotoPicker::create();
        picker->setCallDelegate(receiver);
        picker->setVc(screen);
        // Each picture is redrawn at this size whatever it was picked at; the expectations below
        // check 600 x 600 for all three.
        picker->setSize({600, 600});
        if (c.camera)
            picker->openCamera();
        else
            picker->openAlbum();
        settle();
        EXPECT_EQ(picker->sourceType(), c.source);
        EXPECT_TRUE(picker->allowsEditing());
        EXPECT_EQ(picker->vc(), screen);
        // The test takes an empty answer from pickPositions for a pick that went through.
        ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({1}), "");
        settle();
        EXPECT_FALSE(navigation->presentedViewController());
        EXPECT_FALSE(picker->vc()) << "let go when the picker went";
    }
    // One image per case: the camera, the fallback library and the album each delivered once.
    ASSERT_EQ(receiver->images.size(), 3u);
    for (const auto& image : receiver->images) {
        EXPECT_EQ(image->pixelWidth(), 600);
        EXPECT_EQ(image->pixelHeight(), 600);
    }

    // Cancelling sends nothing.
    auto picker = PhotoPicker::create();
    picker->setCallDelegate(receiver);
    picker->setVc(screen);
    picker->setSize({100, 100});
    picker->openAlbum();
    settle();
    platform::PickerAnswering::visiblePicker()->cancelPicking();
    settle();
    // Still three: cancelling delivered nothing.
    EXPECT_EQ(receiver->images.size(), 3u);
    EXPECT_FALSE(navigation->presentedViewController());
}
