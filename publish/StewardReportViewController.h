#pragma once
// "管家报告": the current community's steward reports. A row opens the report's web page; the
// publish button opens the report form.
#include "publish/PublishListViewController.h"
#include "publish/StewardReportListItemModel.h"

#include <memory>

namespace vuvar {

class StewardReportViewController : public PublishListViewController {
  public:
    static std::shared_ptr<StewardReportViewController> create();
    explicit StewardReportViewController(platform::CreateKey key);

    StewardReportListItemModel modelAt(int section) const;

    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                    const platform::IndexPath& indexPath) override;

  protected:
    void registerCells(platform::TableView& tableView) override;
    void didSelectRow(int section) override;
};

} // namespace vuvar
