/*
 * Builds labels with a given colour, font and alignment, and resizes a label's frame to its text
 * as measured through NSStringCommon in the label's current font; the font has to be set before
 * the fitting calls, since measuring reads it.
 */
#include "uikit/UILabelCommon.h"

#include "uikit/NSStringCommon.h"

#include <algorithm>
#include <limits>

namespace vuvar {

using platform::Label;

namespace {

// A negative width counts as none.
platform::Size measure(const Label& label, const std::string& text, double width) {
    // The height limit is the largest double, so only the width wraps the text.
    return NSStringCommon::getSizeWithFont(text, label.font(),
                                           {std::max(0.0, width), std::numeric_limits<double>::max()});
}

} // namespace

std::shared_ptr<Label> UILabelCommon::navigationTitleLabelWithTitle(const std::string& title) {
    // The fixed 80 x 30 frame does not grow with the title; a longer title is laid out within it.
    auto label = Label::create(platform::Rect{0, 0, 80, 30});
    label->setText(title);
    label->setTextAlignment(platform::TextAlignment::center);
    label->setTextColor(platform::Color::fromRGB255(38, 38, 38));
    label->setFont(platform::Font::boldSystem(17));
    return label;
}

std::shared_ptr<Label> UILabelCommon::labelWithFrame(const platform::Rect& frame, const std::string& text,
                                                     std::optional<platform::Color> textColor,
                                                     const platform::Font& font,
                                                     platform::TextAlignment textAlignment) {
    auto label = Label::create(frame);
    label->setBackgroundColor(platform::Color::clear());
    label->setText(text);
    label->setTextColor(textColor.value_or(platform::Color::black()));
    label->setFont(font);
    label->setTextAlignment(textAlignment);
    return label;
}

std::shared_ptr<Label> UILabelCommon::labelWithText(const std::string& text,
                                                    std::optional<platform::Color> textColor,
                                                    const platform::Font& font,
                                                    platform::TextAlignment textAlignment) {
    // An empty Rect, so size and position come from layout or from a later frame.
    return labelWithFrame({}, text, textColor, font, textAlignment);
}

void UILabelCommon::setLongString(Label& label, const std::string& text, double width, double maxHeight) {
    label.setNumberOfLines(0);
    // Example: a text 60 high with maxHeight 40 gives 40; maxHeight 0 or below, or above 60, gives
    // 60.
    const double height = measure(label, text, width).height;
    platform::Rect frame = label.frame();
    frame.height = maxHeight > 0 && maxHeight < height ? maxHeight : height;
    label.setFrame(frame);
    label.setText(text);
}

void UILabelCommon::setLongString_withFitWidth(Label& label, const std::string& text, double width) {
    // The largest double as the cap is never below the measured height, so the height is always
    // the text's own.
    setLongString(label, text, width, std::numeric_limits<double>::max());
}

void UILabelCommon::setLongString_withVariableWidth(Label& label, const std::string& text, double width) {
    label.setNumberOfLines(0);
    label.setText(text);
    // Width as well as height becomes the measured size, so a short text narrows the label below
    // the given width.
    label.setFrame(platform::Rect::of(label.frame().origin(), measure(label, text, width)));
}

void UILabelCommon::setRadius(Label& label, double radius, double width,
                              std::optional<platform::Color> color) {
    label.setClipsToBounds(true);
    label.layer().setCornerRadius(radius);
    label.layer().setBorderWidth(width);
    // Without a colour the layer keeps whatever border colour it already had.
    if (color) label.layer().setBorderColor(*color);
}

} // namespace vuvar
