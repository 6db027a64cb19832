#pragma once
// A test with a fresh key window on the manual clock, the phone's screen size, in a temporary data
// directory. The app's process-wide state and the run loop are put back afterwards.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "tests/support/TempDir.h"
#include "tests/support/app/AppState.h"

#include <gtest/gtest.h>

#include <memory>

namespace support {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::RunLoop::main().reset();
        platform::RunLoop::main().useManualClock();
        resetAppState();
        window = platform::Window::create(platform::Screen::main().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        resetAppState();
        platform::RunLoop::main().reset();
    }

    TempHome home;
    std::shared_ptr<platform::Window> window;
};

} // namespace support
