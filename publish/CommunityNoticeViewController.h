#pragma once
// "管理公示": the current community's management notices. A row opens the notice's web page; the
// publish button opens the notice form.
#include "publish/CommunityNoticeListItemModel.h"
#include "publish/PublishListViewController.h"

#include <memory>

namespace vuvar {

class CommunityNoticeViewController : public PublishListViewController {
  public:
    static std::shared_ptr<CommunityNoticeViewController> create();
    explicit CommunityNoticeViewController(platform::CreateKey key);

    CommunityNoticeListItemModel modelAt(int section) const;

    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                    const platform::IndexPath& indexPath) override;

  protected:
    void registerCells(platform::TableView& tableView) override;
    void didSelectRow(int section) override;
};

} // namespace vuvar
