/*
 * Implements tab bar items, the slot view for each tab, and the bar that arranges the slots. Each
 * item setter calls the item's single change observer. reload points that observer at the bar's
 * refresh, so any item change re-renders every slot from its item, the selection and the colours.
 * reload rebuilds the slots whenever the item list is replaced. layoutSubviews splits the width
 * equally and refreshes again if the inherited tint has moved. A slot tap only calls the select
 * action with its index; the bar never changes its own selection.
 */
#include "platform/ui/TabBar.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/Control.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageTint.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>

namespace platform {

namespace {

const Color kTabBarColor = Color::fromHex(0xF7F7F7);
const Color kTabHairlineColor = Color::fromHex(0xB2B2B2);
const Color kUnselectedColor = Color::fromHex(0x929292);
const Color kBadgeColor = Color::fromHex(0xFF3B30);
const Font kTabTitleFont = Font::system(10);
constexpr double kImageTop = 5;
constexpr double kMaxImageSide = 30;
constexpr double kTabTitleHeight = 12;
constexpr double kTitleBottom = 3;

} // namespace

// ---- TabBarItem ----

std::shared_ptr<TabBarItem> TabBarItem::create(std::string title, std::shared_ptr<Image> image,
                                               std::shared_ptr<Image> selectedImage, int tag) {
    auto item = platform::make<TabBarItem>();
    item->m_title = std::move(title);
    item->m_image = std::move(image);
    item->m_selectedImage = std::move(selectedImage);
    item->m_tag = tag;
    return item;
}

void TabBarItem::setTitle(std::string title) {
    m_title = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image) {
    m_image = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image) {
    m_selectedImage = std::move(image);
    changed();
}

void TabBarItem::setImagesAlwaysOriginal(bool original) {
    m_alwaysOriginal = original;
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
    m_badge = std::move(value);
    changed();
}

void TabBarItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    changed();
}

void TabBarItem::setTitleTextAttributes(TextAttributes attributes, bool selected) {
    (selected ? m_selectedText : m_normalText) = attributes;
    changed();
}

void TabBarItem::changed() {
    // A copy: the listener may replace itself while it runs.
    if (auto observer = m_observer) observer();
}

// ---- one tab's slot ----

class TabBar::ItemView : public Control {
  public:
    ItemView(CreateKey key, const Rect& frame) : Control(key, frame) {
        m_image = ImageView::create();
        m_image->setContentMode(ContentMode::scaleAspectFit);
        addSubview(m_image);
        m_title = Label::create();
        m_title->setTextAlignment(TextAlignment::center);
        addSubview(m_title);
        m_badge = Label::create();
        m_badge->setTextAlignment(TextAlignment::center);
        m_badge->setFont(Font::system(13));
        m_badge->setTextColor(Color::white());
        m_badge->setBackgroundColor(kBadgeColor);
        m_badge->layer().setMasksToBounds(true);
        addSubview(m_badge);
    }

    void show(const TabBarItem& item, bool selected, Color tint, Color unselected) {
        const TextAttributes& normal = item.titleTextAttributes(false);
        const TextAttributes& chosen = item.titleTextAttributes(selected);
        // The title colour follows a priority order. The state's own attribute colour wins.
        // Otherwise a selected tab uses the tint, and an unselected tab uses its normal colour,
        // then the unselected grey. For an unselected tab, chosen and normal are the same set.
        Color color = chosen.color.value_or(selected ? tint : normal.color.value_or(unselected));
        m_title->setText(item.title());
        // The font falls back from the state's set to the normal set, then to the 10-point system
        // font.
        m_title->setFont(chosen.font.value_or(normal.font.value_or(kTabTitleFont)));
        m_title->setTextColor(color);
        auto picture = selected ? item.selectedImage() : item.image();
        // Unless the item asks for original images, the picture is recoloured to the tint when
        // selected or to the unselected colour otherwise.
        m_image->setImage(item.imagesAlwaysOriginal() ? picture
                                                      : tintedImage(picture, selected ? tint : unselected));
        // No badge value hides the label. An empty string still shows it, and layout draws it as a
        // 10-point dot.
        m_badge->setHidden(!item.badgeValue());
        m_badge->setText(item.badgeValue().value_or(""));
        setEnabled(item.isEnabled());
        setSelected(selected);
        setAccessibilityLabel(item.title());
        setNeedsLayout();
    }

    void layoutSubviews() override {
        Rect b = bounds();
        Size picture = m_image->image() ? m_image->image()->size() : Size{};
        // Pictures are only ever scaled down, to fit within 30 by 30. A 60×40 picture gets scale
        // 0.5 and shows at 30×20, while a 20×20 picture keeps scale 1. A zero side leaves that
        // axis out of the minimum.
        double scale = std::min({1.0, picture.width > 0 ? kMaxImageSide / picture.width : 1.0,
                                 picture.height > 0 ? kMaxImageSide / picture.height : 1.0});
        Size shown{picture.width * scale, picture.height * scale};
        bool titled = !m_title->text().empty();
        // With a title, the picture sits 5 points from the top. Without one, it is centred
        // vertically.
        double imageTop = titled ? kImageTop : (b.height - shown.height) / 2;
        m_image->setFrame({(b.width - shown.width) / 2, imageTop, shown.width, shown.height});
        // The title fills the width in a 12-point strip ending 3 points above the bottom. In a
        // 49-point bar that strip starts at y 34.
        m_title->setFrame({0, b.height - kTitleBottom - kTabTitleHeight, b.width, kTabTitleHeight});
        m_title->setHidden(!titled);
        // A badge is a pill at the picture's top-right corner; an empty one is a dot.
        Size text = m_badge->sizeThatFits({0, 0});
        double height = m_badge->text().empty() ? 10 : 18;
        double width = m_badge->text().empty() ? 10 : std::max(height, text.width + 10);
        // The badge's left edge is 6 points inside the picture's right edge, treating pictures
        // narrower than 20 as 20 wide. A badge with text is at least 18 wide, or its text width
        // plus 10. Half the height as corner radius turns it into a pill.
        m_badge->setFrame({b.width / 2 + std::max(shown.width, 20.0) / 2 - 6, 2, width, height});
        m_badge->layer().setCornerRadius(height / 2);
    }

  private:
    std::shared_ptr<ImageView> m_image;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_badge;
};

// ---- TabBar ----

TabBar::Appearance& TabBar::appearance() {
    // One shared set of defaults. The constructor copies from it, so a later change affects only
    // bars created afterwards.
    static Appearance defaults;
    return defaults;
}

std::shared_ptr<TabBar> TabBar::create(const Rect& frame) {
    return platform::make<TabBar>(frame);
}

// An empty frame puts the bar across the bottom of the main screen at kHeight; any other frame is
// used as given.
TabBar::TabBar(CreateKey key, const Rect& frame)
    : View(key, frame.isEmpty() ? Rect{0, Screen::main().bounds().height - kHeight,
                                       Screen::main().bounds().width, kHeight}
                                : frame),
      m_unselectedTint(kUnselectedColor) {
    const auto& defaults = appearance();
    m_barTint = defaults.barTintColor;
    m_backgroundImage = defaults.backgroundImage;
    // A tint is set only when the defaults name one; otherwise the view keeps its inherited tint.
    if (defaults.tintColor) setTintColor(defaults.tintColor);
    // The background view and hairline must exist before refresh, which sets the background view's
    // image and visibility.
    m_background = ImageView::create(bounds());
    m_background->setAutoresizingMask(AutoresizingFlexibleSize);
    addSubview(m_background);
    m_hairline = View::create({0, 0, bounds().width, 0.5});
    m_hairline->setBackgroundColor(kTabHairlineColor);
    m_hairline->setAutoresizingMask(AutoresizingFlexibleWidth);
    addSubview(m_hairline);
    refresh();
}

TabBar::~TabBar() = default;

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    m_items = std::move(items);
    reload();
}

void TabBar::setSelectedIndex(int index) {
    // Any index outside the items becomes -1, meaning no selection.
    m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
    refresh();
}

std::shared_ptr<TabBarItem> TabBar::selectedItem() const {
    // This indexing relies on m_selected being either -1 or in range, which setSelectedIndex and
    // reload maintain.
    return m_selected < 0 ? nullptr : m_items[static_cast<std::size_t>(m_selected)];
}

void TabBar::setBarTintColor(std::optional<Color> color) {
    m_barTint = color;
    refresh();
}

void TabBar::setBackgroundImage(std::shared_ptr<Image> image) {
    m_backgroundImage = std::move(image);
    refresh();
}

void TabBar::setUnselectedItemTintColor(Color color) {
    m_unselectedTint = color;
    refresh();
}

std::shared_ptr<Control> TabBar::itemView(int index) const {
    if (index < 0 || index >= static_cast<int>(m_itemViews.size())) return nullptr;
    return m_itemViews[static_cast<std::size_t>(index)];
}

void TabBar::reload() {
    for (auto& view : m_itemViews)
        view->removeFromSuperview();
    m_itemViews.clear();
    // Slot taps hold only a weak reference, so a tap after the bar is gone does nothing.
    auto weak = platform::weakFrom<TabBar>(this);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto view = platform::make<ItemView>(Rect{});
        int index = static_cast<int>(i);
        view->addTarget(
            [weak, index] {
                auto self = weak.lock();
                if (self && self->m_selectAction) self->m_selectAction(index);
            },
            ControlEventTouchUpInside);
        m_itemViews.push_back(view);
        addSubview(view);
        // Each item's change observer is bound to this bar's refresh, so editing an item later
        // repaints the slots.
        m_items[i]->setChangeObserver(platform::weakCall(this, &TabBar::refresh));
    }
    // A selection past the new end is dropped. A smaller index is kept, even if it now names a
    // different item.
    if (m_selected >= static_cast<int>(m_items.size())) m_selected = -1;
    refresh();
    setNeedsLayout();
}

void TabBar::refresh() {
    setBackgroundColor(m_barTint.value_or(kTabBarColor));
    m_background->setImage(m_backgroundImage);
    m_background->setHidden(!m_backgroundImage);
    Color tint = tintColor();
    // The tint is remembered so layoutSubviews can tell when the inherited tint has changed
    // without any setter being called.
    m_appliedTint = tint;
    for (std::size_t i = 0; i < m_itemViews.size(); ++i)
        m_itemViews[i]->show(*m_items[i], static_cast<int>(i) == m_selected, tint, m_unselectedTint);
}

void TabBar::layoutSubviews() {
    if (tintColor() != m_appliedTint) refresh();
    Rect b = bounds();
    // Each slot gets an equal share of the width; a bar 375 wide with three items gives slots 125
    // wide.
    double width = m_itemViews.empty() ? 0 : b.width / static_cast<double>(m_itemViews.size());
    for (std::size_t i = 0; i < m_itemViews.size(); ++i)
        m_itemViews[i]->setFrame({width * static_cast<double>(i), 0, width, b.height});
    // The hairline was added before the slots, so it is raised here to stay drawn above them.
    bringSubviewToFront(m_hairline);
}

} // namespace platform
