#pragma once
// A test of code that keeps process-wide state: a temporary data directory, the run loop on the
// manual clock (or, for a fixture that asks, the real one), and the platform stand-ins' state put
// back before and after. A test that shows views makes its key window with showWindow();
// WindowTest makes it before each test. Everything is taken down in the reverse order, the
// window's screens first.
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/PlatformState.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace support {

class PlatformTest : public ::testing::Test {
  protected:
    static constexpr double kWallStart = 1'765'000'000.0;
    // For a fixture whose tests run on the real clock: PlatformTest(kRealClock).
    static constexpr std::nullopt_t kRealClock = std::nullopt;

    // The manual clock starts at the wall time given.
    explicit PlatformTest(std::optional<double> manualClockFrom = kWallStart)
        : m_manualClockFrom(manualClockFrom) {}

    void SetUp() override {
        platform::RunLoop::main().reset();
        if (m_manualClockFrom) clock = &platform::RunLoop::main().useManualClock(*m_manualClockFrom);
        resetState();
    }
    void TearDown() override {
        if (window) {
            window->endEditing(true);
            window->setRootViewController(nullptr);
            // What taking the screens away posted runs while the state is still the test's.
            resetState();
            platform::RunLoop::main().runUntilIdle();
            window.reset();
        }
        platform::RunLoop::main().reset();
        resetState();
        home.reset();
    }

    // What a fresh run has of the process-wide state; app fixtures put the app's back too.
    virtual void resetState() { resetPlatformState(); }

    // A key window of the screen's size for the test's views, with `root` as its root screen when
    // one is given.
    void showWindow(std::shared_ptr<platform::ViewController> root = nullptr) {
        window = platform::Window::create();
        window->makeKeyAndVisible();
        if (root) window->setRootViewController(std::move(root));
    }

    std::optional<TempHome> home{std::in_place};
    platform::ManualClock* clock = nullptr; // null on the real clock
    std::shared_ptr<platform::Window> window;

  private:
    std::optional<double> m_manualClockFrom;
};

} // namespace support
