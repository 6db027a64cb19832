#pragma once
// The edit menu: a small dark popup with a row of commands ("复制" ...) pointing at what was
// pressed, above it, or below it when there is no room above. A tap on a command closes the menu
// and runs the command; a touch anywhere else closes it and goes on to what it touches. One menu
// shows at a time, as an overlay of the window it was shown in. Main thread only.
#include "platform/gfx/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;
class Window;

class MenuController {
  public:
    struct Item {
        std::string title;
        std::function<void()> action;
    };

    static constexpr double kHeight = 36;     // the row of commands
    static constexpr double kArrowHeight = 8; // the point towards the target

    static MenuController& shared();
    // The title the menu gives an edit action ("copy": "复制", "paste": "粘贴"); empty for one it
    // does not know.
    static std::string titleForAction(const std::string& action);

    // Shows the items over the window, pointing at the target (window coordinates), in place of
    // a menu that shows already. Without items nothing shows (and a shown menu goes).
    void showMenu(Window& window, const Rect& target, std::vector<Item> items);
    void hideMenu();
    bool isMenuVisible() const;
    // The menu on screen, if any.
    std::shared_ptr<View> menuView() const { return m_menu.lock(); }

  private:
    std::weak_ptr<View> m_menu;
};

} // namespace platform
