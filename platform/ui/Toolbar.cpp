/*
 * Builds and lays out the toolbar's row of items. setItems stores the items, and reload turns each
 * into a subview: the item's custom view, or a button made by makeBarItemButton, or nothing for a
 * space. reload pairs every item with its view in m_views. Each item gets a change observer that
 * runs reload again. applyColors paints the bar for its style and tints the buttons made here; it
 * runs after each reload so new buttons get the colours. layoutSubviews measures fixed widths
 * first, then shares the room left over equally among flexible spaces.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/BarItemButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"

#include <algorithm>

namespace platform {

namespace {

// Margins and spacing are in points. The minimum button width keeps a button with a short title at
// least 44 wide.
constexpr double kToolbarEdgeMargin = 12;
constexpr double kToolbarItemSpacing = 8;
constexpr double kToolbarMinButtonWidth = 44;
const Font kToolbarItemFont = Font::system(17);

} // namespace

std::shared_ptr<Toolbar> Toolbar::create(const Rect& frame) {
    return make<Toolbar>(frame);
}

// An empty frame puts the bar at the bottom of the main screen, full width and kHeight high. On a
// 320x480 screen that is {0, 436, 320, 44}.
Toolbar::Toolbar(CreateKey key, const Rect& frame)
    : View(key, frame.isEmpty() ? Rect{0, Screen::main().bounds().height - kHeight,
                                       Screen::main().bounds().width, kHeight}
                                : frame) {
    // This is the thin line along the top edge. Its flexible width follows the bar as the bar
    // resizes. layoutSubviews brings it to the front on each pass, so item views added later never
    // cover it.
    m_hairline = View::create({0, 0, bounds().width, 0.5});
    m_hairline->setBackgroundColor(Color::fromHex(0xB2B2B2));
    m_hairline->setAutoresizingMask(AutoresizingFlexibleWidth);
    addSubview(m_hairline);
    applyColors();
}

void Toolbar::setItems(Items items, bool) {
    // The old items' observers are cleared first, so an item that is no longer shown cannot make
    // this toolbar reload.
    for (auto& item : m_items)
        if (item) item->setChangeObserver({});
    m_items = std::move(items);
    reload();
}

void Toolbar::setBarStyle(BarStyle style) {
    m_barStyle = style;
    applyColors();
}

// Items are matched by identity, not by equal contents. The cast gives nullptr when the paired
// view is not a Button.
std::shared_ptr<Button> Toolbar::buttonForItem(const BarButtonItem& item) const {
    for (auto& [entry, view] : m_views)
        if (entry.get() == &item) return std::dynamic_pointer_cast<Button>(view);
    return nullptr;
}

void Toolbar::reload() {
    // Only views still inside this bar are removed. A custom view that has since moved to another
    // superview is left where it is.
    for (auto& [item, view] : m_views)
        if (view && view->superviewPtr() == this) view->removeFromSuperview();
    m_views.clear();
    // The observer is stored in each item, so it captures the toolbar weakly and does not keep it
    // alive. Once the toolbar is gone, the observer does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    auto observer = [weak] {
        if (auto self = std::static_pointer_cast<Toolbar>(weak.lock())) self->reload();
    };
    for (auto& item : m_items) {
        if (!item) continue;
        item->setChangeObserver(observer);
        std::shared_ptr<View> view;
        if (item->customView())
            view = item->customView();
        else if (!item->isSpace())
            view = makeBarItemButton(item, kToolbarItemFont);
        if (view) addSubview(view);
        // Spaces are recorded too, with a null view, so m_views keeps the items' order and
        // layoutSubviews can index widths alongside it.
        m_views.emplace_back(item, view);
    }
    applyColors();
    setNeedsLayout();
}

void Toolbar::applyColors() {
    // Any style but the default counts as dark: a black background, at 0.8 alpha for
    // blackTranslucent, with white titles unless an item sets its own tint.
    bool dark = m_barStyle != BarStyle::defaultStyle;
    setBackgroundColor(dark ? Color::black().withAlpha(m_barStyle == BarStyle::blackTranslucent ? 0.8 : 1)
                            : Color::fromHex(0xF7F7F7));
    Color tint = dark ? Color::white() : tintColor();
    for (auto& [item, view] : m_views)
        if (auto button = std::dynamic_pointer_cast<Button>(view); button && !item->customView()) {
            Color color = item->tintColor().value_or(tint);
            button->setTitleColor(color);
            button->setTitleColor(color.withAlpha(0.35), ControlStateDisabled);
        }
}

void Toolbar::layoutSubviews() {
    Rect b = bounds();
    // Widths first: buttons take what their content needs, fixed spaces their width.
    std::vector<double> widths;
    // shown counts only items that have a view; spacing is placed between those alone.
    double used = 0;
    int flexible = 0;
    int shown = 0;
    for (auto& [item, view] : m_views) {
        double w = 0;
        if (item->isFlexibleSpace())
            ++flexible;
        else if (item->isFixedSpace())
            w = item->width();
        else if (view) {
            w = item->customView()
                    ? view->bounds().width
                    : std::max(view->sizeThatFits({0, b.height}).width, kToolbarMinButtonWidth);
            ++shown;
        }
        widths.push_back(w);
        used += w;
    }
    // Example: a 320-wide bar holds [flexible, Done], and Done measures 50. Then used is 50,
    // spacing is 0 and room is 320 - 24 - 50 = 246. Done sits at x = 258 and ends at 308, 12 from
    // the right edge. Room never drops below 0, so in an overfull bar flexible spaces get nothing.
    double spacing = kToolbarItemSpacing * std::max(0, shown - 1);
    double room = std::max(0.0, b.width - 2 * kToolbarEdgeMargin - used - spacing);
    double flexibleWidth = flexible > 0 ? room / flexible : 0;
    double x = kToolbarEdgeMargin;
    bool first = true;
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        auto& [item, view] = m_views[i];
        if (item->isFlexibleSpace()) {
            x += flexibleWidth;
            continue;
        }
        if (item->isFixedSpace() || !view) {
            x += widths[i];
            continue;
        }
        // Spacing goes only between views. A fixed space adds just its own width, with no spacing
        // around it.
        if (!first) x += kToolbarItemSpacing;
        first = false;
        // Buttons fill the bar's height. A custom view keeps its own height, capped at the bar's,
        // and is centred vertically.
        double h = item->customView() ? std::min(view->bounds().height, b.height) : b.height;
        view->setFrame({x, (b.height - h) / 2, widths[i], h});
        x += widths[i];
    }
    // Item views are added after the hairline, so this puts the hairline back on top.
    bringSubviewToFront(m_hairline);
}

} // namespace platform
