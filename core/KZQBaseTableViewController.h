#pragma once
// A base screen with a plain table filling the root view and a pull-to-refresh header that starts
// the screen's queue again with the flag of the last start. Rows come from itemsArray; the cells,
// their heights and the end of the header's refreshing are left to a subclass.
#include "core/KZQBaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

namespace vuvar {

class KZQBaseTableViewController : public KZQBaseViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
  public:
    using KZQBaseViewController::KZQBaseViewController;
    using KZQBaseViewController::startFirstRequest;

    // The base step, an empty itemsArray, the table and the refresh header.
    void viewDidLoad() override;
    // Makes the table when there is none: plain, no separators or section header and footer
    // heights, following the root view's height, this screen its source and delegate.
    void initTableView();
    void addHeadRefreshView();
    // The load-more footer, acting with pushLoadMoreData.
    void addFootRefreshView();
    // Remembers the flag of every start (the two-argument start, the next request and the reload
    // tap included), then starts the queue.
    void startFirstRequest(bool showLoadingView) override;
    // The header's action: the queue again, with the remembered flag.
    void startToLoadData();
    virtual void pushLoadMoreData() {}

    int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
    int tableView_numberOfRowsInSection(platform::TableView&, int section) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    void setTableView(std::shared_ptr<platform::TableView> tableView) { m_tableView = std::move(tableView); }
    platform::Json& itemsArray() { return m_itemsArray; }
    void setItemsArray(platform::Json items) { m_itemsArray = std::move(items); }
    bool showLoadingView() const { return m_showLoadingView; }
    void setShowLoadingView(bool show) { m_showLoadingView = show; }

  private:
    std::shared_ptr<platform::TableView> m_tableView;
    platform::Json m_itemsArray = platform::Json::array();
    bool m_showLoadingView = false;
};

} // namespace vuvar
