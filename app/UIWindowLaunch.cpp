/*
 * Creates a screen-sized window, shows the shared status bar in the light style, and makes the
 * window key and visible before returning it.
 */
#include "app/UIWindowLaunch.h"

#include "platform/ui/Application.h"

namespace vuvar::UIWindowLaunch {

std::shared_ptr<platform::Window> appWindow() {
    auto window = platform::Window::create(platform::Screen::main().bounds());
    auto& app = platform::Application::shared();
    app.setStatusBarHidden(false);
    app.setStatusBarStyle(platform::StatusBarStyle::lightContent);
    window->setBackgroundColor(platform::Color::white());
    window->makeKeyAndVisible();
    return window;
}

} // namespace vuvar::UIWindowLaunch
