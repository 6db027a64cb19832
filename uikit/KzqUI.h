#pragma once
// Navigation-bar items and titles the screens share, and a few loose operations.
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

namespace vuvar {

// A screen with its own way back (the base screens): loadNav(controller, title) calls this. A
// screen without it is popped from its navigation stack.
class KZQBackButtonTarget {
  public:
    virtual ~KZQBackButtonTarget() = default;
    virtual void backButtonAction() = 0;
};

class KzqUI {
  public:
    using Action = std::function<void()>;

    // A plain bar item with the share picture.
    static std::shared_ptr<platform::BarButtonItem> loadShareItem(Action action);
    // A plain bar item with the compose picture.
    static std::shared_ptr<platform::BarButtonItem> loadComposeItem(Action action);
    // A title button 80 x 30: #262626 (at alpha 0.5 highlighted), bold system 17, an open arrow to
    // the right of the title, a back arrow while selected.
    static std::shared_ptr<platform::Button> loadButtonNav(const std::string& title, Action action);
    // The same in white with the white arrow and no selected picture.
    static std::shared_ptr<platform::Button> loadWhiteButtonNav(const std::string& title, Action action);
    // loadButtonNav with no action.
    static std::shared_ptr<platform::Button> loadButtonWithRightImageByTitle(const std::string& title);

    // The controller's navigation title becomes navigationTitleLabel(title) and its left item
    // navigationBackButtonItem(controller, action).
    static void loadNav(const std::shared_ptr<platform::ViewController>& controller, const std::string& title,
                        Action action);
    // The same with the controller's backButtonAction (KZQBackButtonTarget), else a pop.
    static void loadNav(const std::shared_ptr<platform::ViewController>& controller,
                        const std::string& title);
    static std::shared_ptr<platform::Label> navigationTitleLabel(const std::string& title);
    // A plain bar item with the back chevron in its own colours. A target that is a gesture
    // delegate becomes the delegate of its navigation stack's swipe back, so swiping back keeps
    // working beside the custom item.
    static std::shared_ptr<platform::BarButtonItem>
    navigationBackButtonItem(const std::shared_ptr<platform::ViewController>& target, Action action);

    // The named picture, drawn in its own colours (see UIImageCommon).
    static std::shared_ptr<platform::Image> imageWithRenderingModeAlwaysOriginal(const std::string& name);

    // The text of a call link for the number: its digits (and a leading "+"), percent-escaped;
    // empty when it has none.
    static std::string telephoneDigits(const std::string& number);
    // Asks the system to offer a call to the number ("telprompt://" and its digits). Nothing is
    // opened for a text without digits.
    static void callTelphone(const std::string& number);

    // The size a picture is shown in inside a maximum box: scaled down to the box's width, then to
    // its height, and never narrower than a third of the box (the height stays then). A negative
    // box side counts as 0.
    static platform::Size sizeWithImageSize(platform::Size imageSize, platform::Size maxSize);
};

} // namespace vuvar
