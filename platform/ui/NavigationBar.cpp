/*
 * Builds and lays out a bar for the last item of a stack of navigation items. It shows a centred
 * title label or the item's own title view, the item's left buttons or else a back button titled
 * from the item below, and the item's right buttons. Each bar starts from the shared appearance
 * defaults. setItems makes reload the change observer of the top two items, and reload discards
 * and rebuilds every item view, then lays them out at once. applyColors records the tint it used,
 * so that layoutSubviews can recolour the buttons when the tint has changed before it packs the
 * side views and fits the title between them.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BarItemButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageTint.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace platform {

namespace {

// Distances in points: the gap at each end of the bar, the gap between neighbouring views, and the
// least width of the bar's own buttons (custom views are never widened).
constexpr double kEdgeMargin = 8;
constexpr double kItemSpacing = 6;
constexpr double kMinButtonWidth = 44;
const Color kDefaultBarColor = Color::fromHex(0xF7F7F7);
const Color kHairlineColor = Color::fromHex(0xB2B2B2);
const Font kTitleFont = Font::boldSystem(17);
const Font kItemFont = Font::system(17);

} // namespace

// A function-local static, so all bars share one Appearance. The constructor copies the bar
// colour, background image, title attributes and tint from it, while button fonts, colours and the
// back button's look are read from it anew on every reload or recolour.
NavigationBar::Appearance& NavigationBar::appearance() {
    static Appearance defaults;
    return defaults;
}

std::shared_ptr<NavigationBar> NavigationBar::create(const Rect& frame) {
    return platform::make<NavigationBar>(frame);
}

// An empty frame becomes the standard place: the full screen width and kHeight high, just under
// the status bar.
NavigationBar::NavigationBar(CreateKey key, const Rect& frame)
    : View(key, frame.isEmpty() ? Rect{0, Screen::kStatusBarHeight, Screen::main().bounds().width, kHeight}
                                : frame) {
    const auto& defaults = appearance();
    m_barTint = defaults.barTintColor;
    m_backgroundImage = defaults.backgroundImage;
    m_titleAttributes = defaults.titleTextAttributes;
    // The tint is set only when the defaults carry one; otherwise the view keeps whatever
    // tintColor() already gives.
    if (defaults.tintColor) setTintColor(defaults.tintColor);

    m_background = ImageView::create(bounds());
    m_background->setAutoresizingMask(AutoresizingFlexibleSize);
    addSubview(m_background);
    // A half-point line on the bottom edge that keeps to the bottom and stretches with the width.
    m_hairline = View::create({0, bounds().height - 0.5, bounds().width, 0.5});
    m_hairline->setBackgroundColor(kHairlineColor);
    m_hairline->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    addSubview(m_hairline);
    m_titleLabel = Label::create();
    m_titleLabel->setTextAlignment(TextAlignment::center);
    addSubview(m_titleLabel);
    // Must follow the creation of m_background and m_titleLabel, which it uses.
    applyColors();
}

NavigationBar::~NavigationBar() = default;

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    m_items = std::move(items);
    // Only the last two items get this observer, and null items are skipped: with 5 items the loop
    // below starts at 3, and with 1 item at 0.
    auto observer = platform::weakCall(this, &NavigationBar::reload);
    // The top item and the one below it (its back item titles the back button).
    for (std::size_t i = m_items.size() >= 2 ? m_items.size() - 2 : 0; i < m_items.size(); ++i)
        if (m_items[i]) m_items[i]->setChangeObserver(observer);
    reload();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return m_items.empty() ? nullptr : m_items.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2];
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    m_barTint = color;
    applyColors();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image) {
    m_backgroundImage = std::move(image);
    applyColors();
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes) {
    m_titleAttributes = attributes;
    applyColors();
    setNeedsLayout();
}

std::shared_ptr<View> NavigationBar::titleView() const {
    return m_customTitleView ? m_customTitleView : std::static_pointer_cast<View>(m_titleLabel);
}

// An item with a custom view is shown as is and not recorded. Any other item gets a new button,
// recorded with a weak link to its item so applyColors can style it and layoutSubviews can size
// it.
std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    if (item->customView()) return item->customView();
    auto button = makeBarItemButton(item, appearance().barButtonTitleAttributes.font.value_or(kItemFont));
    m_itemButtons.emplace_back(button, item);
    return button;
}

void NavigationBar::reload() {
    // Only views still in this bar are taken out; a view already placed elsewhere is left there.
    // All lists are then emptied so the rebuild starts clean.
    for (auto& view : m_leftViews)
        if (view->superviewPtr() == this) view->removeFromSuperview();
    for (auto& view : m_rightViews)
        if (view->superviewPtr() == this) view->removeFromSuperview();
    if (m_customTitleView && m_customTitleView->superviewPtr() == this)
        m_customTitleView->removeFromSuperview();
    m_leftViews.clear();
    m_rightViews.clear();
    m_leftGaps.clear();
    m_rightGaps.clear();
    m_itemButtons.clear();
    m_customTitleView = nullptr;
    m_backButton = nullptr;

    auto top = topItem();
    // With no top item the bar shows an empty title and no buttons.
    m_titleLabel->setText(top ? top->title() : "");
    if (!top) {
        setNeedsLayout();
        return;
    }
    // Captured weakly, so the back button's action holds no strong reference to the bar.
    auto weak = platform::weakFrom<NavigationBar>(this);
    auto observer = platform::weakCall(this, &NavigationBar::reload);

    // Views for the items of one side; a fixed space widens (or narrows) the gap before the next.
    auto addItems = [&](const NavigationItem::Items& items, std::vector<std::shared_ptr<View>>& views,
                        std::vector<double>& gaps) {
        // Spaces make no view, and fixed widths add up: fixed 10, fixed -4, then a button gives
        // that button a gap of 6. A flexible space adds nothing.
        double gap = 0;
        for (auto& item : items) {
            if (!item) continue;
            item->setChangeObserver(observer);
            if (item->isSpace()) {
                if (item->isFixedSpace()) gap += item->width();
                continue;
            }
            views.push_back(viewForItem(item));
            gaps.push_back(gap);
            gap = 0;
        }
    };
    // Left items replace the back button, which needs an item below and a top item that does not
    // hide it.
    if (!top->leftBarButtonItems().empty()) {
        addItems(top->leftBarButtonItems(), m_leftViews, m_leftGaps);
    } else if (auto below = backItem(); below && !top->hidesBackButton()) {
        auto back = below->backBarButtonItem();
        // A missing back item, or one with an empty title, falls back to kDefaultBackTitle.
        std::string title = back && !back->title().empty() ? back->title() : kDefaultBackTitle;
        const auto& defaults = appearance();
        m_backButton = Button::create(ButtonType::system);
        if (!defaults.backButtonTitleHidden) m_backButton->setTitle(title);
        m_backButton->titleLabel()->setFont(defaults.barButtonTitleAttributes.font.value_or(kItemFont));
        m_backButton->setContentEdgeInsets({0, 4, 0, 4});
        if (defaults.backButtonBackgroundImage) {
            m_backButton->setBackgroundImage(defaults.backButtonBackgroundImage);
            // Never narrower than the picture's kept left part.
            Size pic = defaults.backButtonBackgroundImage->size();
            // With a picture 12×24 and a left cap of 20, the button starts 20 wide and 30 high.
            double minWidth = std::max(pic.width, defaults.backButtonBackgroundLeftCap);
            m_backButton->setFrame({0, 0, minWidth, std::max(pic.height, 30.0)});
        }
        m_backButton->addTarget(
            [weak] {
                auto self = weak.lock();
                if (self && self->m_backAction) self->m_backAction();
            },
            ControlEventTouchUpInside);
        m_leftViews.push_back(m_backButton);
        m_leftGaps.push_back(0);
    }
    // Right items are added whether or not a back button shows.
    addItems(top->rightBarButtonItems(), m_rightViews, m_rightGaps);
    for (auto& view : m_leftViews)
        addSubview(view);
    for (auto& view : m_rightViews)
        addSubview(view);
    if (top->titleView()) {
        m_customTitleView = top->titleView();
        addSubview(m_customTitleView);
    }
    // The title label stays in the bar but is hidden while a custom title view is shown.
    m_titleLabel->setHidden(m_customTitleView != nullptr);
    applyColors();
    setNeedsLayout();
    // Laid out at once, so the frames are in place as soon as setItems returns.
    layoutIfNeeded();
}

void NavigationBar::applyColors() {
    setBackgroundColor(m_barTint.value_or(kDefaultBarColor));
    m_background->setImage(m_backgroundImage);
    m_background->setHidden(!m_backgroundImage);
    m_titleLabel->setFont(m_titleAttributes.font.value_or(kTitleFont));
    m_titleLabel->setTextColor(m_titleAttributes.color.value_or(Color::black()));
    Color tint = tintColor();
    // Lets layoutSubviews tell whether the tint has changed since the buttons were coloured.
    m_appliedTint = tint;
    auto style = [&](Button& button, const std::shared_ptr<BarButtonItem>& item) {
        // Precedence from lowest to highest: the bar's tint, the appearance's button colour, the
        // item's tint, and the item's title colour. A disabled title uses the same colour at 35%
        // alpha.
        Color color = appearance().barButtonTitleAttributes.color.value_or(tint);
        if (item && item->tintColor()) color = *item->tintColor();
        if (item && item->titleTextAttributes().color) color = *item->titleTextAttributes().color;
        button.setTitleColor(color);
        button.setTitleColor(color.withAlpha(0.35), ControlStateDisabled);
        // Images are tinted with the chosen colour unless the item asks to keep the original.
        if (item && item->image())
            button.setImage(item->imageAlwaysOriginal() ? item->image() : tintedImage(item->image(), color));
    };
    // The back button has no item, so only the bar tint or the appearance colour applies to it.
    if (m_backButton) style(*m_backButton, nullptr);
    for (auto& [button, item] : m_itemButtons)
        style(*button, item.lock());
}

Size NavigationBar::sizeThatFits(Size size) const {
    // A width of 0 or less means the bar's current width; the height is always kHeight.
    return {size.width > 0 ? size.width : bounds().width, kHeight};
}

void NavigationBar::layoutSubviews() {
    // The tint may have been set on the bar (or inherited) since the buttons were coloured.
    if (tintColor() != m_appliedTint) applyColors();
    Rect b = bounds();
    auto isOwnButton = [&](const std::shared_ptr<View>& view) {
        return view == m_backButton || std::any_of(m_itemButtons.begin(), m_itemButtons.end(),
                                                   [&](const auto& entry) { return entry.first == view; });
    };
    auto place = [&](const std::shared_ptr<View>& view, double x, bool fromRight) {
        // The bar's own buttons take the width their content needs; custom views keep their size.
        Size s = view->bounds().size();
        if (isOwnButton(view))
            s = {std::max(view->sizeThatFits({0, kHeight}).width, kMinButtonWidth), kHeight};
        s.height = std::min(s.height, b.height);
        double left = fromRight ? x - s.width : x;
        view->setFrame({left, (b.height - s.height) / 2, s.width, s.height});
        // Returns the edge for the next view, one kItemSpacing beyond this one.
        return fromRight ? left - kItemSpacing : left + s.width + kItemSpacing;
    };
    double leftEdge = kEdgeMargin;
    for (std::size_t i = 0; i < m_leftViews.size(); ++i)
        leftEdge = place(m_leftViews[i], std::max(0.0, leftEdge + m_leftGaps[i]), false);
    double rightEdge = b.width - kEdgeMargin;
    for (std::size_t i = 0; i < m_rightViews.size(); ++i)
        rightEdge = place(m_rightViews[i], std::min(b.width, rightEdge - m_rightGaps[i]), true);

    // The title is centred on the bar unless the buttons leave it no room there.
    double available = std::max(0.0, rightEdge - leftEdge);
    auto title = titleView();
    Size s = title == m_titleLabel ? m_titleLabel->sizeThatFits({0, kHeight}) : title->bounds().size();
    s.width = std::min(s.width, available);
    s.height = std::min(title == m_titleLabel ? kHeight : s.height, b.height);
    // Example: a 320-wide bar, a 100-wide title, leftEdge 120 and rightEdge 312. The centred x of
    // 110 is clamped up to 120, since the upper bound is max(120, 212).
    double x = (b.width - s.width) / 2;
    x = std::clamp(x, leftEdge, std::max(leftEdge, rightEdge - s.width));
    title->setFrame({x, (b.height - s.height) / 2, s.width, s.height});
    // Runs on each layout so the views that reload adds do not cover the hairline.
    bringSubviewToFront(m_hairline);
}

} // namespace platform
