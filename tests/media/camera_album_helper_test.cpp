// The camera and album helper against the stand-in server's object store: the picker's maximum,
// a missing camera or album, an album pick with a video and a failing upload (the HUD and the
// overlay stay until every item has ended), a photo too large to show, the order of the results, a
// camera picture, an empty pick, one pick at a time, and the hashes as the forms send them.
#include "MediaFixture.h"

#include "media/CameraAlbumHelper.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/LogCapture.h"
#include "platform/services/MultiImagePickerController.h"

using namespace vuvar;
using vuvar::test::MediaTest;

namespace {

struct Received : CameraAlbumHelperDelegate {
    std::vector<std::shared_ptr<platform::Image>> images;
    std::vector<std::optional<std::string>> hashes;
    void cameraAlbum_image_hash(CameraAlbumHelper&, const std::shared_ptr<platform::Image>& image,
                                const std::optional<std::string>& hash) override {
        images.push_back(image);
        hashes.push_back(hash);
    }
};

// A photo of a camera of 100 million pixels and more: a JPEG whose frame says 10000 x 10001
// pixels, more than the app shows.
std::string photoTooLargeToShow() {
    std::string jpeg = support::markedPicture(40, 30)->jpegData(0.9);
    const auto frame = jpeg.find("\xFF\xC0"); // the frame's header: its height, then its width
    EXPECT_NE(frame, std::string::npos);
    if (frame == std::string::npos) return jpeg;
    for (const auto& [at, value] : {std::pair{frame + 5, 10001}, std::pair{frame + 7, 10000}}) {
        jpeg[at] = char(value >> 8);
        jpeg[at + 1] = char(value & 0xFF);
    }
    return jpeg;
}

class CameraAlbumHelperTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        mount();
        received = std::make_shared<Received>();
    }
    // The calling order of a client: the shared helper, delegate, screen, count, maximum, sheet.
    std::shared_ptr<CameraAlbumHelper> ask(int current, int maximum = 0) {
        auto helper = CameraAlbumHelper::instanceSingleton();
        helper->setDelegateCameraAlbum(received);
        helper->setSuperVC(screen);
        helper->setCurrentImageCount(current);
        if (maximum > 0) helper->setMaxImageCount(maximum);
        helper->loadCameraAndAlbumByMoreImage();
        return helper;
    }
    std::shared_ptr<platform::ViewController> pickerOnScreen() {
        settle();
        return navigation->presentedViewController();
    }
    bool overlayShown() const {
        return window->findViewWithAccessibilityIdentifier("upload-overlay") != nullptr;
    }
    // Moves the clock in the walk's steps and lets the uploads come in, until the condition holds
    // (at most some ten seconds of real time).
    bool walkUntil(const std::function<bool()>& done) {
        for (int step = 0; step < 400 && !done(); ++step) {
            platform::RunLoop::main().advance(platform::Duration(0.05));
            platform::RunLoop::main().runUntil(done, platform::Duration(0.025));
        }
        return done();
    }
    std::shared_ptr<Received> received;
};

} // namespace

TEST_F(CameraAlbumHelperTest, TheAlbumPickerTakesTheMaximumLessWhatTheClientHolds) {
    support::writeCameraRoll(2);
    struct Case {
        int current, maximum;
        int offered;
    };
    const Case cases[] = {{3, 0, 6}, {3, 9, 6}, {2, 5, 3}, {0, -1, 9}, {8, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.maximum);
        ask(c.current, c.maximum);
        ASSERT_TRUE(window->tapViewWithText("从相册选择"));
        auto picker = std::dynamic_pointer_cast<platform::MultiImagePickerController>(pickerOnScreen());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->maximumNumberOfSelection(), c.offered);
        picker->cancelPicking();
        settle();
        EXPECT_FALSE(navigation->presentedViewController());
    }
    EXPECT_TRUE(received->images.empty());
}

TEST_F(CameraAlbumHelperTest, AMissingCameraOrAlbumIsToldAndOpensNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool single;
        const char* button;
        const char* tip;
    };
    const Case cases[] = {
        {"no camera", [] {}, false, "拍照", "未打开相机权限"},
        {"no access to the album, several pictures",
         [] { platform::PhotoLibrary::setAuthorizationStatus(platform::AuthorizationStatus::denied); }, false,
         "从相册选择", "未打开相册权限"},
        {"no access to the album, one picture",
         [] { platform::PhotoLibrary::setAuthorizationStatus(platform::AuthorizationStatus::denied); }, true,
         "从相册选择", "未打开相册权限"},
        {"no photo library at all",
         [] {
             platform::ImagePickerController::setSourceTypeAvailable(
                 platform::ImagePickerSourceType::photoLibrary, false);
         },
         true, "从相册选择", "未打开相册权限"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetPictures();
        c.arrange();
        auto helper = CameraAlbumHelper::instanceSingleton();
        helper->setSuperVC(screen);
        if (c.single)
            helper->loadCameraAndAlbumBySingleImage();
        else
            helper->loadCameraAndAlbumByMoreImage();
        ASSERT_TRUE(shows("取消"));
        ASSERT_TRUE(window->tapViewWithText(c.button));
        EXPECT_TRUE(shows(c.tip));
        EXPECT_FALSE(pickerOnScreen());
        settle(2);
    }
    // With the library there, the single-picture album opens the system picker.
    resetPictures();
    auto helper = CameraAlbumHelper::instanceSingleton();
    helper->setSuperVC(screen);
    helper->loadCameraAndAlbumBySingleImage();
    ASSERT_TRUE(window->tapViewWithText("从相册选择"));
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::ImagePickerController>(pickerOnScreen()));
}

TEST_F(CameraAlbumHelperTest, AnAlbumPickEndsWhenEveryItemHasEndedWhateverBecameOfIt) {
    connectServer();
    support::writeCameraRoll(3, 1); // photo, video, photo, photo
    auto helper = ask(0);
    ASSERT_TRUE(window->tapViewWithText("从相册选择"));
    auto picker = pickerOnScreen();
    ASSERT_TRUE(picker);
    // The first upload to reach the store fails.
    server->server().failNextUploads(1);
    ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({1, 2, 3, 4}), "");
    EXPECT_TRUE(helper->hud()) << "the HUD shows at once";
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(helper->pendingUploadCount(), 4);

    // The video's turn comes and goes: the HUD and the overlay stay for the others.
    // (The clock stays before the third item's turn while the video's turn is waited for.)
    platform::RunLoop::main().advance(platform::Duration(0.15));
    ASSERT_TRUE(support::waitUntil([&] { return helper->pendingUploadCount() <= 3; }));
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(helper->hud());
    EXPECT_TRUE(helper->hud()->isShowing()) << "not on its way out either";
    ASSERT_TRUE(walkUntil([&] { return helper->pendingUploadCount() == 0; }));
    settle(0.4);
    EXPECT_FALSE(overlayShown()) << "gone once all four have ended";
    EXPECT_FALSE(helper->hud());
    ASSERT_EQ(received->images.size(), 2u) << "the failed photo and the video never arrive";
    EXPECT_TRUE(shows("图片上传失败")) << "the upload manager's tip";
    for (const auto& hash : received->hashes) {
        ASSERT_TRUE(hash);
        EXPECT_EQ(hash->size(), 40u);
    }
    EXPECT_EQ(*received->hashes.back(), platform::sha1Hex(server->server().lastUpload()));
}

TEST_F(CameraAlbumHelperTest, APickedPhotoThatCannotBeShownIsToldAndTheOthersStillArrive) {
    connectServer();
    support::writeCameraRoll(2);
    support::writeAlbum("Camera Roll", nullptr, {{"IMG_0099.JPG", photoTooLargeToShow()}}); // the third
    for (const bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "uploaded" : "without uploading");
        received = std::make_shared<Received>();
        auto helper = ask(0);
        helper->setIsNoUpload(!upload);
        ASSERT_TRUE(window->tapViewWithText("从相册选择"));
        ASSERT_TRUE(pickerOnScreen());
        ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({1, 3, 2}), "");
        ASSERT_TRUE(walkUntil([&] { return shows(CameraAlbumHelper::kUnreadablePhotoText); }))
            << "the steward is told";
        ASSERT_TRUE(walkUntil([&] { return received->images.size() == 2; })) << "the other two are added";
        ASSERT_TRUE(walkUntil([&] { return helper->pendingUploadCount() == 0; }));
        settle(0.4);
        EXPECT_FALSE(overlayShown()) << "the pick has ended";
        settle(2); // the tip leaves
        EXPECT_EQ(received->images.size(), 2u);
    }
}

TEST_F(CameraAlbumHelperTest, ResultsComeInTheOrderTheUploadsFinish) {
    connectServer();
    support::writeCameraRoll(2);
    ask(0);
    ASSERT_TRUE(window->tapViewWithText("从相册选择"));
    pickerOnScreen();
    // The first picture's token comes late, so the second picture is stored first.
    server->server().hookNext("base.QiniuService.getToken", devserver::Hook::heldBack());
    ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({1, 2}), "");
    // The second picture's turn comes only when the clock moves: the first one's token is asked
    // (and held) before then, however long the first picture takes to read on a busy machine.
    ASSERT_TRUE(support::waitUntil([&] { return server->server().answersHeld() == 1; },
                                   "the first picture's token to be asked"));
    ASSERT_TRUE(walkUntil([&] { return received->images.size() == 1; }));
    server->server().releaseHeld();
    ASSERT_TRUE(walkUntil([&] { return received->images.size() == 2; }));
    EXPECT_EQ(received->images[0]->pixelWidth(), 60) << "the second photo first";
    EXPECT_EQ(received->images[1]->pixelWidth(), 50);
    EXPECT_NE(received->hashes[0], received->hashes[1]);
}

TEST_F(CameraAlbumHelperTest, ACameraPictureUploadsUnderTheHudWhichGoesOnSuccessAndFailureAlike) {
    connectServer();
    platform::writeFileAtomically(platform::ImagePickerController::cameraDirectory() / "shot.jpg",
                                  support::markedPicture(900, 600)->jpegData(0.9));
    struct Case {
        const char* what;
        bool fail;
        std::size_t received;
    };
    const Case cases[] = {{"stored", false, 1}, {"store fails", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fail) server->server().failNextUploads(1);
        auto helper = ask(0);
        ASSERT_TRUE(window->tapViewWithText("拍照"));
        ASSERT_TRUE(pickerOnScreen());
        ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({1}), "");
        EXPECT_TRUE(overlayShown());
        EXPECT_EQ(helper->pendingUploadCount(), 1);
        ASSERT_TRUE(support::waitUntil([&] { return helper->pendingUploadCount() == 0; }));
        settle(0.4);
        EXPECT_FALSE(overlayShown());
        EXPECT_FALSE(navigation->presentedViewController()) << "the picker was closed";
        EXPECT_EQ(received->images.size(), c.received);
        settle(2);
    }
    EXPECT_EQ(received->images.front()->pixelWidth(), 720) << "scaled by the upload";
}

TEST_F(CameraAlbumHelperTest, PickingNothingShowsNothingAndANewPickWaitsForTheRunningOne) {
    connectServer();
    support::writeCameraRoll(2);
    auto helper = ask(0);
    ASSERT_TRUE(window->tapViewWithText("从相册选择"));
    pickerOnScreen();
    ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({}), "");
    settle();
    EXPECT_FALSE(helper->hud());
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(helper->pendingUploadCount(), 0);

    ask(0);
    ASSERT_TRUE(window->tapViewWithText("从相册选择"));
    pickerOnScreen();
    ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({1, 2}), "");
    platform::LogCapture log;
    helper->loadCameraAndAlbumByMoreImage();
    EXPECT_TRUE(platform::ActionSheet::visibleActionSheets().empty()) << "refused while two pictures upload";
    EXPECT_TRUE(log.containsText("still uploading"));
    ASSERT_TRUE(walkUntil([&] { return received->images.size() == 2; }));
    settle(0.4);
    helper->loadCameraAndAlbumByMoreImage();
    EXPECT_EQ(platform::ActionSheet::visibleActionSheets().size(), 1u) << "free again";
}

TEST_F(CameraAlbumHelperTest, HashesBecomeTheListTheFormsSend) {
    EXPECT_EQ(CameraAlbumHelper::checkUploadImageHash({"h1", "h2"}),
              (platform::Json{{{"imageUrl", "h1"}}, {{"imageUrl", "h2"}}}));
    EXPECT_EQ(CameraAlbumHelper::checkUploadImageHash({}), platform::Json::array());
}

TEST_F(CameraAlbumHelperTest, WithoutUploadingThePicturesComeAtOnceWithoutAHash) {
    support::writeCameraRoll(2);
    auto helper = ask(0);
    helper->setIsNoUpload(true);
    helper->setImageSize({40, 40});
    ASSERT_TRUE(window->tapViewWithText("从相册选择"));
    pickerOnScreen();
    ASSERT_EQ(platform::PickerAnswering::visiblePicker()->pickPositions({2, 1}), "");
    EXPECT_FALSE(overlayShown());
    ASSERT_TRUE(walkUntil([&] { return received->images.size() == 2; }));
    EXPECT_FALSE(received->hashes[0]);
    EXPECT_EQ(received->images[0]->pixelWidth(), 40) << "redrawn at the size asked for";
    helper->setIsNoUpload(false);
}
