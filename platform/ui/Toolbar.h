#pragma once
// The bar at the bottom of a navigation stack: a row of bar button items, 44 points high by
// default. Items stand from the left with 12 points at each end and 8 between buttons; fixed
// spaces keep their width; flexible spaces share what room is left, so [flexible, done] puts
// the done button at the right end.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {

class Button;

enum class BarStyle { defaultStyle, black, blackTranslucent };

class Toolbar : public View {
  public:
    static constexpr double kHeight = 44;
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    static std::shared_ptr<Toolbar> create(const Rect& frame = {});
    Toolbar(CreateKey, const Rect& frame = {});

    const Items& items() const { return m_items; }
    void setItems(Items items, bool animated = false);
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    // The button shown for an item (nullptr for spaces, custom views and unknown items).
    std::shared_ptr<Button> buttonForItem(const BarButtonItem& item) const;

    void layoutSubviews() override;

  private:
    void reload();
    void applyColors();

    Items m_items;
    BarStyle m_barStyle = BarStyle::defaultStyle;
    std::vector<std::pair<std::shared_ptr<BarButtonItem>, std::shared_ptr<View>>> m_views;
    std::shared_ptr<View> m_hairline;
};

} // namespace platform
