#pragma once
// What the visit history and the authorisation list share: a paged list of visitor records, ten to
// a page, in a grouped table under the bar, one AuthorizationListCell per row made afresh from its
// stored row. The request carries only the paging fields. A subclass names its title and method
// and decides what a tap does (the base only deselects the row).
#include "core/KZQPageViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "visitor/AuthorizationListCell.h"
#include "visitor/VisitorListModel.h"

#include <memory>
#include <string>

namespace vuvar {

class VisitorRecordListController : public KZQPageViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "identifier_list";

    explicit VisitorRecordListController(platform::CreateKey key) : KZQPageViewController(key) {}

    // The base's, the bar title, loadTableView, netToGetListData.
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void loadTableView();
    void netToGetListData();
    void refreshData();

    const std::shared_ptr<platform::TableView>& listTableView() const { return m_listTableView; }
    // The stored row at that index as a model; none outside the list.
    std::optional<VisitorListModel> rowModel(int row) const;

    int tableView_numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                    const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return AuthorizationListCell::kHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 0.01; }
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.01; }
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

  protected:
    virtual std::string listTitle() const = 0;
    virtual std::string listUrl() const = 0;
    // After the row was deselected.
    virtual void didSelectRecord(const VisitorListModel&) {}

  private:
    std::shared_ptr<platform::TableView> m_listTableView;
};

} // namespace vuvar
