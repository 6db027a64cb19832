// The process ends while a background queue still works: what that work reaches (the picture cache,
// the HTTP client, the log, the data directory) outlives every static destructor, so the process
// exits cleanly, with nothing for the sanitizers to report.
#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/services/PictureCache.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/HugePicture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

support::TempDir* g_home = nullptr;

// Registered before anything it waits for is made, so it runs after their static destructors.
void waitForTheBackgroundAtExit() {
    platform::DispatchQueue::waitForBackgroundWork(platform::Duration(120));
    std::error_code ec;
    std::filesystem::remove_all(g_home->path(), ec);
}

// In the child: a damaged cache entry of a huge picture, so the decode runs a while, fails and then
// looks the load up again in the cache (and starts a download of it); the process exits meanwhile.
[[noreturn]] void exitWhileAPictureDecodes() {
    std::atexit(waitForTheBackgroundAtExit);
    g_home = new support::TempDir("vuvar-exit");
    platform::setAppDataDir(g_home->path());
    const std::string url = "http://127.0.0.1:" + std::to_string(support::closedPort()) + "/huge.png";
    const std::string png = support::hugePng(4000, 4000);
    auto& cache = platform::PictureCache::shared();
    if (!platform::writeFileAtomically(cache.diskCachePath(url), png.substr(0, png.size() * 9 / 10)))
        std::_Exit(2);
    cache.loadImage(url, platform::Image::ShownSize{64, 64, false}, [](auto, const std::string&) {});
    if (cache.loadsInFlight() != 1) std::_Exit(3);
    std::exit(0);
}

} // namespace

TEST(ExitWithBackgroundWork, APictureDecodeInFlightReachesNothingDestroyed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileAPictureDecodes(), ::testing::ExitedWithCode(0), "");
}
