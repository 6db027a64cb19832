#pragma once
// A screen of the app's own to put views on: a key window of the chosen screen size holding a
// navigation stack of the tabs' kind with one plain-bar screen pushed on it.
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "tests/support/app/CoreTest.h"

#include <memory>
#include <string>

namespace vuvar::test {

class PlainScreenTest : public CoreTest {
  protected:
    void TearDown() override {
        screen.reset();
        navigation.reset();
        CoreTest::TearDown();
    }

    void mount(platform::Size size = {375, 667}) {
        platform::Screen::main().setSize(size);
        showWindow();
        navigation = KZQPlainNavgationController::create(KZQPlainViewController::create());
        window->setRootViewController(navigation);
        screen = KZQPlainViewController::create();
        navigation->pushViewController(screen, false);
        window->layoutIfNeeded();
    }
    bool shows(const std::string& text) const { return window->findViewWithText(text) != nullptr; }

    std::shared_ptr<KZQPlainNavgationController> navigation;
    std::shared_ptr<KZQPlainViewController> screen;
};

} // namespace vuvar::test
