#pragma once
// Picture tests: a clean launch state (temporary data directory, manual clock), a key window with
// the tabs' navigation stack and one plain-bar screen pushed on it (the screen that shows
// pictures), every shared picture service as if never used, and, when a test asks for one, the
// stand-in server serving fixture pictures at /pictures/NAME.
#include "tests/support/DevServer.h"
#include "tests/support/PhotoFixtures.h"
#include "tests/support/SignedIn.h"
#include "tests/support/app/PlainScreenTest.h"

#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "media/CameraAlbumHelper.h"
#include "media/KZQImageHelper.h"
#include "media/PattemPictureView.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PictureCache.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "uikit/ZIZAlertView.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace vuvar::test {

class MediaTest : public PlainScreenTest {
  protected:
    void resetState() override {
        PlainScreenTest::resetState();
        resetPictures();
    }
    // Every shared picture service as if never used (also between the cases of a test).
    static void resetPictures() {
        ZIZAlertView::reset();
        KZQImageHelper::instanceSingleton().reset();
        CameraAlbumHelper::instanceSingleton()->reset();
        PattemPictureView::resetSizes();
        platform::PhotoLibrary::reset();
        platform::ImagePickerController::reset();
        platform::View::setAnimationObserver({});
    }

    // Lets transitions (0.35 s) and the tap that waits for a double tap (0.35 s) finish.
    void settle(double seconds = 0.4) {
        platform::RunLoop::main().advance(platform::Duration(seconds));
        platform::RunLoop::main().runUntilIdle();
        if (window) window->layoutIfNeeded();
    }
    // Writes the window as a PNG under $VUVAR_TEST_SHOTS when that is set (to look at).
    void shot(const std::string& name) const {
        if (const char* dir = std::getenv("VUVAR_TEST_SHOTS"))
            platform::Renderer::renderPNG(*window, std::filesystem::path(dir) / (name + ".png"));
    }

    // The stand-in server with these fixture pictures (name -> bytes) besides its own fixtures.
    void servePictures(const std::map<std::string, std::string>& pictures) {
        server = support::DevServer::startWithPictures(pictures);
    }
    std::string pictureUrl(const std::string& name) const { return server->baseUrl() + "/pictures/" + name; }
    // The stand-in server as the app's server and object store, with the steward signed in.
    void connectServer() {
        if (!server) server = support::DevServer::start();
        KZQAPIUrl::sharedInstance().setRootDomain(server->host());
        // The store's host is a setting; the data directory's settings file overrides it.
        ASSERT_TRUE(platform::writeFileAtomically(
            platform::appDataDir() / "settings.json",
            platform::writeJson({{"server", {{"uploadHost", server->host()}}}})));
        platform::setAppDataDir(platform::appDataDir());
        support::signInAsSteward();
    }
};

// A picture of noise: large as a file, so its download comes in many pieces.
inline std::string noisePng(int width, int height) {
    auto image = platform::Image::create(width, height);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image->mutableData());
    std::uint32_t x = 2463534242u;
    for (int i = 0; i < width * height; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        pixels[i] = 0xff000000u | (x & 0xffffffu);
    }
    return image->pngData();
}

} // namespace vuvar::test
