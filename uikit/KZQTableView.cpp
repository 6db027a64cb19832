/*
 * Gives a platform table the app's fixed look from its constructor. Both create functions go
 * through that constructor with a zero frame, and loadMethod applies its settings once, so a
 * caller's later setters override them.
 */
#include "uikit/KZQTableView.h"

#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

std::shared_ptr<KZQTableView> KZQTableView::create() {
    return platform::make<KZQTableView>(platform::TableViewStyle::grouped);
}

std::shared_ptr<KZQTableView> KZQTableView::create(const platform::Rect& /*frame*/,
                                                   platform::TableViewStyle style) {
    return platform::make<KZQTableView>(style);
}

KZQTableView::KZQTableView(platform::CreateKey key, platform::TableViewStyle style)
    : TableView(key, {}, style) {
    loadMethod();
}

void KZQTableView::loadMethod() {
    setBackgroundColor(platform::Color::clear());
    setSectionHeaderHeight(5);
    setSectionFooterHeight(0.01);
    setRowHeight(49);
    setSeparatorColor(UIColorCommon::colorForLineColor());
    setSeparatorInset({});
    setKeyboardDismissMode(platform::ScrollViewKeyboardDismissMode::onDrag);
    // Systems from 8 on estimate heights before they measure them (our table has no estimated
    // section headers nor layout margins to set).
    if (UIDeviceCommon::instanceSingleton().IOSVersion() >= 8) {
        // The estimate equals the 49-point row height set above. It and the resizing mask below
        // are applied only when the reported version is 8 or more.
        setEstimatedRowHeight(49);
        setAutoresizingMask(platform::AutoresizingFlexibleTopMargin | platform::AutoresizingFlexibleHeight |
                            platform::AutoresizingFlexibleBottomMargin);
    }
}

} // namespace vuvar
