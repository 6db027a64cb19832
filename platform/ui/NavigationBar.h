#pragma once
// The system navigation bar: 44 points high, below the status bar. It shows the top item of its
// stack: the title (or the item's title view) in the middle, the item's left buttons or else a
// back button, and its right buttons. The back button is titled by the item below's back item, or
// "返回", and runs the back action (the navigation stack pops).
#include "platform/ui/TextAttributes.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class BarButtonItem;
class Button;
class ImageView;
class Label;
class NavigationItem;

class NavigationBar : public View {
  public:
    static constexpr double kHeight = 44;
    // The status bar (20) and this bar together: where a screen's content starts under its bars.
    static constexpr double kTopBarsHeight = 20 + kHeight;
    static constexpr const char* kDefaultBackTitle = "返回";

    // What every bar made afterwards starts with (the app styles all its bars once).
    struct Appearance {
        std::optional<Color> tintColor;
        std::optional<Color> barTintColor;
        std::shared_ptr<Image> backgroundImage;
        TextAttributes titleTextAttributes;
        // Bar buttons' titles (font and colour) unless an item sets its own.
        TextAttributes barButtonTitleAttributes;
        // The back button: a background picture (stretched, its left cap kept) and whether its
        // title is moved out of sight.
        std::shared_ptr<Image> backButtonBackgroundImage;
        double backButtonBackgroundLeftCap = 0;
        bool backButtonTitleHidden = false;
    };
    static Appearance& appearance();

    static std::shared_ptr<NavigationBar> create(const Rect& frame = {});
    explicit NavigationBar(CreateKey, const Rect& frame = {});
    ~NavigationBar() override;

    // The items of the stack, bottom first; the last one is shown.
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return m_items; }
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    // The bar's colour (tintColor() colours its buttons).
    std::optional<Color> barTintColor() const { return m_barTint; }
    void setBarTintColor(std::optional<Color> color);
    const std::shared_ptr<Image>& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(std::shared_ptr<Image> image);
    const TextAttributes& titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(TextAttributes attributes);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }

    // What the bar shows now.
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    // The top item's title view when it has one, else the title label.
    std::shared_ptr<View> titleView() const;
    // nullptr when no back button shows.
    const std::shared_ptr<Button>& backButton() const { return m_backButton; }
    const std::vector<std::shared_ptr<View>>& leftViews() const { return m_leftViews; }
    const std::vector<std::shared_ptr<View>>& rightViews() const { return m_rightViews; }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

  private:
    // Rebuilds the item views from the top item (called whenever an item changes).
    void reload();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    void applyColors();

    std::vector<std::shared_ptr<NavigationItem>> m_items;
    std::optional<Color> m_barTint;
    std::shared_ptr<Image> m_backgroundImage;
    TextAttributes m_titleAttributes;
    bool m_translucent = true;
    std::function<void()> m_backAction;

    std::shared_ptr<ImageView> m_background;
    std::shared_ptr<View> m_hairline;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_customTitleView;
    std::shared_ptr<Button> m_backButton;
    std::vector<std::shared_ptr<View>> m_leftViews;
    std::vector<std::shared_ptr<View>> m_rightViews;
    // Fixed spaces: the width they add before a view (negative: the view comes closer).
    std::vector<double> m_leftGaps;
    std::vector<double> m_rightGaps;
    // The bar's own buttons for plain items, with the item each stands for.
    std::vector<std::pair<std::shared_ptr<Button>, std::weak_ptr<BarButtonItem>>> m_itemButtons;
    Color m_appliedTint;
};

} // namespace platform
