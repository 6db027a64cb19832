#pragma once
// "直播室": the current community's live-room news, each with its publisher, the time since, the
// whole text and its pictures; rows grow with their text. The publish button opens the news form.
#include "publish/LiveTelecastModel.h"
#include "publish/PublishListViewController.h"

#include <memory>

namespace vuvar {

class LiveTelecastViewController : public PublishListViewController {
  public:
    static std::shared_ptr<LiveTelecastViewController> create();
    explicit LiveTelecastViewController(platform::CreateKey key);

    LiveTelecastModel modelAt(int section) const;
    const std::shared_ptr<platform::TableView>& listTableView() const { return dataTableView(); }

    double tableView_heightForRowAtIndexPath(platform::TableView&,
                                             const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                    const platform::IndexPath& indexPath) override;

  protected:
    void registerCells(platform::TableView& tableView) override;
};

} // namespace vuvar
