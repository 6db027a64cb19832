/*
 * Fits the notice list into the shared publish list. The base gets the bar title, the list address
 * and a maker for the notice form. This class supplies the cell type, its fixed height, and what a
 * row shows and opens. Each notice is its own table section and is read back by that index from
 * the raw reply row.
 */
#include "publish/CommunityNoticeViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "publish/CommunityNoticeAddViewController.h"
#include "publish/CommunityNoticeListCell.h"

namespace vuvar {

std::shared_ptr<CommunityNoticeViewController> CommunityNoticeViewController::create() {
    return platform::make<CommunityNoticeViewController>();
}

CommunityNoticeViewController::CommunityNoticeViewController(platform::CreateKey key)
    : PublishListViewController(key, {.barTitle = "管理公示",
                                      .requestUrl = KZQAPIUrl::urlForCommunityNoticeList(),
                                      .form = [] { return CommunityNoticeAddViewController::create(); }}) {}

// Parses the raw row anew on each call, so the cell and the selection each get their own copy.
CommunityNoticeListItemModel CommunityNoticeViewController::modelAt(int section) const {
    return platform::fromJson<CommunityNoticeListItemModel>(rowAt(section));
}

void CommunityNoticeViewController::registerCells(platform::TableView& tableView) {
    registerCell<CommunityNoticeListCell>(tableView);
}

double CommunityNoticeViewController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                        const platform::IndexPath&) {
    return CommunityNoticeListCell::kHeight;
}

std::shared_ptr<platform::TableViewCell>
CommunityNoticeViewController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                               const platform::IndexPath& indexPath) {
    auto cell = dequeueCell<CommunityNoticeListCell>(tableView, indexPath);
    // The section, not the row, picks the notice, because each notice fills one section.
    cell->setModel(modelAt(indexPath.section));
    return cell;
}

void CommunityNoticeViewController::didSelectRow(int section) {
    // Selection parses the row again only to reach its page address.
    openPage(modelAt(section).detailUrl);
}

} // namespace vuvar
