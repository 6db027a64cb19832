#pragma once
// "家园视窗": the current community's photo posts as cards of three pictures. A tapped picture
// opens all of the post's pictures in the photo browser at that picture; rows open nothing. The
// publish button opens the photo form.
#include "publish/CommunityWindowListItemModel.h"
#include "publish/PublishListViewController.h"
#include "publish/WindowImageViewButton.h"

#include <memory>

namespace vuvar {

class CommunityWindowViewController : public PublishListViewController {
  public:
    static std::shared_ptr<CommunityWindowViewController> create();
    explicit CommunityWindowViewController(platform::CreateKey key);

    CommunityWindowListItemModel modelAt(int section) const;
    // Opens the tapped button's post's pictures at the button's place.
    void onImageButtonClick(WindowImageViewButton& button);

    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                    const platform::IndexPath& indexPath) override;

  protected:
    void registerCells(platform::TableView& tableView) override;
};

} // namespace vuvar
