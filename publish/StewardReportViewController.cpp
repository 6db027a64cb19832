/*
 * Configures the shared publish list with the "管家报告" title, the steward report list url and the
 * report form. Only the rows are supplied here. Each section is one report, decoded from that
 * section's JSON into a list item every time it is needed. Each row is a fixed 90 points high.
 */
#include "publish/StewardReportViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "publish/StewardReportAddViewController.h"
#include "publish/StewardReportListCell.h"

namespace vuvar {

std::shared_ptr<StewardReportViewController> StewardReportViewController::create() {
    return platform::make<StewardReportViewController>();
}

StewardReportViewController::StewardReportViewController(platform::CreateKey key)
    : PublishListViewController(key, {.barTitle = "管家报告",
                                      .requestUrl = KZQAPIUrl::urlForStewardReportList(),
                                      .form = [] { return StewardReportAddViewController::create(); }}) {}

StewardReportListItemModel StewardReportViewController::modelAt(int section) const {
    // Decodes afresh on every call, so the models are not cached and always match the list's
    // current JSON.
    return platform::fromJson<StewardReportListItemModel>(rowAt(section));
}

void StewardReportViewController::registerCells(platform::TableView& tableView) {
    registerCell<StewardReportListCell>(tableView);
}

double StewardReportViewController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                      const platform::IndexPath&) {
    return StewardReportListCell::kHeight;
}

std::shared_ptr<platform::TableViewCell>
StewardReportViewController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                             const platform::IndexPath& indexPath) {
    auto cell = dequeueCell<StewardReportListCell>(tableView, indexPath);
    // setModel resets every label and the audit flag, so a reused cell shows nothing of its
    // previous report.
    cell->setModel(modelAt(indexPath.section));
    return cell;
}

void StewardReportViewController::didSelectRow(int section) {
    // Only the report's detailUrl is passed on; a row has no detail screen of its own here.
    openPage(modelAt(section).detailUrl);
}

} // namespace vuvar
