#pragma once
// A test with a fresh key window on the manual clock, the phone's screen size, in a temporary data
// directory. The process-wide state and the run loop are put back before and after; tests of the
// app's own screens use AppWindowTest, which puts the app's state back too.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "tests/support/PlatformState.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace support {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::RunLoop::main().reset();
        platform::RunLoop::main().useManualClock();
        resetState();
        window = platform::Window::create(platform::Screen::main().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        resetState();
        platform::RunLoop::main().reset();
    }

    virtual void resetState() { resetPlatformState(); }

    TempHome home;
    std::shared_ptr<platform::Window> window;
};

} // namespace support
