/*
 * Builds a custom button with a coloured title and draws a 1-point line under its title label
 * after the subviews are drawn. The factory sets the title, its colour for the normal and pressed
 * states, the font and the tap action. drawOverSubviews reads the label's frame, font and text
 * colour each time it draws, so later changes to the label move or recolour the line.
 */
#include "uikit/UnderLineButton.h"

#include "platform/gfx/TextLayout.h"

namespace vuvar {

std::shared_ptr<UnderLineButton> UnderLineButton::initInterfaceWithFrame(const platform::Rect& frame,
                                                                         const std::string& title,
                                                                         platform::Color titleColor,
                                                                         double fontSize, Action action) {
    auto button = platform::make<UnderLineButton>(frame);
    button->setTitle(title, platform::ControlStateNormal);
    button->setTitleColor(titleColor, platform::ControlStateNormal);
    button->setTitleColor(titleColor.withAlpha(0.5), platform::ControlStateHighlighted);
    button->titleLabel()->setFont(platform::Font::system(fontSize));
    // An empty action adds no target, so the button then does nothing on a tap.
    if (action) button->addTarget(std::move(action), platform::ControlEventTouchUpInside);
    return button;
}

UnderLineButton::UnderLineButton(platform::CreateKey key, const platform::Rect& frame)
    : Button(key, platform::ButtonType::custom, frame) {}

void UnderLineButton::drawOverSubviews(platform::Canvas& canvas, const platform::Rect&) {
    const auto& label = titleLabel();
    if (!label || label->text().empty()) return;
    const platform::Rect f = label->frame();
    // The label's bottom plus the font's descender plus 5: a label at y 10 and 20 high, with a
    // descender of -4, puts the line at y 31.
    const double y = f.y + f.height + platform::TextLayout::descender(label->font()) + 5;
    canvas.save();
    canvas.beginPath();
    canvas.setLineWidth(1);
    canvas.moveTo({f.x, y});
    // The line spans the label's whole frame, so it matches the text's width only when the label
    // is sized to its text.
    canvas.lineTo({f.maxX(), y});
    canvas.strokePath(label->textColor());
    canvas.restore();
}

} // namespace vuvar
