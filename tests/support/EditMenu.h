#pragma once
// What the edit menu on screen offers.
#include "platform/ui/Button.h"
#include "platform/ui/MenuController.h"

#include <string>
#include <vector>

namespace support {

// The commands of the edit menu on screen, in order; none when no menu shows.
inline std::vector<std::string> menuTitles() {
    std::vector<std::string> titles;
    auto menu = platform::MenuController::shared().menuView();
    if (!menu || !platform::MenuController::shared().isMenuVisible()) return titles;
    for (const auto& item : menu->subviews())
        if (auto* button = dynamic_cast<platform::Button*>(item.get()))
            titles.push_back(button->titleForState(0));
    return titles;
}

} // namespace support
