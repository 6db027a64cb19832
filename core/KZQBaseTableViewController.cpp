/*
 * Sets up a base table screen. On load it resets the items, builds the table once and attaches a
 * pull-to-refresh header whose action restarts the request queue. The flag given to the latest
 * startFirstRequest is stored and reused by that header, and the row count comes straight from the
 * item array's size.
 */
#include "core/KZQBaseTableViewController.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"

namespace vuvar {

void KZQBaseTableViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    // Reset on every load, so rows from an earlier use of this screen are not shown.
    m_itemsArray = platform::Json::array();
    initTableView();
    addHeadRefreshView();
}

void KZQBaseTableViewController::initTableView() {
    // A table already made, or given through setTableView, is kept, so a second call adds no
    // second table.
    if (m_tableView) return;
    auto root = view();
    m_tableView = platform::TableView::create(root->frame(), platform::TableViewStyle::plain);
    auto self = platform::sharedFrom<KZQBaseTableViewController>(this);
    // This screen is both delegate and data source, so it answers the section and row counts
    // below.
    m_tableView->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    m_tableView->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::none);
    m_tableView->setSectionHeaderHeight(0);
    m_tableView->setSectionFooterHeight(0);
    m_tableView->setBackgroundView(nullptr);
    // The frame is reset to the root's bounds at origin 0,0, since the root's own frame can be
    // offset within its superview.
    m_tableView->setFrame({0, 0, root->bounds().width, root->bounds().height});
    // A flexible top margin and height let the table follow the root view's height; the root view
    // gets the same mask.
    const unsigned mask = platform::AutoresizingFlexibleTopMargin | platform::AutoresizingFlexibleHeight;
    m_tableView->setAutoresizingMask(mask);
    root->setAutoresizingMask(mask);
    // An empty footer: no separator lines under the last row.
    m_tableView->setTableFooterView(platform::View::create());
    root->addSubview(m_tableView);
}

void KZQBaseTableViewController::addHeadRefreshView() {
    m_tableView->setRefreshHeader(platform::RefreshHeader::create(
        platform::weakCall(this, &KZQBaseTableViewController::startToLoadData)));
}

void KZQBaseTableViewController::addFootRefreshView() {
    m_tableView->setRefreshFooter(platform::RefreshFooter::create(
        platform::weakCall(this, &KZQBaseTableViewController::pushLoadMoreData)));
}

void KZQBaseTableViewController::startFirstRequest(bool showLoadingView) {
    m_showLoadingView = showLoadingView;
    KZQBaseViewController::startFirstRequest(showLoadingView);
}

void KZQBaseTableViewController::startToLoadData() {
    // Calls the base version directly, skipping this class's override, so the remembered flag is
    // reused as it stands.
    KZQBaseViewController::startFirstRequest(m_showLoadingView);
}

int KZQBaseTableViewController::tableView_numberOfRowsInSection(platform::TableView&, int) {
    // A single section, so the section argument is ignored and every item is one row.
    return int(m_itemsArray.size());
}

void KZQBaseTableViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) {
    // Deselected without animation so no highlight stays; a subclass that acts on taps overrides
    // this.
    tableView.deselectRowAtIndexPath(indexPath, false);
}

} // namespace vuvar
