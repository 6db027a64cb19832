/*
 * Runs the live-room list on the shared publish-list base. The constructor sets the title, the
 * live-room query address, the news form, 5-point headers, near-zero footers and a clear
 * background. Each news is one section, and modelAt parses its JSON afresh on each call, for the
 * row height as well as for the cell.
 */
#include "publish/LiveTelecastViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "publish/LiveTelecastAddViewController.h"
#include "publish/LiveTelecastListCell.h"

namespace vuvar {

std::shared_ptr<LiveTelecastViewController> LiveTelecastViewController::create() {
    return platform::make<LiveTelecastViewController>();
}

LiveTelecastViewController::LiveTelecastViewController(platform::CreateKey key)
    : PublishListViewController(key, {.barTitle = "直播室",
                                      .requestUrl = KZQAPIUrl::urlForPropertyLiveroomNewsServiceQuery(),
                                      .form = [] { return LiveTelecastAddViewController::create(); },
                                      .headerHeight = 5,
                                      .footerHeight = 0.01,
                                      .background = platform::Color::clear()}) {}

LiveTelecastModel LiveTelecastViewController::modelAt(int section) const {
    return platform::fromJson<LiveTelecastModel>(rowAt(section));
}

void LiveTelecastViewController::registerCells(platform::TableView& tableView) {
    // This is the only row type of the list.
    registerCell<LiveTelecastListCell>(tableView);
}

double LiveTelecastViewController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                     const platform::IndexPath& indexPath) {
    // The height is computed from the news itself before any cell exists, by the same rules the
    // cell's layoutSubviews uses.
    return LiveTelecastListCell::getCellHeight(modelAt(indexPath.section));
}

std::shared_ptr<platform::TableViewCell>
LiveTelecastViewController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                            const platform::IndexPath& indexPath) {
    auto cell = dequeueCell<LiveTelecastListCell>(tableView, indexPath);
    // The screen is handed over so that a tapped picture can push the browser from it; the cell
    // keeps it only weakly.
    cell->setSuperVC(platform::sharedFrom<KZQBaseViewController>(this));
    cell->setDataModel(modelAt(indexPath.section));
    return cell;
}

} // namespace vuvar
