#include "platform/ui/BarItemButton.h"

#include "platform/ui/Label.h"

namespace platform {

std::shared_ptr<Button> makeBarItemButton(const std::shared_ptr<BarButtonItem>& item, const Font& itemFont) {
    auto button = Button::create(ButtonType::system);
    button->setTitle(item->title());
    if (item->image()) button->setImage(item->image());
    button->titleLabel()->setFont(item->titleTextAttributes().font.value_or(
        item->style() == BarButtonItem::Style::done ? Font::boldSystem(itemFont.size) : itemFont));
    button->setEnabled(item->isEnabled());
    button->setContentEdgeInsets({0, 4, 0, 4});
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addTarget(
        [weakItem] {
            if (auto target = weakItem.lock()) target->trigger();
        },
        ControlEventTouchUpInside);
    return button;
}

} // namespace platform
