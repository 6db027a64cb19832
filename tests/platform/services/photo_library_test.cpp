// The photo library stand-in (albums from folders, EXIF orientation, thumbnails, saving with its
// real outcome, access) and the two pickers (availability, the camera folder, choosing by tap or
// by script, the maximum with its notice, the order of a choice).
#include "ServicesFixture.h"
#include "tests/support/HugePicture.h"
#include "tests/support/PhotoFixtures.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/DecodeAdmissionTestApi.h"
#include "platform/gfx/PictureLimits.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/MultiImagePickerController.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PickerGridViewController.h"
#include "platform/services/PictureCache.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <thread>

using namespace platform;
using services_test::ServicesTest;

namespace {

// Fixture with a fresh root view controller shown in the window; pickers are presented over it.
class PhotoLibraryTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        root = ViewController::create();
        showWindow(root);
    }

    // The albums as listed (names), or the failure's code.
    struct Listing {
        // groups arrive in the order reported, and error is set when the failure callback runs.
        // ended is set when the group callback is called with null, which marks the end of the
        // listing.
        std::vector<std::shared_ptr<AssetsGroup>> groups;
        std::optional<PhotoLibraryError> error;
        bool ended = false;
    };
    // Starts an enumeration and drains the main run loop. The Listing is shared with the callbacks
    // so it stays alive if they run later, and the EXPECT checks that nothing was reported
    // synchronously.
    Listing list(unsigned types = AssetsGroupType::all) {
        auto listing = std::make_shared<Listing>();
        PhotoLibrary::create()->enumerateGroupsWithTypes(
            types,
            [listing](const std::shared_ptr<AssetsGroup>& group) {
                if (group)
                    listing->groups.push_back(group);
                else
                    listing->ended = true;
            },
            [listing](const PhotoLibraryError& error) { listing->error = error; });
        EXPECT_TRUE(listing->groups.empty() && !listing->ended) << "the listing answers later";
        RunLoop::main().runUntilIdle();
        return *listing;
    }
    // Moves the main run loop's clock on by 0.4 seconds, then runs what became due. This lets
    // animated dismissals finish before the next step.
    void settle() {
        RunLoop::main().advance(Duration(0.4));
        RunLoop::main().runUntilIdle();
    }

    std::shared_ptr<ViewController> root;
};

// Formats each group as "name (count)". For example, "Zoo (3)" is the folder with two pictures and
// a video.
std::vector<std::string> names(const std::vector<std::shared_ptr<AssetsGroup>>& groups) {
    std::vector<std::string> list;
    for (auto& g : groups)
        list.push_back(g->name() + " (" + std::to_string(g->numberOfAssets()) + ")");
    return list;
}

// One delegate for both pickers, recording what they give. The single-picture cancel calls the
// base handler, which the system picker test relies on to close the picker. The multi-select
// picker's finish and cancel dismiss it here.
struct PickerLog : ImagePickerControllerDelegate, MultiImagePickerControllerDelegate {
    std::vector<std::shared_ptr<Image>> pictures;
    std::vector<ImagePickerInfo> infos;
    // One entry per multi-select finish, each holding the chosen media in the order chosen. An
    // empty entry is a finish with nothing chosen.
    std::vector<std::vector<PickedMedia>> picks;
    int cancels = 0;
    void imagePickerController_didFinishPickingImage(ImagePickerController&,
                                                     const std::shared_ptr<Image>& image,
                                                     const ImagePickerInfo& info) override {
        pictures.push_back(image);
        infos.push_back(info);
    }
    void imagePickerControllerDidCancel(ImagePickerController& picker) override {
        ++cancels;
        ImagePickerControllerDelegate::imagePickerControllerDidCancel(picker);
    }
    void multiImagePickerController_didFinishPickingMedia(MultiImagePickerController& picker,
                                                          const std::vector<PickedMedia>& media) override {
        picks.push_back(media);
        picker.dismissViewControllerAnimated(false);
    }
    void multiImagePickerControllerDidCancel(MultiImagePickerController& picker) override {
        ++cancels;
        picker.dismissViewControllerAnimated(false);
    }
};

} // namespace

TEST_F(PhotoLibraryTest, AlbumsComeFromFoldersSavedPhotosFirstThenByOrderAndName) {
    auto photo = support::markedPicture(8, 6)->jpegData(0.9);
    auto png = support::markedPicture(8, 6)->pngData();
    // Zoo holds a JPEG, a PNG with an upper-case extension, a text file and an mp4. Its count of 3
    // shows that the text file is skipped and the upper-case extension still counts.
    support::writeAlbum("Zoo", nullptr,
                        {{"b.jpg", photo}, {"a.PNG", png}, {"notes.txt", "x"}, {"clip.mp4", "v"}});
    support::writeAlbum("Work", {{"name", "工作"}, {"order", 5}}, {{"1.jpeg", photo}});
    support::writeAlbum("Roll", {{"type", 16}, {"name", "Camera Roll"}}, {{"IMG_0001.JPG", photo}});
    support::writeAlbum("Empty", {{"order", 1}}, {});
    // A manifest that is not an object: the folder is still listed, under its folder name and with
    // no order.
    support::writeAlbum("Broken", "not an object", {{"x.jpg", photo}});

    auto listing = list();
    ASSERT_FALSE(listing.error);
    EXPECT_TRUE(listing.ended);
    // The saved-photos album (type 16) comes first. Albums with an order follow by that order
    // (Empty 1, 工作 5), then the rest by name (Broken before Zoo). A manifest name replaces the
    // folder's name.
    EXPECT_EQ(names(listing.groups), (std::vector<std::string>{"Camera Roll (1)", "Empty (0)", "工作 (1)",
                                                               "Broken (1)", "Zoo (3)"}));
    // Asking for savedPhotos alone leaves only the type-16 album.
    EXPECT_EQ(names(list(AssetsGroupType::savedPhotos).groups),
              (std::vector<std::string>{"Camera Roll (1)"}));

    auto zoo = listing.groups.back();
    EXPECT_EQ(zoo->type(), AssetsGroupType::album) << "a folder without a manifest is an ordinary album";
    // Assets sort by file name: a.PNG, b.jpg, clip.mp4, so assets[2] is the video.
    auto assets = zoo->assets();
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets[0]->path().filename(), "a.PNG") << "in the order of the file names";
    EXPECT_EQ(assets[2]->type(), AssetType::video);
    // The filter changes numberOfAssets. The assets vector taken earlier still holds all three.
    zoo->setAssetsFilter(AssetsFilter::allPhotos);
    EXPECT_EQ(zoo->numberOfAssets(), 2);
    zoo->setAssetsFilter(AssetsFilter::allVideos);
    EXPECT_EQ(zoo->numberOfAssets(), 1);
    EXPECT_EQ(assets[2]->defaultRepresentation(), nullptr) << "a video has no picture";

    // Thumbnails are 150 pixels square with a size of 75 points, so they carry a scale of 2.
    auto thumbnail = assets[0]->thumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->pixelWidth(), 150);
    EXPECT_EQ(thumbnail->pixelHeight(), 150);
    EXPECT_EQ(thumbnail->size(), (Size{75, 75}));
    EXPECT_EQ(assets[0]->thumbnail(), thumbnail) << "made once";
    EXPECT_TRUE(assets[2]->thumbnail()) << "a video shows a picture of its own";
    EXPECT_EQ(listing.groups[1]->posterImage(), nullptr) << "an empty album has no poster";

    // A reference finds its asset again; anything else finds nothing.
    std::shared_ptr<Asset> found;
    // For a known URL, assetForURL calls back with the asset at the same path.
    PhotoLibrary::create()->assetForURL(assets[1]->url(),
                                        [&](const std::shared_ptr<Asset>& a) { found = a; });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path(), assets[1]->path());
    // Each of these URLs must call back with null: a file that is not there, a path climbing out
    // of the album with "..", another scheme, and a file that is neither photo nor video. answered
    // is checked straight after the call with no run loop step, so the callback runs before
    // assetForURL returns.
    for (const std::string url : {"photos://Zoo/gone.jpg", "photos://Zoo/../Roll/IMG_0001.JPG",
                                  "http://x/y.jpg", "photos://Zoo/notes.txt"}) {
        bool answered = false;
        PhotoLibrary::create()->assetForURL(url, [&](const std::shared_ptr<Asset>& a) {
            answered = true;
            EXPECT_EQ(a, nullptr) << url;
        });
        EXPECT_TRUE(answered);
    }
}

TEST_F(PhotoLibraryTest, AJpegsExifOrientationTurnsItsPictureUpright) {
    // A 4 x 2 picture whose stored top-left pixel is red: where that pixel is seen, upright.
    struct Case {
        int orientation;
        int width, height; // upright
        int redX, redY;
    };
    // Each row is an EXIF orientation, the upright size, and where the red corner lands.
    // Orientation 3 keeps 4 x 2 with red at (3,1), the opposite corner. Orientation 6 turns the
    // picture to 2 x 4 and moves red from (0,0) to (1,0), the top-right. Rows 5 to 8 swap width
    // and height.
    const Case cases[] = {
        {1, 4, 2, 0, 0}, {2, 4, 2, 3, 0}, {3, 4, 2, 3, 1}, {4, 4, 2, 0, 1},
        {5, 2, 4, 0, 0}, {6, 2, 4, 1, 0}, {7, 2, 4, 1, 3}, {8, 2, 4, 0, 3},
    };
    auto stored = support::markedPicture(4, 2, Color::white());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        std::string jpeg = support::jpegWithOrientation(*stored, c.orientation);
        // exifOrientation reads the number back from the bytes, and orientedUpright then applies
        // it to the decoded pixels.
        EXPECT_EQ(int(exifOrientation(jpeg)), c.orientation);
        auto upright = orientedUpright(Image::decode(jpeg), exifOrientation(jpeg));
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->pixelWidth(), c.width);
        EXPECT_EQ(upright->pixelHeight(), c.height);
        // The red corner is the reddest pixel (JPEG blurs it a little).
        int bestX = -1, bestY = -1;
        double best = -1;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                Color p = upright->pixel(x, y);
                // r minus g scores redness: about 0 for the white background and about 1 for the
                // red corner. The blur JPEG puts on neighbouring pixels therefore does not move
                // the best match.
                if (p.r - p.g > best) best = p.r - p.g, bestX = x, bestY = y;
            }
        EXPECT_EQ(bestX, c.redX);
        EXPECT_EQ(bestY, c.redY);
    }
    // A PNG, a JPEG with no EXIF block and a broken block all fall back to up.
    EXPECT_EQ(exifOrientation(stored->pngData()), ImageOrientation::up);
    EXPECT_EQ(exifOrientation(stored->jpegData(0.9)), ImageOrientation::up) << "no EXIF block";
    EXPECT_EQ(exifOrientation("\xFF\xD8\xFF\xE1\x00\x04zz"), ImageOrientation::up) << "a broken block";

    // Through the library: the stored pixels with their orientation, and the upright full-screen
    // picture fitted into the screen's pixels.
    auto wide = support::markedPicture(1600, 800);
    // A 1600 x 800 picture stored with orientation 6, which the library reports as right, in a
    // saved-photos album.
    support::writeAlbum("Roll", {{"type", 16}}, {{"IMG_0001.JPG", support::jpegWithOrientation(*wide, 6)}});
    auto asset = PhotoLibrary::create()->savedPhotosGroup()->assets().front();
    auto representation = asset->defaultRepresentation();
    ASSERT_TRUE(representation);
    EXPECT_EQ(representation->orientation(), ImageOrientation::right);
    // fullResolutionImage keeps the stored pixels and leaves the turning to the orientation.
    EXPECT_EQ(representation->fullResolutionImage()->pixelWidth(), 1600) << "as stored";
    auto screen = representation->fullScreenImage();
    // Upright the picture is 800 x 1600. Scaling by min(750/800, 1334/1600) = min(0.9375, 0.83375)
    // = 0.83375 gives 667 x 1334, at scale 1.
    EXPECT_EQ(screen->pixelWidth(), 667) << "upright 800 x 1600, fitted into 750 x 1334";
    EXPECT_EQ(screen->pixelHeight(), 1334);
    EXPECT_EQ(screen->scale(), 1);
}

// A photo's orientation is read from its file's first segments alone, never its pixels, and is the
// one its whole file gives, wherever its EXIF data stands among the segments before the pixels.
TEST_F(PhotoLibraryTest, APhotosOrientationIsReadFromTheSegmentsBeforeItsPixels) {
    const auto picture = support::markedPicture(400, 300);
    const std::string plain = picture->jpegData(0.9);
    const std::string oriented = support::jpegWithOrientation(*picture, 6);
    // Its EXIF segment, which jpegWithOrientation puts right after the start of the image.
    const std::string exif = oriented.substr(2, oriented.size() - plain.size());
    ASSERT_EQ(plain.substr(2, 2), "\xFF\xE0") << "the encoder's JFIF segment comes first";
    // Where the JFIF segment ends. Its two-byte big-endian length at offsets 4 and 5 counts itself
    // but not the marker at 2 and 3, so the segment ends at 4 plus that length.
    const std::size_t jfifEnd = 4 + (std::size_t(std::uint8_t(plain[4])) << 8 | std::uint8_t(plain[5]));
    const std::string xmpBody = std::string("http://ns.adobe.com/xap/1.0/") + '\0' + "<x:xmpmeta/>";
    // A segment with an XMP body, built as the two marker bytes, a two-byte length, then the body.
    // The length is the body plus its own two bytes, and its high byte is written as zero, which
    // holds only while the body is under 254 bytes.
    const std::string xmp = std::string("\xFF\xE1") + char(0) + char(xmpBody.size() + 2) + xmpBody;
    struct Case {
        const char* comment;
        std::string bytes;
        ImageOrientation orientation;
    };
    // Rows place the EXIF segment right after the start, after the JFIF segment, after an XMP
    // segment, nowhere, or just before the file's last two bytes past the pixels, plus a PNG. Only
    // the first three give right.
    const Case cases[] = {
        {"EXIF first", oriented, ImageOrientation::right},
        {"EXIF after the JFIF segment", plain.substr(0, jfifEnd) + exif + plain.substr(jfifEnd),
         ImageOrientation::right},
        {"EXIF after an XMP segment", plain.substr(0, 2) + xmp + exif + plain.substr(2),
         ImageOrientation::right},
        {"no EXIF", plain, ImageOrientation::up},
        {"EXIF after the tables, where it is not looked for",
         plain.substr(0, plain.size() - 2) + exif + plain.substr(plain.size() - 2), ImageOrientation::up},
        {"a PNG", picture->pngData(), ImageOrientation::up},
    };
    // Type 16 makes this the saved-photos folder. Each case overwrites the same photo.jpg in it.
    const auto folder = support::writeAlbum("Roll", {{"type", 16}}, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        const auto path = folder / "photo.jpg";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        // The whole file's orientation, as the baseline the head alone must match.
        ASSERT_EQ(exifOrientation(c.bytes), c.orientation);
        // readOrientationBytes reads only the file's leading bytes. The head must be a prefix of
        // the file, smaller than half the plain JPEG, and give the same orientation. In "EXIF
        // after the tables" the segment lies near the end, so the head stops before it and gives
        // up.
        const auto head = readOrientationBytes(path);
        ASSERT_TRUE(head);
        EXPECT_EQ(exifOrientation(*head), c.orientation);
        EXPECT_LT(head->size(), plain.size() / 2) << "never its pixels";
        EXPECT_EQ(c.bytes.substr(0, head->size()), *head);
    }
    // A missing file gives no head at all, not an empty one.
    EXPECT_FALSE(readOrientationBytes(folder / "missing.jpg"));
}

TEST_F(PhotoLibraryTest, ADeniedOrUnreadableLibraryListsNothingAndSaysWhy) {
    // Two photos exist, so an empty result below comes from the denial, not from an empty library.
    support::writeCameraRoll(2);
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::denied);
    auto denied = list();
    ASSERT_TRUE(denied.error);
    EXPECT_EQ(denied.error->code, PhotoLibraryError::Code::accessDenied);
    EXPECT_TRUE(denied.groups.empty());
    // A denied listing reports the error and does not call back with the null end marker.
    EXPECT_FALSE(denied.ended);

    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
    auto file = home->path() / "not-a-folder";
    ASSERT_TRUE(writeFileAtomically(file, "x"));
    // A root that is a file, not a folder, lists as unreadable, with a description set.
    PhotoLibrary::setRootDirectory(file);
    auto unreadable = list();
    ASSERT_TRUE(unreadable.error);
    EXPECT_EQ(unreadable.error->code, PhotoLibraryError::Code::unreadable);
    EXPECT_FALSE(unreadable.error->localizedDescription.empty());

    // A root that does not exist is an empty library: no error, and the end marker still comes.
    PhotoLibrary::setRootDirectory(home->path() / "nothing-here");
    auto empty = list();
    EXPECT_FALSE(empty.error) << "a library without a folder is empty, not broken";
    EXPECT_TRUE(empty.ended);
}

TEST_F(PhotoLibraryTest, SavingWritesAJpegIntoTheSavedPhotosAlbumAndTellsTheRealOutcome) {
    int changes = 0;
    // Counts change notifications. Each successful save must post one, and each failure none.
    auto token = NotificationCenter::defaultCenter().addObserver(PhotoLibrary::kChangedNotification,
                                                                 [&](const Notification&) { ++changes; });
    struct Outcome {
        std::string url;
        std::optional<PhotoLibraryError> error;
        bool heard = false;
    };
    // Saves, then drains the main loop. outcome is captured by reference, so the callback must run
    // inside runUntilIdle here, which the EXPECT_TRUE checks.
    auto save = [&](const std::shared_ptr<Image>& image) {
        Outcome outcome;
        PhotoLibrary::create()->writeImageToSavedPhotosAlbum(image,
                                                             [&](const std::string& url, const auto& error) {
                                                                 outcome = {url, error, true};
                                                             });
        EXPECT_FALSE(outcome.heard) << "the outcome comes later";
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(outcome.heard);
        return outcome;
    };

    // No saved-photos album yet: it is made.
    auto first = save(support::markedPicture(30, 20));
    EXPECT_FALSE(first.error);
    // The first save creates the saved-photos album, named Camera Roll, holding one file stored as
    // JPEG whose URL is the one the save reported.
    auto album = PhotoLibrary::create()->savedPhotosGroup();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->name(), "Camera Roll");
    ASSERT_EQ(album->numberOfAssets(), 1);
    EXPECT_EQ(album->assets()[0]->url(), first.url);
    EXPECT_EQ(Image::detectFormat(*readFile(album->assets()[0]->path())), Image::Format::jpeg);
    EXPECT_EQ(changes, 1);

    // Numbered past what the album holds, so it sorts last.
    writeFileAtomically(album->folder() / "IMG_0041.JPG", support::markedPicture(5, 5)->jpegData(0.9));
    // With IMG_0041 in the album, the next save is numbered one past it, IMG_0042, even though the
    // album held only two files.
    auto second = save(support::markedPicture(30, 20));
    EXPECT_EQ(PhotoLibrary::create()->savedPhotosGroup()->assets().back()->url(), second.url);
    // The URL's last 12 characters are the file name, e.g. "IMG_0042.JPG".
    EXPECT_EQ(second.url.substr(second.url.size() - 12), "IMG_0042.JPG");

    struct Failing {
        const char* what;
        std::function<void()> arrange;
        std::shared_ptr<Image> image;
        PhotoLibraryError::Code code;
    };
    // The rows run in order and leave their state behind. The second row's denial lasts until the
    // third re-authorizes and points the root at a file. Each row expects an error code, an empty
    // URL and no change notification.
    const Failing failing[] = {
        {"no picture", [] {}, nullptr, PhotoLibraryError::Code::writeFailed},
        {"access denied", [] { PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::denied); },
         support::markedPicture(3, 3), PhotoLibraryError::Code::accessDenied},
        {"the album cannot be written",
         [&] {
             PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
             PhotoLibrary::setRootDirectory(home->path() / "file-root");
             // The root is set first, then a file is written at that path, so no album folder can
             // be made there.
             writeFileAtomically(home->path() / "file-root", "a file where the folder should be");
         },
         support::markedPicture(3, 3), PhotoLibraryError::Code::writeFailed},
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.what);
        changes = 0;
        f.arrange();
        auto outcome = save(f.image);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, f.code);
        EXPECT_TRUE(outcome.url.empty());
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(PhotoLibraryTest, TheSystemPickerChoosesOnePictureFromTheLibraryOrTheCameraFolder) {
    // Three photos and one video in the camera roll. The system picker offers only the three
    // photos.
    support::writeCameraRoll(3, 1);
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::photoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera))
        << "no camera by default";
    // An existing but empty camera folder does not make the camera available. It takes a picture
    // in the folder, or the override.
    std::filesystem::create_directories(ImagePickerController::cameraDirectory());
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera))
        << "an empty folder";
    writeFileAtomically(ImagePickerController::cameraDirectory() / "shot.jpg",
                        support::markedPicture(120, 80)->jpegData(0.9));
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));
    ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::camera, false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera));
    // nullopt removes the override, so availability follows the folder again. The cases below use
    // the camera's one picture.
    ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType::camera, std::nullopt);

    auto log = std::make_shared<PickerLog>();
    struct Case {
        const char* what;
        ImagePickerSourceType source;
        bool editing;
        int position;
        Size picked; // pixels
        bool reference;
    };
    // Positions count from 1 among the pictures offered. Position 2 is 60 x 50, and with editing
    // position 3 is cut to its centred square, 60 x 60. The camera's one picture is the 120 x 80
    // shot, and it has no reference URL.
    const Case cases[] = {
        {"the library's second photo (the video is not offered)",
         ImagePickerSourceType::photoLibrary,
         false,
         2,
         {60, 50},
         true},
        {"edited: the centred square", ImagePickerSourceType::photoLibrary, true, 3, {60, 60}, true},
        {"the camera's picture", ImagePickerSourceType::camera, false, 1, {120, 80}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto picker = ImagePickerController::create();
        picker->setSourceType(c.source);
        picker->setAllowsEditing(c.editing);
        picker->setDelegate(log);
        root->presentViewController(picker, false);
        // Presenting a picker makes it the one PickerAnswering answers for, which lets the test
        // pick without taps.
        EXPECT_EQ(std::dynamic_pointer_cast<ImagePickerController>(PickerAnswering::visiblePicker()), picker);
        EXPECT_EQ(picker->numberOfPictures(), c.source == ImagePickerSourceType::camera ? 1 : 3);
        // pickPositions returns an empty string on success and a message otherwise: 9 is past the
        // end, and two positions are too many for this picker. The picker stays usable after both
        // refusals, since the valid pick below still reaches the delegate.
        EXPECT_NE(picker->pickPositions({9}), "") << "no such position";
        EXPECT_NE(picker->pickPositions({1, 2}), "") << "one picture only";
        EXPECT_EQ(picker->pickPositions({c.position}), "");
        ASSERT_FALSE(log->pictures.empty());
        EXPECT_EQ(log->pictures.back()->pixelWidth(), int(c.picked.width));
        EXPECT_EQ(log->pictures.back()->pixelHeight(), int(c.picked.height));
        EXPECT_EQ(log->infos.back().referenceURL.empty(), !c.reference);
        EXPECT_TRUE(log->infos.back().originalImage);
        // PickerLog does not dismiss the system picker when it finishes, so the test does.
        picker->dismissViewControllerAnimated(false);
    }

    // A tap on the grid chooses too; the cancel button tells the delegate, which closes it.
    auto picker = ImagePickerController::create();
    picker->setDelegate(log);
    root->presentViewController(picker, false);
    // The grid's cells exist only after layout. picker-item-1 is the first photo, 50 pixels wide.
    window->layoutIfNeeded();
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("picker-item-1"));
    EXPECT_EQ(log->pictures.back()->pixelWidth(), 50);
    ASSERT_TRUE(window->tapViewWithText("取消"));
    EXPECT_EQ(log->cancels, 1);
    // settle() lets the dismissal finish before the check that nothing is presented.
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(PickerAnswering::visiblePicker(), nullptr);
}

namespace {

// The picture a picker's cell at that position (from 1) shows; nullopt when there is no such cell.
std::optional<std::shared_ptr<Image>> cellPicture(Window& window, int position) {
    // Finds the cell by its accessibility identifier, then takes the first subview of its content
    // view as the picture. A cell whose first subview is not an ImageView gives a null picture,
    // not nullopt.
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(
        window.findViewWithAccessibilityIdentifier("picker-item-" + std::to_string(position)));
    if (!cell) return std::nullopt;
    auto picture = std::dynamic_pointer_cast<ImageView>(cell->contentView()->subviews().front());
    return picture ? picture->image() : nullptr;
}

// The two pickers that show the album's grid, each made anew.
struct PickerRow {
    const char* comment;
    std::function<std::shared_ptr<ViewController>()> make;
};
// Factories rather than instances, so each loop iteration presents a new picker.
std::vector<PickerRow> bothPickers() {
    return {
        {"the multi-select picker",
         [] { return std::shared_ptr<ViewController>(MultiImagePickerController::create()); }},
        {"the system picker",
         [] { return std::shared_ptr<ViewController>(ImagePickerController::create()); }},
    };
}

} // namespace

// Both pickers show at once, their cells grey, and the thumbnails of the cells on screen come one
// by one as the album's lane makes them: the same thumbnails the library has.
TEST_F(PhotoLibraryTest, ThePickersShowAtOnceAndTheirThumbnailsComeAfter) {
    // 40 photos, more than one screen of cells.
    support::writeCameraRoll(40);
    auto album = PhotoLibrary::create()->savedPhotosGroup();
    ASSERT_TRUE(album);
    const auto assets = album->assets();
    const auto rows = bothPickers();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        // Each picker starts from a reset library.
        PhotoLibrary::reset();
        auto picker = row.make();
        root->presentViewController(picker, false);
        window->layoutIfNeeded();
        std::vector<int> onScreen;
        // Every cell found straight after layout must still be empty: thumbnails arrive only once
        // the main loop runs. Positions with no cell are off screen.
        for (int position = 1; position <= int(assets.size()); ++position)
            if (auto picture = cellPicture(*window, position)) {
                onScreen.push_back(position);
                EXPECT_FALSE(*picture) << "position " << position << " before the main loop ran";
            }
        // At least 20 cells on screen, yet fewer than all 40, so part of the album has no cell
        // yet.
        ASSERT_GE(onScreen.size(), 20u);
        EXPECT_LT(onScreen.size(), assets.size()) << "the album is longer than the screen";
        // Waits until every on-screen cell has a picture. Each is then checked to be the very
        // object the asset's own thumbnail() returns, not an equal copy.
        ASSERT_TRUE(support::waitUntil(
            [&] {
                return std::all_of(onScreen.begin(), onScreen.end(),
                                   [&](int position) { return *cellPicture(*window, position) != nullptr; });
            },
            "the thumbnails on screen"));
        for (int position : onScreen)
            EXPECT_EQ(*cellPicture(*window, position), assets[std::size_t(position - 1)]->thumbnail())
                << "position " << position;
        // Dismissed without animation and settled, so the next picker is presented over an empty
        // root.
        picker->dismissViewControllerAnimated(false);
        settle();
    }
}

// A photo whose file cannot be read or shown is no plain grey tile: it shows the dark square the
// pickers show for what they cannot draw (as a video's), with its own mark, in both pickers.
TEST_F(PhotoLibraryTest, AnUnreadablePhotoShowsTheDarkTileOfWhatThePickerCannotDraw) {
    // Two readable photos plus two broken files. The test expects the broken ones at indices 2 and
    // 3, after the readable ones.
    const auto folder = support::writeCameraRoll(2);
    std::ofstream(folder / "IMG_0005.JPG") << "not a picture at all";
    // A file that starts like a JPEG and then stops, next to one that is not an image at all.
    std::ofstream(folder / "IMG_0007.JPG") << std::string("\xFF\xD8\xFF\xE0", 4) << "cut";
    auto album = PhotoLibrary::create()->savedPhotosGroup();
    ASSERT_TRUE(album);
    const auto assets = album->assets();
    ASSERT_EQ(assets.size(), 4u);
    // The broken tile is Asset::kThumbnailPixels wide and 75 points, like a readable thumbnail,
    // and both broken files get the same object.
    const auto unreadable = assets[2]->thumbnail();
    ASSERT_TRUE(unreadable) << "not left grey";
    EXPECT_EQ(unreadable->pixelWidth(), Asset::kThumbnailPixels);
    EXPECT_EQ(unreadable->size(), (Size{75, 75}));
    EXPECT_EQ(assets[3]->thumbnail(), unreadable) << "one look for every photo that cannot be shown";
    EXPECT_NE(assets[0]->thumbnail(), unreadable);
    // The video's dark square in its corners, a white mark inside.
    const Color dark = Color::fromHex(0x2B2B2B);
    // (2,2) and (147,147), near opposite corners of the 150-pixel tile, must be the dark fill. The
    // centre pixel at (75,75) lies on the light mark.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{147, 147}}) {
        const Color c = unreadable->pixel(x, y);
        EXPECT_NEAR(c.r, dark.r, 0.01);
        EXPECT_NEAR(c.g, dark.g, 0.01);
        EXPECT_NEAR(c.b, dark.b, 0.01);
    }
    EXPECT_GT(unreadable->pixel(75, 75).r, 0.6) << "the mark through its middle";

    const auto rows = bothPickers();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.comment);
        auto picker = row.make();
        root->presentViewController(picker, false);
        window->layoutIfNeeded();
        // Waits until both broken cells hold a picture before comparing them with the library's
        // tile.
        ASSERT_TRUE(support::waitUntil(
            [&] {
                auto third = cellPicture(*window, 3), fourth = cellPicture(*window, 4);
                return third && *third && fourth && *fourth;
            },
            "the unreadable photos' cells' pictures"));
        EXPECT_EQ(*cellPicture(*window, 3), unreadable);
        EXPECT_EQ(*cellPicture(*window, 4), unreadable);
        picker->dismissViewControllerAnimated(false);
        settle();
    }
}

// The grids make their thumbnails on a lane of the album's own, not on the picture cache's: with
// the cache's lane held up the thumbnails still come, and the server's pictures never queue behind a
// screenful of them.
TEST_F(PhotoLibraryTest, ThumbnailsComeWhileThePictureCachesLaneIsHeldUp) {
    support::writeCameraRoll(3);
    // start() holds up the picture cache's lane, per the test's comment. The wait below passes
    // only if the grid's thumbnails do not depend on that lane.
    services_test::CacheLaneHold hold;
    ASSERT_TRUE(hold.start());
    auto picker = MultiImagePickerController::create();
    root->presentViewController(picker, false);
    window->layoutIfNeeded();
    // All three cells must exist and hold a picture; otherwise the wait times out.
    ASSERT_TRUE(support::waitUntil(
        [&] {
            for (int position = 1; position <= 3; ++position) {
                auto picture = cellPicture(*window, position);
                if (!picture || !*picture) return false;
            }
            return true;
        },
        "the thumbnails, the cache's lane held up"));
    picker->dismissViewControllerAnimated(false);
    settle();
}

// The grid asks for the thumbnails of the cells on screen only, never on the main thread, and for
// those of the cells a scroll brings.
TEST_F(PhotoLibraryTest, ThePickerGridMakesTheThumbnailsOnScreenAwayFromTheMainThread) {
    // Shared with the thumbnail callback, which may run on other threads. The mutex guards the set
    // of indices asked for and the count of calls made on the main thread.
    struct Asked {
        std::mutex mutex;
        std::set<int> indices;
        int onMainThread = 0;
    };
    auto asked = std::make_shared<Asked>();
    const auto mainThread = std::this_thread::get_id();
    const auto picture = support::markedPicture(30, 30);
    // A grid of 3000 items whose callback records each index and its calling thread, and hands
    // back the same picture every time. The last argument is null.
    auto grid = PickerGridViewController::create(
        3000,
        [asked, mainThread, picture](int index) {
            std::lock_guard lock(asked->mutex);
            asked->indices.insert(index);
            if (std::this_thread::get_id() == mainThread) ++asked->onMainThread;
            return picture;
        },
        nullptr);
    root->presentViewController(grid, false);
    window->layoutIfNeeded();
    auto& collection = *grid->collectionView();
    const auto firstScreen = collection.indexPathsForVisibleItems();
    ASSERT_FALSE(firstScreen.empty());
    // A thumbnailsInProgress() of 0 means every requested thumbnail has come back.
    ASSERT_TRUE(support::waitUntil([&] { return grid->thumbnailsInProgress() == 0; },
                                   "the first screen's thumbnails"));
    {
        std::lock_guard lock(asked->mutex);
        // Exactly the visible items were asked for, each by its item index, and no others.
        EXPECT_EQ(asked->indices.size(), firstScreen.size());
        for (const auto& ip : firstScreen)
            EXPECT_TRUE(asked->indices.contains(ip.item())) << ip.item();
    }
    for (const auto& ip : firstScreen)
        EXPECT_EQ(grid->thumbnail(ip.item()), picture);

    // Scrolls to the very end: the offset that puts the bottom of the content at the bottom of the
    // bounds.
    collection.setContentOffset({0, collection.contentSize().height - collection.bounds().height});
    window->layoutIfNeeded();
    ASSERT_TRUE(support::waitUntil([&] { return grid->thumbnailsInProgress() == 0; },
                                   "the last screen's thumbnails"));
    // Item index 2999 is the last of 3000. cellPicture counts from 1, so its cell is position
    // 3000.
    EXPECT_EQ(grid->thumbnail(2999), picture);
    EXPECT_EQ(*cellPicture(*window, 3000), picture);
    std::lock_guard lock(asked->mutex);
    EXPECT_EQ(asked->onMainThread, 0);
    // The two screens together asked for fewer than 100 of the 3000 indices.
    EXPECT_LT(asked->indices.size(), 100u) << "only what was on screen";
}

TEST_F(PhotoLibraryTest, TheMultiSelectPickerKeepsTheOrderOfChoosingAndRefusesBeyondItsMaximum) {
    // Positions 1 to 5 hold the items in the order the inline comment gives. The widths asserted
    // below are 50, 60, 70 and 80 for photos 1 to 4.
    support::writeCameraRoll(4, 2); // photo 1, photo 2, video, photo 3, photo 4
    auto log = std::make_shared<PickerLog>();
    auto picker = MultiImagePickerController::create();
    picker->setMaximumNumberOfSelection(3);
    picker->setDelegate(log);
    root->presentViewController(picker, false);
    window->layoutIfNeeded();
    EXPECT_EQ(picker->numberOfItems(), 5) << "photos and videos";

    // By tap: 4, 1, 3 (the video), then 2 is one too many.
    for (int position : {4, 1, 3})
        ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("picker-item-" + std::to_string(position)));
    // chosen() lists indices from 0 in the order chosen, so taps on 4, 1 and 3 give {3, 0, 2}.
    EXPECT_EQ(picker->chosen(), (std::vector<int>{3, 0, 2}));
    EXPECT_TRUE(window->findViewWithText("2")) << "the badge of the second choice";
    // A fourth choice with the maximum of 3 reached raises one alert and leaves the choice
    // unchanged. The alert is closed before more taps.
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("picker-item-2"));
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts().front()->message(), "最多只能选择3项");
    EXPECT_EQ(picker->chosen(), (std::vector<int>{3, 0, 2})) << "the choice stays as it was";
    ASSERT_TRUE(window->tapViewWithText("我知道了"));
    // Un-choosing one makes room.
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("picker-item-1"));
    // The tap on position 1 removed index 0, leaving {3, 2}. Position 2 then goes on the end as
    // index 1.
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier("picker-item-2"));
    EXPECT_EQ(picker->chosen(), (std::vector<int>{3, 2, 1}));

    // Done hands over the choice in choosing order. Position 4 is photo 3 (70 wide), position 3 is
    // the video with no picture, and position 2 is photo 2 (60 wide).
    ASSERT_TRUE(window->tapViewWithText("完成"));
    ASSERT_EQ(log->picks.size(), 1u);
    const auto& media = log->picks.front();
    ASSERT_EQ(media.size(), 3u);
    EXPECT_EQ(media[0].mediaType, "public.image");
    EXPECT_EQ(media[1].mediaType, "public.movie");
    EXPECT_EQ(media[1].originalImage, nullptr);
    EXPECT_EQ(media[2].mediaType, "public.image");
    ASSERT_TRUE(media[0].originalImage && media[2].originalImage);
    EXPECT_EQ(media[0].originalImage->pixelWidth(), 70) << "position 4: the third photo";
    EXPECT_EQ(media[2].originalImage->pixelWidth(), 60) << "position 2: the second photo";
    EXPECT_EQ(media[0].referenceURL.substr(0, 9), "photos://");

    // By script: positions in order; a refusal leaves the picker open and says why.
    auto scripted = MultiImagePickerController::create();
    scripted->setMaximumNumberOfSelection(2);
    scripted->setDelegate(log);
    root->presentViewController(scripted, false);
    // Refused scripts: a position given twice, position 6 past the five items, and three positions
    // over the maximum of 2. None of them reaches the delegate.
    EXPECT_NE(PickerAnswering::visiblePicker()->pickPositions({1, 1}), "");
    EXPECT_NE(PickerAnswering::visiblePicker()->pickPositions({6}), "");
    EXPECT_NE(PickerAnswering::visiblePicker()->pickPositions({1, 2, 4}), "");
    EXPECT_EQ(log->picks.size(), 1u);
    // Closes the alert left by the refusals before the script that is accepted.
    AlertView::visibleAlerts().front()->dismissWithClickedButtonIndex(0, false);
    // {5, 1} keeps its script order: photo 4 (80 wide), then photo 1 (50 wide).
    EXPECT_EQ(PickerAnswering::visiblePicker()->pickPositions({5, 1}), "");
    ASSERT_EQ(log->picks.size(), 2u);
    EXPECT_EQ(log->picks.back()[0].originalImage->pixelWidth(), 80);
    EXPECT_EQ(log->picks.back()[1].originalImage->pixelWidth(), 50);

    // Nothing chosen and done: an empty pick. Cancel: the delegate hears it.
    auto empty = MultiImagePickerController::create();
    empty->setDelegate(log);
    root->presentViewController(empty, false);
    // An empty script still finishes and gives the delegate an empty list.
    EXPECT_EQ(empty->pickPositions({}), "");
    EXPECT_TRUE(log->picks.back().empty());
    auto cancelled = MultiImagePickerController::create();
    cancelled->setDelegate(log);
    root->presentViewController(cancelled, false);
    // cancelPicking tells the delegate, whose cancel handler dismisses the picker.
    PickerAnswering::visiblePicker()->cancelPicking();
    EXPECT_EQ(log->cancels, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A large photo holds tens of megabytes while it is decoded (a progressive one's coefficients): the
// album's pictures are made side by side, under the one decode admission. Photos of large files
// that hold nothing large are made at once; large progressive photos (8000 x 6000 as their headers
// say: 144 MB of coefficients at their full size) take their turns, and together never hold more
// than the admission allows.
TEST_F(PhotoLibraryTest, LargePhotosDecodedSideBySideHoldNoMoreThanTheAdmissionAllows) {
    // Four camera-roll photos. The loop below appends zero bytes after each picture, making the
    // files large while the pictures stay small.
    const auto folder = support::writeCameraRoll(4);
    // Small pictures in large files: a long run of bytes after each picture's end.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".JPG")
            std::ofstream(entry.path(), std::ios::app) << std::string(9 << 20, '\0');
    auto group = PhotoLibrary::create()->savedPhotosGroup();
    ASSERT_TRUE(group);
    const auto assets = group->assets();
    ASSERT_EQ(assets.size(), 4u);
    // A start barrier: each thread bumps ready and spins until all four have. For example, the
    // fourth thread raises ready to 4 and releases the others, so the thumbnails are made side by
    // side.
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    // One flag each, written by its own thread: a vector<bool>'s flags share their bytes.
    std::vector<std::atomic<bool>> made(assets.size());
    for (std::size_t i = 0; i < assets.size(); ++i)
        threads.emplace_back([&, i] {
            for (++ready; ready < int(assets.size());)
                std::this_thread::yield();
            // Each file is 9 << 20 = 9,437,184 bytes larger than its picture, yet all four
            // thumbnails must still be made.
            made[i] = assets[i]->thumbnail() != nullptr;
        });
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_TRUE(made[i]) << i;

    // A small progressive JPEG whose frame header is rewritten to claim 8000 x 6000, so its decode
    // is judged by the header's size, not the real 64 x 48.
    std::string large = support::withJpegFrameSize(support::hugeJpeg(64, 48, true), 8000, 6000);
    // Cut in its first scan: a decode ends there, once its coefficients have been let in.
    const auto firstScan = large.find("\xFF\xDA");
    ASSERT_NE(firstScan, std::string::npos);
    // Keeps 32 bytes past the first scan's marker, so the file ends inside that scan.
    large.resize(firstScan + 32);
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(writeFileAtomically(folder / ("LARGE_" + std::to_string(i) + ".JPG"), large));
    // reload() lets the group see the three LARGE files written after its assets were listed.
    group->reload();
    std::vector<std::shared_ptr<AssetRepresentation>> photos;
    for (const auto& asset : group->assets())
        if (asset->path().filename().string().starts_with("LARGE_"))
            photos.push_back(asset->defaultRepresentation());
    ASSERT_EQ(photos.size(), 3u);
    // The peak is measured from here, for the three large decodes below only.
    DecodeAdmissionTestApi::resetPeak();
    ready = 0;
    threads.clear();
    for (const auto& photo : photos)
        threads.emplace_back([&, photo] {
            for (++ready; ready < int(photos.size());)
                std::this_thread::yield();
            // Each decode fails on the cut scan, so the image is null, but by then it has taken
            // its share of the admission.
            EXPECT_FALSE(photo->fullResolutionImage());
        });
    for (auto& thread : threads)
        thread.join();
    // A peak above half of decodeMemoryBytes shows that one large decode held its share. A peak of
    // at most the whole budget shows that no two held theirs at once, since two would exceed it.
    EXPECT_GT(DecodeAdmissionTestApi::peak(), PictureLimits::decodeMemoryBytes / 2) << "one held them";
    EXPECT_LE(DecodeAdmissionTestApi::peak(), PictureLimits::decodeMemoryBytes) << "never two at once";
}
