#pragma once
// A text button with a line under its title, in the title's colour.
#include "platform/ui/Button.h"

#include <functional>
#include <string>

namespace vuvar {

class UnderLineButton : public platform::Button {
  public:
    using Action = std::function<void()>;

    // A custom button: the title in the colour (half transparent while pressed), the system font
    // of the size, the action on a tap.
    static std::shared_ptr<UnderLineButton> initInterfaceWithFrame(const platform::Rect& frame,
                                                                   const std::string& title,
                                                                   platform::Color titleColor,
                                                                   double fontSize, Action action);
    explicit UnderLineButton(platform::CreateKey, const platform::Rect& frame = {});

    // The line runs under the title label, so it is drawn after the subviews.
    void drawOverSubviews(platform::Canvas& canvas, const platform::Rect& rect) override;
};

} // namespace vuvar
