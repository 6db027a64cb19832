// The text-with-pictures cell: its heights on both phone classes, its items, the order of its
// reports on add and delete, the maximum it never passes, deleting through the browser, and a
// whole pick uploaded to the stand-in server.
#include "PictureFormScreen.h"
#include "tests/media/MediaFixture.h"

#include "media/KZQImageBrowser.h"
#include "media/TopicPictureCell.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Device.h"

using namespace vuvar;
using vuvar::test::MediaTest;
using vuvar::test::PictureFormScreen;

namespace {

// TearDown clears the machine identifier override so a phone class set by one case does not leak
// into the next test.
class PictureCellTest : public MediaTest {
  protected:
    void TearDown() override {
        platform::Device::current().setMachineIdentifierOverride(std::nullopt);
        MediaTest::TearDown();
    }
    // The default size is the other phone class, 375 by 667. The form is pushed without animation
    // and laid out, so the cell has its frames when the form is returned.
    std::shared_ptr<PictureFormScreen> open(bool withText, std::int64_t maximum = 0,
                                            platform::Size size = {375, 667}) {
        mount(size);
        auto form = PictureFormScreen::create(withText, maximum);
        navigation->pushViewController(form, false);
        window->layoutIfNeeded();
        return form;
    }
    // As the helper hands over an uploaded picture.
    static void arrive(TextViewByLoadPictureCell& cell, int n, int from = 0) {
        auto helper = CameraAlbumHelper::instanceSingleton();
        for (int i = from; i < from + n; ++i)
            cell.cameraAlbum_image_hash(*helper, support::markedPicture(40 + i, 40),
                                        "hash" + std::to_string(i));
    }
    // Searches the whole window for the add item; the cell argument is not used.
    bool hasAddItem(const TextViewByLoadPictureCell&) {
        return window->findViewWithAccessibilityIdentifier("add-picture") != nullptr;
    }
};

} // namespace

TEST_F(PictureCellTest, HeightsFollowThePicturesOnBothPhoneClasses) {
    struct Case {
        bool large;
        int pictures;
        double strip;
        double reported; // without the text view; with it 120 more
    };
    // The add item counts as an item. On the other class, 3 pictures plus the add item fit one
    // 72-point row, and 4 pictures make 5 items and take 134. On the large class, 4 pictures still
    // fit 72 and 5 pictures need 134.
    const Case cases[] = {
        {false, 0, 72, 77},   {false, 1, 72, 77},   {false, 3, 72, 77},   {false, 4, 134, 144},
        {false, 7, 134, 144}, {false, 8, 201, 211}, {false, 9, 201, 211}, {true, 1, 72, 77},
        {true, 4, 72, 77},    {true, 5, 134, 144},  {true, 9, 134, 144},
    };
    for (bool withText : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (c.large ? "large " : "other ") << c.pictures << " pictures"
                                            << (withText ? " with text" : ""));
            // The identifier chooses the phone class, and the window size is matched to it: 414 by
            // 736 for the large class.
            platform::Device::current().setMachineIdentifierOverride(c.large ? "iPhone7,1" : "iPhone7,2");
            auto form = open(withText, 0, c.large ? platform::Size{414, 736} : platform::Size{375, 667});
            auto& cell = *form->cell;
            arrive(cell, c.pictures);
            // With no pictures nothing reports, so the strip is laid out by hand before its frame
            // is read.
            if (c.pictures == 0) cell.updatePictureView();
            EXPECT_EQ(cell.pictureView()->frame().height, c.strip);
            EXPECT_EQ(form->rowHeight, c.reported + (withText ? 120 : 0));
            EXPECT_EQ(cell.pictureView()->frame().width, (c.large ? 414 : 375) - 20);
            // With text, the strip's y of 125 is the text view's y of 5 plus its height of 120.
            EXPECT_EQ(cell.pictureView()->frame().y, withText ? 125 : 7.5);
            if (withText) {
                EXPECT_EQ(cell.infoTextView()->frame(),
                          (platform::Rect{10, 5, double(c.large ? 394 : 355), 120}));
                EXPECT_EQ(cell.infoTextView()->placeholder(), "回复");
            } else {
                EXPECT_EQ(cell.infoTextView(), nullptr);
            }
            // Each case needs a fresh window and navigation stack inside the one test, so the
            // fixture is torn down and set up again by hand.
            TearDown();
            SetUp();
        }
}

TEST_F(PictureCellTest, TheAddItemStandsLastUntilTheMaximumAndDeletingBringsItBack) {
    auto form = open(false);
    auto& cell = *form->cell;
    shot("cell-empty");
    // An empty strip holds one item, the add item alone.
    EXPECT_EQ(cell.pictureView()->numberOfItemsInSection(0), 1);
    EXPECT_TRUE(hasAddItem(cell)) << "the add item alone";
    arrive(cell, 1);
    EXPECT_EQ(form->rowHeight, 77);
    arrive(cell, 7, 1);
    shot("cell-eight");
    // Eight pictures plus the add item make nine items.
    EXPECT_EQ(cell.pictureView()->numberOfItemsInSection(0), 9);
    EXPECT_TRUE(hasAddItem(cell));
    arrive(cell, 1, 8);
    // The ninth picture takes the add item's place, so the count stays at nine.
    EXPECT_EQ(cell.pictureView()->numberOfItemsInSection(0), 9);
    EXPECT_FALSE(hasAddItem(cell)) << "nine pictures fill the strip";
    // A tenth never gets in, whatever delivers it.
    arrive(cell, 1, 9);
    EXPECT_EQ(cell.imageArr().size(), 9u);
    EXPECT_EQ(cell.hashArr()->size(), 9u);
    // The refused tenth sends no report, so the last event is still the one for nine.
    EXPECT_EQ(form->events.back(), "hashes 9") << "reported before the tenth";
    // Deleting index 4 removes hash4 and brings the add item back.
    cell.didSelectedDeleteImage(4);
    EXPECT_TRUE(hasAddItem(cell));
    EXPECT_EQ(*cell.hashArr(), (std::vector<std::string>{"hash0", "hash1", "hash2", "hash3", "hash5", "hash6",
                                                         "hash7", "hash8"}));

    // With a maximum of 5 the strip never shows more than 5 items.
    auto reply = open(true, 5);
    // Four pictures plus the add item make five items; of the seven delivered, only five are kept
    // and the add item is gone.
    arrive(*reply->cell, 4);
    EXPECT_EQ(reply->cell->pictureView()->numberOfItemsInSection(0), 5);
    arrive(*reply->cell, 3, 4);
    EXPECT_EQ(reply->cell->imageArr().size(), 5u);
    EXPECT_EQ(reply->cell->pictureView()->numberOfItemsInSection(0), 5);
    EXPECT_EQ(reply->events.back(), "hashes 5");
}

TEST_F(PictureCellTest, AnAddReportsCountHeightThenHashesAndADeleteHashesFirst) {
    auto form = open(false);
    arrive(*form->cell, 1);
    EXPECT_EQ(form->events, (std::vector<std::string>{"count 1", "height 77", "hashes 1"}));
    form->events.clear();
    form->cell->didSelectedDeleteImage(0);
    // A delete reports hashes before count and height, the reverse of an add. The height stays 77
    // because one row remains.
    EXPECT_EQ(form->events, (std::vector<std::string>{"hashes 0", "count 0", "height 77"}));
    EXPECT_EQ(form->hashes, form->cell->hashArr()) << "the live list, not a copy";
    // Nothing happens for an index it does not have; a picture without a hash is not taken.
    form->events.clear();
    // With no pictures, index 3 is out of range. The two calls after it deliver a picture with no
    // hash and one with an empty hash, and none of the three may log an event.
    form->cell->didSelectedDeleteImage(3);
    form->cell->cameraAlbum_image_hash(*CameraAlbumHelper::instanceSingleton(), support::markedPicture(5, 5),
                                       std::nullopt);
    form->cell->cameraAlbum_image_hash(*CameraAlbumHelper::instanceSingleton(), support::markedPicture(5, 5),
                                       "");
    EXPECT_TRUE(form->events.empty());
}

TEST_F(PictureCellTest, APictureTappedOpensTheDeleteBrowserWhichTakesItAway) {
    auto form = open(false);
    arrive(*form->cell, 3);
    window->layoutIfNeeded();
    // "picture-3" is the third picture, and the browser opens at index 2, showing "3/3".
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("picture-3"));
    settle();
    auto browser = std::dynamic_pointer_cast<KZQImageBrowser>(navigation->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->style(), KZQImageBrowserShowAnimationStyleDelete);
    EXPECT_EQ(browser->currentIndex(), 2);
    ASSERT_EQ(browser->modelArr().size(), 3u);
    auto first = std::dynamic_pointer_cast<TopicPictureCell>(
        form->cell->pictureView()->cellForItemAtIndexPath(platform::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(browser->modelArr()[0]->imageView(), first->pictures())
        << "the strip's thumbnails are the sources";
    EXPECT_TRUE(shows("3/3"));
    ASSERT_TRUE(window->tapViewWithText("删除"));
    // Deleting the shown third picture leaves hash0 and hash1 and renumbers the browser to "2/2".
    EXPECT_EQ(*form->cell->hashArr(), (std::vector<std::string>{"hash0", "hash1"}));
    EXPECT_TRUE(shows("2/2"));
    ASSERT_TRUE(window->tapViewWithText("删除"));
    ASSERT_TRUE(window->tapViewWithText("删除"));
    settle();
    // The third delete empties the strip and pops the browser back to the form.
    EXPECT_EQ(navigation->topViewController(), form) << "deleting the last picture closes the browser";
    EXPECT_TRUE(form->cell->hashArr()->empty());
    EXPECT_EQ(form->events.back(), "height 77");
    EXPECT_TRUE(hasAddItem(*form->cell));
}

TEST_F(PictureCellTest, APickUploadsEachPictureAndTellsWhileUploadsArePending) {
    connectServer();
    support::writeCameraRoll(3);
    auto form = open(false);
    // The first picture's token comes late: the second and third are stored first.
    server->server().hookNext("base.QiniuService.getToken", devserver::Hook::heldBack());
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("add-picture"));
    ASSERT_TRUE(window->tapViewWithText("从相册选择"));
    settle();
    ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({1, 2, 3}), "");
    EXPECT_TRUE(form->cell->hasPendingUploads());
    EXPECT_EQ(form->cell->pendingUploadCount(), 3);
    // The uploads' steps run on the manual clock.
    auto walkUntilStored = [&](std::size_t n) {
        for (int step = 0; step < 400 && form->cell->imageArr().size() < n; ++step) {
            platform::RunLoop::main().advance(platform::Duration(0.05));
            platform::RunLoop::main().runUntil([&] { return form->cell->imageArr().size() == n; },
                                               platform::Duration(0.025));
        }
        return form->cell->imageArr().size() == n;
    };
    ASSERT_TRUE(walkUntilStored(2));
    server->server().releaseHeld();
    ASSERT_TRUE(walkUntilStored(3));
    EXPECT_FALSE(form->cell->hasPendingUploads());
    // Pictures are stored in the order their uploads finish, so the held first one ends up last.
    EXPECT_EQ(form->cell->imageArr().back()->pixelWidth(), 50) << "the late first picture stands last";
    // Each hash is the store's name for the bytes of its own picture.
    ASSERT_EQ(form->cell->hashArr()->size(), 3u);
    // Fetches each hash from the server's store and compares the decoded width with the picture at
    // the same index, which ties hash i to picture i.
    for (std::size_t i = 0; i < 3; ++i) {
        std::string bytes;
        bool fetched = false;
        platform::HttpClient::shared().get(server->baseUrl() + "/store/" + (*form->cell->hashArr())[i],
                                           support::kWaitLimit, [&](const platform::HttpResponse& r) {
                                               bytes = r.body;
                                               fetched = true;
                                           });
        ASSERT_TRUE(support::waitUntil([&] { return fetched; }));
        auto stored = platform::Image::decode(bytes);
        ASSERT_TRUE(stored) << i;
        EXPECT_EQ(stored->pixelWidth(), form->cell->imageArr()[i]->pixelWidth()) << i;
    }
    // Closed, the form and its cell go away although the shared helper served them.
    std::weak_ptr<PictureFormScreen> gone = form;
    form.reset();
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(gone.expired());
}
