/*
 * Builds the paged list screen's table and feeds it from the base page controller's stored rows.
 * viewDidLoad sets the title, makes the table and starts the first-page request. The table then
 * asks this controller, as its data source and delegate, for a row count and for cells. Each cell
 * and each tap turns the stored JSON row into a VisitorListModel through rowModel, so an index
 * past the end gets no model and no tap action.
 */
#include "visitor/VisitorRecordListController.h"

#include "core/KZQPlainNavigationBar.h"
#include "platform/foundation/Lifetime.h"

#include <algorithm>

namespace vuvar {

void VisitorRecordListController::viewDidLoad() {
    KZQPageViewController::viewDidLoad();
    setNaviBarTitle(listTitle());
    loadTableView();
    netToGetListData();
}

void VisitorRecordListController::loadTableView() {
    m_listTableView = platform::TableView::create({}, platform::TableViewStyle::grouped);
    m_listTableView->setBackgroundColor(platform::Color::clear());
    // The table gets only weak references to this controller, so it does not keep its own owner
    // alive.
    auto self = platform::sharedFrom<VisitorRecordListController>(this);
    m_listTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_listTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    m_listTableView->registerCellFactory(kCellIdentifier, [](const std::string& identifier) {
        return AuthorizationListCell::create(identifier);
    });
    view()->addSubview(m_listTableView);
    // Called directly so the table has its frame at once, without waiting for the first layout
    // pass.
    viewDidLayoutSubviews();
}

void VisitorRecordListController::viewDidLayoutSubviews() {
    KZQPageViewController::viewDidLayoutSubviews();
    if (!m_listTableView) return;
    // Pinned to the left, right and bottom edges, 64 points below the top.
    const auto bounds = view()->bounds();
    const double top = KZQPlainNavigationBar::barSize().height;
    // std::max keeps the height at zero when the view is shorter than the bar: a 40-point view
    // under a 64-point bar gives 0, not -24.
    m_listTableView->setFrame({0, top, bounds.width, std::max(0.0, bounds.height - top)});
}

void VisitorRecordListController::netToGetListData() {
    setRequestUrl(listUrl());
    setPageTableView(m_listTableView);
    setShowEmptView(true);
    // The completion block is empty because the table's methods read whatever listArray holds when
    // the table reloads.
    requestDataForFirstPageWithCompletionBlock({});
}

void VisitorRecordListController::refreshData() {
    if (m_listTableView) m_listTableView->reloadData();
}

std::optional<VisitorListModel> VisitorRecordListController::rowModel(int row) const {
    const auto& rows = listArray();
    // The negative test comes before the cast, so row -1 is rejected and never becomes a huge
    // size_t that slips past the size check.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return std::nullopt;
    const auto& item = rows[static_cast<std::size_t>(row)];
    // A row that is not an object fills nothing: its cell shows empty texts.
    return item.is_object() ? platform::fromJson<VisitorListModel>(item) : VisitorListModel{};
}

int VisitorRecordListController::tableView_numberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(listArray().size());
}

std::shared_ptr<platform::TableViewCell>
VisitorRecordListController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                             const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AuthorizationListCell>(
        tableView.dequeueReusableCellWithIdentifier_forIndexPath(kCellIdentifier, indexPath));
    // If dequeueing gives nothing, or a cell of another type, a fresh cell is made under the same
    // identifier.
    if (!cell) cell = AuthorizationListCell::create(kCellIdentifier);
    cell->setDataModel(rowModel(indexPath.row));
    return cell;
}

void VisitorRecordListController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                    const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Deselect first, then act only when the row still maps to a stored record; an index past the
    // end is ignored.
    if (auto model = rowModel(indexPath.row)) didSelectRecord(*model);
}

} // namespace vuvar
