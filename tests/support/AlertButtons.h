#pragma once
// A finger on an alert's buttons, as a steward answers it.
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace support {

// The alert's button with that title (nullptr when it has none).
inline std::shared_ptr<platform::Button> alertButton(const platform::AlertView& alert,
                                                     const std::string& title) {
    std::function<std::shared_ptr<platform::Button>(const platform::View&)> find =
        [&](const platform::View& view) {
            for (const auto& sub : view.subviews()) {
                auto button = std::dynamic_pointer_cast<platform::Button>(sub);
                if (button && button->currentTitle() == title) return button;
                if (auto inside = find(*sub)) return inside;
            }
            return std::shared_ptr<platform::Button>();
        };
    return find(alert);
}

// Taps the button of the alert shown with that title at its centre, through the window; false when
// the alert is not shown or has no such button.
inline bool tapAlertButton(platform::Window& window, const platform::AlertView& alert,
                           const std::string& title) {
    auto button = alertButton(alert, title);
    if (!button || !alert.isVisible()) return false;
    const platform::Rect r = button->convertRectToView(button->bounds(), nullptr);
    return window.tap({r.x + r.width / 2, r.y + r.height / 2});
}

} // namespace support
