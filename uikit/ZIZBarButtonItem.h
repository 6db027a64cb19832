#pragma once
// A navigation-bar item whose view is a 36 by 36 button carrying a red count badge that may stand
// outside it. The bar item itself is item(); the platform's bar items are made by their
// factories, so this class holds one instead of being one.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "uikit/CountBadge.h"

#include <functional>
#include <memory>
#include <string>

namespace vuvar {

class ZIZBarButtonItem {
  public:
    using Action = std::function<void()>;

    // A custom button with the picture, running the action on a tap.
    static std::shared_ptr<ZIZBarButtonItem> create(std::shared_ptr<platform::Image> image, Action action);
    // The title at the bottom of the button and the picture in a 20 by 20 view above it.
    static std::shared_ptr<ZIZBarButtonItem> create(std::shared_ptr<platform::Image> image,
                                                    const std::string& title, Action action);
    explicit ZIZBarButtonItem(platform::CreateKey, std::shared_ptr<platform::Button> customButton);

    const std::shared_ptr<platform::BarButtonItem>& item() const { return m_item; }
    const std::shared_ptr<platform::Button>& customButton() const { return m_button; }

    void setBadgeValue(const std::string& badgeValue) { m_badge.setBadgeValue(badgeValue); }
    const std::string& badgeValue() const { return m_badge.badgeValue(); }
    const std::shared_ptr<platform::Label>& badge() const { return m_badge.badge(); }
    void updateBadgeValueAnimated(bool animated) { m_badge.updateBadgeValueAnimated(animated); }
    void updateBadgeFrame() { m_badge.updateBadgeFrame(); }
    void removeBadge() { m_badge.removeBadge(); }

  private:
    std::shared_ptr<platform::Button> m_button;
    std::shared_ptr<platform::BarButtonItem> m_item;
    CountBadge m_badge;
};

} // namespace vuvar
