#pragma once
// The red count badge that TitleImageButton and ZIZBarButtonItem carry: created on the first
// count, bouncing when the count changes, sized as a circle for one digit and a pill for more,
// shrinking away when the count goes. The owner gives the parent view and the new badge's frame.
#include "platform/gfx/Geometry.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace vuvar {

class CountBadge {
  public:
    CountBadge(platform::View& parent, platform::Rect newBadgeFrame)
        : m_parent(parent), m_newBadgeFrame(newBadgeFrame) {}

    void setBadgeValue(const std::string& value);
    const std::string& badgeValue() const { return m_badgeValue; }
    const std::shared_ptr<platform::Label>& badge() const { return m_badge; }

    void updateBadgeValueAnimated(bool animated);
    void updateBadgeFrame();
    static std::shared_ptr<platform::Label> duplicateLabel(const platform::Label& labelToCopy);
    void removeBadge();

  private:
    platform::View& m_parent;
    platform::Rect m_newBadgeFrame;
    std::string m_badgeValue;
    std::shared_ptr<platform::Label> m_badge;
};

} // namespace vuvar
