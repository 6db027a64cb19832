// The picture helper's walk over a pick runs on a background queue and hands each item to the
// helper on the main loop: the helper is never destroyed, so a walk still running when the
// process ends finds it whole.
#include "media/CameraAlbumHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

std::weak_ptr<vuvar::CameraAlbumHelper> g_helper;

// Registered before the helper is made, so it runs after the static destructors.
void checkTheHelperAtExit() {
    if (g_helper.expired()) std::_Exit(3);
}

[[noreturn]] void exitWithTheHelper() {
    std::atexit(checkTheHelperAtExit);
    g_helper = vuvar::CameraAlbumHelper::instanceSingleton();
    std::exit(0);
}

} // namespace

TEST(ExitWithBackgroundWork, ThePictureHelperOutlivesTheStaticDestructors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithTheHelper(), ::testing::ExitedWithCode(0), "");
}
