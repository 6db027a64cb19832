#pragma once
// The bar of tabs at the bottom of a tab bar controller: 49 points high, one equal slot per item
// with its picture, title and badge. The selected tab draws in the tint colour (or its item's
// selected title attributes and selected picture), the others in grey. A tap on a tab runs the
// select action with its index.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Control;
class ImageView;
class TabBarItem;

class TabBar : public View {
  public:
    static constexpr double kHeight = 49;

    // What every tab bar made afterwards starts with (the app styles all its tab bars once).
    struct Appearance {
        std::optional<Color> tintColor;
        std::optional<Color> barTintColor;
        std::shared_ptr<Image> backgroundImage;
    };
    static Appearance& appearance();

    static std::shared_ptr<TabBar> create(const Rect& frame = {});
    explicit TabBar(CreateKey, const Rect& frame = {});
    ~TabBar() override;

    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    // Only the look: the controller decides what is selected. -1: none.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::shared_ptr<TabBarItem> selectedItem() const;

    std::optional<Color> barTintColor() const { return m_barTint; }
    void setBarTintColor(std::optional<Color> color);
    const std::shared_ptr<Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<Image> image);
    Color unselectedItemTintColor() const { return m_unselectedTint; }
    void setUnselectedItemTintColor(Color color);
    void setSelectAction(std::function<void(int)> action) { m_selectAction = std::move(action); }

    // The slot showing one tab (tests and the driver tap it); nullptr outside the range.
    std::shared_ptr<Control> itemView(int index) const;

    void layoutSubviews() override;

  private:
    class ItemView;
    void reload();
    void refresh();

    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::vector<std::shared_ptr<ItemView>> m_itemViews;
    int m_selected = -1;
    std::optional<Color> m_barTint;
    std::shared_ptr<Image> m_backgroundImage;
    Color m_unselectedTint;
    std::function<void(int)> m_selectAction;
    std::shared_ptr<ImageView> m_background;
    std::shared_ptr<View> m_hairline;
    Color m_appliedTint;
};

} // namespace platform
