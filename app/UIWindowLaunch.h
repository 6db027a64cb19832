#pragma once
// A ready window for a launch: as large as the main screen, white, key and visible, with the
// status bar shown in the light style. The launch builds its own window; this is offered beside it.
#include "platform/ui/Window.h"

#include <memory>

namespace vuvar::UIWindowLaunch {

std::shared_ptr<platform::Window> appWindow();

} // namespace vuvar::UIWindowLaunch
