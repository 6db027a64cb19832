/*
 * Builds the app's custom buttons. Every factory starts from makeButton, then either applies
 * optional titles and per-state pictures, or gives the button one of three fixed looks through
 * lookButton. The shorter factories fill in defaults and forward to the long-named ones. The
 * title-right helpers shift the title and the image by edge insets so the picture follows the
 * text.
 */
#include "uikit/UIButtonCommon.h"

#include "uikit/NSStringCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageCommon.h"

namespace vuvar {

using platform::Button;
using platform::Color;
using platform::ControlStateDisabled;
using platform::ControlStateHighlighted;
using platform::ControlStateNormal;
using platform::Rect;

namespace {

// The action is wired to touch-up-inside only when it is set, so an empty Action leaves the button
// without a target.
std::shared_ptr<Button> makeButton(const Rect& frame, const UIButtonCommon::Action& action) {
    auto button = Button::create(platform::ButtonType::custom, frame);
    if (action) button->addTarget(action, platform::ControlEventTouchUpInside);
    return button;
}

// Each part is applied only when present, so a nullopt keeps whatever the button already has. The
// font goes on the title label, and the title and colours are set per state.
void setTitles(Button& button, const std::optional<std::string>& title,
               const std::optional<Color>& titleColor, const std::optional<Color>& hTitleColor,
               const std::optional<platform::Font>& font) {
    if (font) button.titleLabel()->setFont(*font);
    if (title) button.setTitle(*title, ControlStateNormal);
    if (titleColor) button.setTitleColor(*titleColor, ControlStateNormal);
    if (hTitleColor) button.setTitleColor(*hTitleColor, ControlStateHighlighted);
}

// One of the three looks: a title in the system font, title colours, single-colour background
// pictures of the button's size (none for a state without a colour), rounded and bordered.
struct Look {
    Color title;
    Color highlightedTitle;
    std::optional<Color> ground;
    std::optional<Color> highlightedGround;
    std::optional<Color> disabledGround;
    double cornerRadius; // < 0: half the height
    double borderWidth;
    Color borderColor;
};

// The background pictures are drawn at the button's own size with a zero origin. For example, a
// frame {8, 100, 359, 40} gives the area {0, 0, 359, 40}. A negative corner radius becomes half
// the height, so a 40-point-high button gets a radius of 20 and a pill shape.
std::shared_ptr<Button> lookButton(const Look& look, const std::string& title, double fontSize,
                                   const Rect& frame, const UIButtonCommon::Action& action) {
    auto button = makeButton(frame, action);
    button->titleLabel()->setFont(platform::Font::system(fontSize));
    button->setTitle(title, ControlStateNormal);
    button->setTitleColor(look.title, ControlStateNormal);
    button->setTitleColor(look.highlightedTitle, ControlStateHighlighted);
    const Rect area{0, 0, frame.width, frame.height};
    if (look.ground)
        button->setBackgroundImage(UIImageCommon::imageWithColor(*look.ground, area), ControlStateNormal);
    if (look.highlightedGround)
        button->setBackgroundImage(UIImageCommon::imageWithColor(*look.highlightedGround, area),
                                   ControlStateHighlighted);
    if (look.disabledGround)
        button->setBackgroundImage(UIImageCommon::imageWithColor(*look.disabledGround, area),
                                   ControlStateDisabled);
    // Clipping makes the rounded corners cut the background pictures too.
    button->setClipsToBounds(true);
    button->layer().setCornerRadius(look.cornerRadius < 0 ? frame.height / 2 : look.cornerRadius);
    button->layer().setBorderWidth(look.borderWidth);
    button->layer().setBorderColor(look.borderColor);
    return button;
}

// White titles on the default colour, with its highlighted and disabled shades for the other
// states, a radius of 3 and a thin clear border.
Look filledLook() {
    return {Color::white(),
            Color::white(),
            UIColorCommon::colorForDefaultColor(),
            UIColorCommon::colorForDefaultHighlightedColor(),
            UIColorCommon::colorForDefaultDisabledColor(),
            3,
            0.1,
            Color::clear()};
}

// Translucent black ground that darkens from 0.5 alpha to 0.7 when pressed and 0.9 when disabled.
// The pressed title drops to half alpha, and the shape is a pill with a 1.5-point green border.
Look lucencyLook() {
    return {Color::white(),
            Color::white().withAlpha(0.5),
            Color::black().withAlpha(0.5),
            Color::black().withAlpha(0.7),
            Color::black().withAlpha(0.9),
            -1,
            1.5,
            Color::fromRGB255(63, 159, 21)};
}

// An outline in the default colour with a clear ground. Pressing fills it with the highlighted
// default colour and turns the title white. There is no disabled picture, so the disabled state
// keeps no ground of its own.
Look borderLook() {
    return {UIColorCommon::colorForDefaultColor(),
            Color::white(),
            Color::clear(),
            UIColorCommon::colorForDefaultHighlightedColor(),
            std::nullopt,
            3,
            1.5,
            UIColorCommon::colorForDefaultColor()};
}

} // namespace

// Pictures go in as the button's images, per state; a null picture is skipped.
std::shared_ptr<Button>
UIButtonCommon::buttonWithFrame_title_titleColor_hTitleColor_font_image_highlightImage_action(
    const Rect& frame, std::optional<std::string> title, std::optional<Color> titleColor,
    std::optional<Color> hTitleColor, std::optional<platform::Font> font, ImagePtr image,
    ImagePtr highlightImage, Action action) {
    auto button = makeButton(frame, action);
    setTitles(*button, title, titleColor, hTitleColor, font);
    if (image) button->setImage(std::move(image), ControlStateNormal);
    if (highlightImage) button->setImage(std::move(highlightImage), ControlStateHighlighted);
    return button;
}

// Same as the image factory, except the pictures go in as background pictures.
std::shared_ptr<Button> UIButtonCommon::
    buttonWithFrame_title_titleColor_hTitleColor_font_backgroundImage_highlightBackgroundImage_action(
        const Rect& frame, std::optional<std::string> title, std::optional<Color> titleColor,
        std::optional<Color> hTitleColor, std::optional<platform::Font> font, ImagePtr backgroundImage,
        ImagePtr highlightBackgroundImage, Action action) {
    auto button = makeButton(frame, action);
    setTitles(*button, title, titleColor, hTitleColor, font);
    if (backgroundImage) button->setBackgroundImage(std::move(backgroundImage), ControlStateNormal);
    if (highlightBackgroundImage)
        button->setBackgroundImage(std::move(highlightBackgroundImage), ControlStateHighlighted);
    return button;
}

// A picture-only button made through the background-image factory, so its pictures are set as
// background pictures, not as the button's image.
std::shared_ptr<Button> UIButtonCommon::buttonWithFrame(const Rect& frame, ImagePtr image,
                                                        ImagePtr highlightImage, Action action) {
    return buttonWithFrame_title_titleColor_hTitleColor_font_backgroundImage_highlightBackgroundImage_action(
        frame, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::move(image),
        std::move(highlightImage), std::move(action));
}

// The pressed title colour is the given colour at half alpha. The picture is set only for the
// normal state.
std::shared_ptr<Button> UIButtonCommon::buttonWithFrame(const Rect& frame, const std::string& title,
                                                        Color titleColor, const platform::Font& font,
                                                        ImagePtr image, Action action) {
    return buttonWithFrame_title_titleColor_hTitleColor_font_image_highlightImage_action(
        frame, title, titleColor, titleColor.withAlpha(0.5), font, std::move(image), nullptr,
        std::move(action));
}

// A bar title button, 80 by 30, with a bold 18-point white title that turns half-alpha white when
// pressed.
std::shared_ptr<Button> UIButtonCommon::navigationTitleButtonWithTitle(const std::string& title,
                                                                       ImagePtr image,
                                                                       ImagePtr highlightImage,
                                                                       Action action) {
    auto button = buttonWithFrame_title_titleColor_hTitleColor_font_image_highlightImage_action(
        {0, 0, 80, 30}, title, Color::white(), Color::white().withAlpha(0.5), platform::Font::boldSystem(18),
        std::move(image), std::move(highlightImage), std::move(action));
    // This must come after the title and images are set, because it reads them back for the
    // button's current state.
    setImageRightWithFontSize(*button, 18);
    return button;
}

std::shared_ptr<Button> UIButtonCommon::buttonFillGroundWithTitle_fontSize_frame(const std::string& title,
                                                                                 double fontSize,
                                                                                 const Rect& frame,
                                                                                 Action action) {
    return lookButton(filledLook(), title, fontSize, frame, action);
}

std::shared_ptr<Button> UIButtonCommon::buttonFillGroundWithTitle_fontSize_size(const std::string& title,
                                                                                double fontSize,
                                                                                platform::Size size,
                                                                                Action action) {
    // The size variants put the button at the origin given by an empty point, leaving placement to
    // the caller.
    return lookButton(filledLook(), title, fontSize, Rect::of({}, size), action);
}

// A full-width button 8 points in from each side, 40 high at yy, with an 18-point title. For
// example, a 375-point-wide device gives {8, yy, 359, 40}.
std::shared_ptr<Button> UIButtonCommon::buttonFillGroundWithTitle(const std::string& title, double yy,
                                                                  Action action) {
    return buttonFillGroundWithTitle_fontSize_frame(
        title, 18, {8, yy, UIDeviceCommon::deviceWidth() - 16, 40}, std::move(action));
}

std::shared_ptr<Button> UIButtonCommon::buttonLucencyGroundWithTitle_fontSize_frame(const std::string& title,
                                                                                    double fontSize,
                                                                                    const Rect& frame,
                                                                                    Action action) {
    return lookButton(lucencyLook(), title, fontSize, frame, action);
}

std::shared_ptr<Button> UIButtonCommon::buttonLucencyGroundWithTitle_fontSize_size(const std::string& title,
                                                                                   double fontSize,
                                                                                   platform::Size size,
                                                                                   Action action) {
    return lookButton(lucencyLook(), title, fontSize, Rect::of({}, size), action);
}

std::shared_ptr<Button> UIButtonCommon::buttonBorderWithTitle_fontSize_frame(const std::string& title,
                                                                             double fontSize,
                                                                             const Rect& frame,
                                                                             Action action) {
    return lookButton(borderLook(), title, fontSize, frame, action);
}

std::shared_ptr<Button> UIButtonCommon::buttonBorderWithTitle_fontSize_size(const std::string& title,
                                                                            double fontSize,
                                                                            platform::Size size,
                                                                            Action action) {
    return lookButton(borderLook(), title, fontSize, Rect::of({}, size), action);
}

// The border colour is changed only when one is given; otherwise the layer keeps its current
// colour.
void UIButtonCommon::setRadius(Button& button, double radius, double width, std::optional<Color> color) {
    button.setClipsToBounds(true);
    button.layer().setCornerRadius(radius);
    button.layer().setBorderWidth(width);
    if (color) button.layer().setBorderColor(*color);
}

// Uses the title and image of the state the button is in now.
void UIButtonCommon::setImageRightWithFontSize(Button& button, double fontSize) {
    setImageRightWithTitle(button, button.titleForState(button.state()), button.imageForState(button.state()),
                           fontSize);
}

// The title moves left by twice the picture's width, and the picture is pushed right by a negative
// right inset of twice the measured title width. For example, a 20-point picture and a 60-point
// title give title insets {0, -40, 0, 0} and image insets {0, 4, 0, -120}. With no picture, the
// title insets are all zero.
void UIButtonCommon::setImageRightWithTitle(Button& button, const std::string& title, const ImagePtr& image,
                                            double /*fontSize*/) {
    const double imageWidth = image ? image->size().width : 0;
    button.setTitleEdgeInsets({0, -2 * imageWidth, 0, 0});
    // The title width is measured with the title label's current font.
    const double titleWidth = NSStringCommon::getWidthWithFont(title, button.titleLabel()->font(), {150, 30});
    button.setImageEdgeInsets({0, 4, 0, static_cast<double>(-2.0f * static_cast<float>(titleWidth))});
}

} // namespace vuvar
