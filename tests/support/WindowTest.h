#pragma once
// A test with a fresh key window on the manual clock, the phone's screen size. The keyboard and
// the run loop are put back afterwards.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace support {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RunLoop::main().reset();
        platform::RunLoop::main().useManualClock();
        window = platform::Window::create(platform::Screen::main().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        platform::Keyboard::shared().reset();
        platform::RunLoop::main().reset();
    }

    std::shared_ptr<platform::Window> window;
};

} // namespace support
