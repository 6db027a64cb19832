#pragma once
// A picture button with a caption under it (outside its bounds) and a red count badge on its
// top right corner.
#include "platform/ui/Button.h"
#include "uikit/CountBadge.h"

#include <memory>
#include <string>

namespace vuvar {

class TitleImageButton : public platform::Button {
  public:
    static std::shared_ptr<TitleImageButton> create(const platform::Rect& frame, const std::string& title,
                                                    std::shared_ptr<platform::Image> image);
    TitleImageButton(platform::CreateKey, const platform::Rect& frame, const std::string& title,
                     std::shared_ptr<platform::Image> image);

    // None, the empty text and "0" take the badge away; above 999 shows "999".
    void setBadgeValue(const std::string& badgeValue) { m_badge.setBadgeValue(badgeValue); }
    const std::string& badgeValue() const { return m_badge.badgeValue(); }
    const std::shared_ptr<platform::Label>& badge() const { return m_badge.badge(); }
    const std::shared_ptr<platform::Label>& captionLabel() const { return m_caption; }

    void updateBadgeValueAnimated(bool animated) { m_badge.updateBadgeValueAnimated(animated); }
    void updateBadgeFrame() { m_badge.updateBadgeFrame(); }
    void removeBadge() { m_badge.removeBadge(); }

  private:
    std::shared_ptr<platform::Label> m_caption;
    CountBadge m_badge;
};

} // namespace vuvar
