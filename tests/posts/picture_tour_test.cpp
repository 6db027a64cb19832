// A headless tour through the picture form, as the driver runs one: three pictures picked from
// the album and uploaded to the stand-in server's store, the second opened in the browser and
// deleted, the remaining two left with their hashes. Pictures of each step go to
// $VUVAR_TOUR_SHOTS when set (else a temporary folder).
#include "PictureFormScreen.h"
#include "tests/media/MediaFixture.h"

#include "host/ScriptCommand.h"
#include "host/ScriptRunner.h"
#include "platform/foundation/Digest.h"
#include "platform/net/HttpClient.h"

#include <sstream>

using namespace vuvar;
using vuvar::test::MediaTest;
using vuvar::test::PictureFormScreen;

namespace {

class PictureTour : public MediaTest {
  protected:
    // Runs one stretch of the tour; the driver's own steps, pictures and failures.
    void tour(const std::string& script) {
        auto parsed = parseScript(script);
        ASSERT_FALSE(parsed.error) << parsed.error->describe();
        std::ostringstream out, err;
        ScriptRunner::Options options;
        options.shotsDir = shotsDir();
        options.out = &out;
        options.err = &err;
        ScriptRunner runner(options);
        ASSERT_EQ(runner.run(parsed.commands), ScriptRunner::kSucceeded) << err.str();
    }
    std::filesystem::path shotsDir() {
        if (const char* dir = std::getenv("VUVAR_TOUR_SHOTS")) return dir;
        return shots.path();
    }
    // The album walk runs on a background queue between the clock's steps: step the clock until
    // the form holds that many pictures.
    bool uploadsEnd(const PictureFormScreen& form, std::size_t pictures) {
        auto done = [&] {
            return form.cell->imageArr().size() == pictures && !form.cell->hasPendingUploads();
        };
        for (int step = 0; step < 400 && !done(); ++step) {
            platform::RunLoop::main().advance(platform::Duration(0.05));
            platform::RunLoop::main().runUntil(done, platform::Duration(0.025));
        }
        return done();
    }
    std::string stored(const std::string& hash) {
        std::string body;
        bool done = false;
        platform::HttpRequest request;
        request.url = server->baseUrl() + "/store/" + hash;
        request.expectJson = false; // a picture
        platform::HttpClient::shared().send(request, [&](const platform::HttpResponse& r) {
            body = r.ok() ? r.body : std::string();
            done = true;
        });
        EXPECT_TRUE(support::waitUntil([&] { return done; }));
        return body;
    }
    support::TempDir shots{"vuvar-tour-shots"};
};

} // namespace

TEST_F(PictureTour, PickThreeUploadThemDeleteTheSecondKeepTwoHashes) {
    connectServer();
    // Three pictures of the album that are easy to tell apart.
    support::writeAlbum(
        "Camera Roll", {{"type", 16}, {"name", "Camera Roll"}},
        {{"IMG_0001.JPG",
          support::markedPicture(800, 600, platform::Color::fromHex(0xE8553E))->jpegData(0.9)},
         {"IMG_0002.JPG",
          support::markedPicture(600, 800, platform::Color::fromHex(0x35ABE8))->jpegData(0.9)},
         {"IMG_0003.JPG",
          support::markedPicture(700, 700, platform::Color::fromHex(0x5CB85C))->jpegData(0.9)}});
    mount();
    auto form = PictureFormScreen::create(false);
    navigation->pushViewController(form, false);
    window->layoutIfNeeded();

    tour("shot pictures-01-form\n"
         "tap add-picture\n"
         "expect 拍照\n"
         "expect 从相册选择\n"
         "shot pictures-02-camera-or-album\n"
         "tap 从相册选择\n"
         "wait 0.4\n"
         "expect 相机胶卷\n"
         "shot pictures-03-album\n"
         "pick 1 2 3\n");
    EXPECT_TRUE(window->findViewWithAccessibilityIdentifier("upload-overlay"))
        << "the screen is held while uploading";
    tour("shot pictures-04-uploading\n");
    ASSERT_TRUE(uploadsEnd(*form, 3));
    ASSERT_EQ(form->cell->hashArr()->size(), 3u);
    const auto hashes = *form->cell->hashArr();

    tour("wait 0.4\n"
         "expect-not 图片上传失败\n"
         "shot pictures-05-uploaded\n"
         "tap picture-2\n"
         "wait 0.4\n"
         "expect 2/3\n"
         "shot pictures-06-browser\n"
         "tap 删除\n"
         "expect 2/2\n"
         "shot pictures-07-deleted\n"
         "tap 30 42\n"
         "wait 0.4\n"
         "expect-not 2/2\n"
         "expect " +
         hashes[0] +
         "\n"
         "expect-not " +
         hashes[1] +
         "\n"
         "expect " +
         hashes[2] +
         "\n"
         "shot pictures-08-two-left\n");
    ASSERT_EQ(form->cell->imageArr().size(), 2u);
    EXPECT_EQ(*form->cell->hashArr(), (std::vector<std::string>{hashes[0], hashes[2]}));
    EXPECT_EQ(form->hashes, form->cell->hashArr());
    // What the form would send, and the store holds each picture under its hash.
    EXPECT_EQ(CameraAlbumHelper::checkUploadImageHash(*form->hashes),
              (platform::Json{{{"imageUrl", hashes[0]}}, {{"imageUrl", hashes[2]}}}));
    for (const auto& hash : *form->hashes) {
        auto picture = platform::Image::decode(stored(hash));
        ASSERT_TRUE(picture) << hash;
        EXPECT_EQ(platform::sha1Hex(stored(hash)), hash);
    }
    for (const char* name :
         {"pictures-01-form", "pictures-03-album", "pictures-06-browser", "pictures-08-two-left"})
        EXPECT_TRUE(std::filesystem::exists(shotsDir() / (std::string(name) + ".png"))) << name;
}
