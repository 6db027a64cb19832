/*
 * Builds the 36 by 36 custom button behind a bar item in one of two looks, then wraps it. Both
 * factories go through makeButton, which hooks up the tap action and turns off clipping. The
 * constructor wraps that button in a platform bar item and lays the count badge on it.
 */
#include "uikit/ZIZBarButtonItem.h"

#include "platform/ui/ImageView.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

namespace {
std::shared_ptr<platform::Button> makeButton(ZIZBarButtonItem::Action action) {
    auto button = platform::Button::create(platform::ButtonType::custom, {0, 0, 36, 36});
    // An empty action attaches no target, so a tap on the button does nothing.
    if (action) button->addTarget(std::move(action), platform::ControlEventTouchUpInside);
    // The badge frame starts at y -8, so with clipping on its top would be cut off at the button's
    // edge.
    button->setClipsToBounds(false);
    return button;
}
} // namespace

std::shared_ptr<ZIZBarButtonItem> ZIZBarButtonItem::create(std::shared_ptr<platform::Image> image,
                                                           Action action) {
    auto button = makeButton(std::move(action));
    button->setImage(std::move(image), platform::ControlStateNormal);
    return platform::make<ZIZBarButtonItem>(button);
}

std::shared_ptr<ZIZBarButtonItem> ZIZBarButtonItem::create(std::shared_ptr<platform::Image> image,
                                                           const std::string& title, Action action) {
    auto button = makeButton(std::move(action));
    button->setTitle(title, platform::ControlStateNormal);
    button->setTitleColor(UIColorCommon::colorForTextPrincipalColor(), platform::ControlStateNormal);
    button->titleLabel()->setFont(platform::Font::system(10));
    // Bottom alignment pushes the 10-point title to the lower edge, leaving room above it for the
    // picture.
    button->setContentVerticalAlignment(platform::ControlContentVerticalAlignment::bottom);
    // x 8 centres the 20-point picture on the 36-point button, since (36 - 20) / 2 = 8.
    auto picture = platform::ImageView::create(platform::Rect{8, 0, 20, 20});
    picture->setImage(std::move(image));
    button->addSubview(picture);
    return platform::make<ZIZBarButtonItem>(button);
}

// Members initialise in declaration order, and m_item and m_badge both read m_button, so m_button
// must stay declared first. The badge spans x 21 to 36, so its right edge meets the button's, and
// it rises 8 points above the top.
ZIZBarButtonItem::ZIZBarButtonItem(platform::CreateKey, std::shared_ptr<platform::Button> customButton)
    : m_button(std::move(customButton)), m_item(platform::BarButtonItem::createWithCustomView(m_button)),
      m_badge(*m_button, {21, -8, 15, 15}) {}

} // namespace vuvar
