/*
 * Builds a system button showing a bar button item's title, image and enabled state, with 4-point
 * side insets, and wires touch up inside to the item's trigger.
 */
#include "platform/ui/BarItemButton.h"

#include "platform/foundation/Lifetime.h"

#include "platform/ui/Label.h"

namespace platform {

std::shared_ptr<Button> makeBarItemButton(const std::shared_ptr<BarButtonItem>& item, const Font& itemFont) {
    auto button = Button::create(ButtonType::system);
    button->setTitle(item->title());
    if (item->image()) button->setImage(item->image());
    // A font named in the item's title attributes wins over both the done style and itemFont.
    button->titleLabel()->setFont(item->titleTextAttributes().font.value_or(
        item->style() == BarButtonItem::Style::done ? Font::boldSystem(itemFont.size) : itemFont));
    button->setEnabled(item->isEnabled());
    button->setContentEdgeInsets({0, 4, 0, 4});
    button->addTarget(platform::weakCall(item, &BarButtonItem::trigger), ControlEventTouchUpInside);
    return button;
}

} // namespace platform
