#pragma once
// Button factories (all of the custom type) and small button operations. A factory's action runs
// on touch-up inside; it is a closure that holds whatever it acts on (weakly when that must not
// be kept alive by the button). An empty action adds none.
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class UIButtonCommon {
  public:
    using Action = std::function<void()>;
    using ImagePtr = std::shared_ptr<platform::Image>;

    // The general factory: title (normal state) in the font, its colours for the normal and
    // highlighted states, and pictures for those states. What is not given is not set.
    static std::shared_ptr<platform::Button>
    buttonWithFrame_title_titleColor_hTitleColor_font_image_highlightImage_action(
        const platform::Rect& frame, std::optional<std::string> title,
        std::optional<platform::Color> titleColor, std::optional<platform::Color> hTitleColor,
        std::optional<platform::Font> font, ImagePtr image, ImagePtr highlightImage, Action action);
    // As above with background pictures instead of pictures.
    static std::shared_ptr<platform::Button>
    buttonWithFrame_title_titleColor_hTitleColor_font_backgroundImage_highlightBackgroundImage_action(
        const platform::Rect& frame, std::optional<std::string> title,
        std::optional<platform::Color> titleColor, std::optional<platform::Color> hTitleColor,
        std::optional<platform::Font> font, ImagePtr backgroundImage, ImagePtr highlightBackgroundImage,
        Action action);
    // No title: the two pictures are the normal and highlighted background pictures.
    static std::shared_ptr<platform::Button> buttonWithFrame(const platform::Rect& frame, ImagePtr image,
                                                             ImagePtr highlightImage, Action action);
    // The general factory with the title colour at alpha 0.5 when highlighted, no highlighted picture.
    static std::shared_ptr<platform::Button>
    buttonWithFrame(const platform::Rect& frame, const std::string& title, platform::Color titleColor,
                    const platform::Font& font, ImagePtr image, Action action);
    // 80 x 30 at the origin, white title (white at alpha 0.5 highlighted), bold system 18, the
    // pictures to the right of the title.
    static std::shared_ptr<platform::Button> navigationTitleButtonWithTitle(const std::string& title,
                                                                            ImagePtr image,
                                                                            ImagePtr highlightImage,
                                                                            Action action);

    // The filled accent button: white title on the accent colour (pressed and disabled shades),
    // corner radius 3.
    static std::shared_ptr<platform::Button>
    buttonFillGroundWithTitle_fontSize_frame(const std::string& title, double fontSize,
                                             const platform::Rect& frame, Action action);
    static std::shared_ptr<platform::Button> buttonFillGroundWithTitle_fontSize_size(const std::string& title,
                                                                                     double fontSize,
                                                                                     platform::Size size,
                                                                                     Action action);
    // Font size 18 at (8, yy), deviceWidth - 16 wide and 40 high.
    static std::shared_ptr<platform::Button> buttonFillGroundWithTitle(const std::string& title, double yy,
                                                                       Action action);
    // The translucent button: white title on black at alpha 0.5 (0.7 pressed, 0.9 disabled), fully
    // rounded ends, a green border.
    static std::shared_ptr<platform::Button>
    buttonLucencyGroundWithTitle_fontSize_frame(const std::string& title, double fontSize,
                                                const platform::Rect& frame, Action action);
    static std::shared_ptr<platform::Button>
    buttonLucencyGroundWithTitle_fontSize_size(const std::string& title, double fontSize, platform::Size size,
                                               Action action);
    // The bordered button: accent title and border on clear, white on the pressed accent.
    static std::shared_ptr<platform::Button> buttonBorderWithTitle_fontSize_frame(const std::string& title,
                                                                                  double fontSize,
                                                                                  const platform::Rect& frame,
                                                                                  Action action);
    static std::shared_ptr<platform::Button> buttonBorderWithTitle_fontSize_size(const std::string& title,
                                                                                 double fontSize,
                                                                                 platform::Size size,
                                                                                 Action action);

    // Clips to bounds; corner radius and border width; the border colour only when one is given.
    static void setRadius(platform::Button& button, double radius, double width,
                          std::optional<platform::Color> color);
    // setImageRightWithTitle with the button's current title and picture.
    static void setImageRightWithFontSize(platform::Button& button, double fontSize);
    // Puts the picture to the right of the title by edge insets: the title moves left by the
    // picture's width, the picture right by the title's width plus 2. The size is not used.
    static void setImageRightWithTitle(platform::Button& button, const std::string& title,
                                       const ImagePtr& image, double fontSize);
};

} // namespace vuvar
