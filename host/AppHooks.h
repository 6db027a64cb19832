#pragma once
// What a front end needs of the app: its window, and where to send life-cycle changes. The
// executable fills it from the app delegate; tests fill it with their own screens.
#include <functional>
#include <memory>

namespace platform {
class Window;
}

namespace vuvar {

struct AppHooks {
    std::function<std::shared_ptr<platform::Window>()> window;
    std::function<void()> willResignActive;
    std::function<void()> didEnterBackground;
    std::function<void()> willEnterForeground;
    std::function<void()> didBecomeActive;
    std::function<void()> willTerminate;
    // The window's first frame is on the display: work that can wait for the first screen starts.
    std::function<void()> firstFrameShown;
};

} // namespace vuvar
