#pragma once
// "公告问询": the public enquiries residents have put to the property management, one card per
// enquiry in the server's order (all in one page of 999). A card opens the enquiry's detail; a
// swipe to the left shows a wastebasket that does nothing.
#include "core/KZQPageViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "requests/CommunityEnquireListItemModel.h"

#include <memory>
#include <vector>

namespace vuvar {

class CommonalityEnquiryListController : public KZQPageViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate {
  public:
    static constexpr const char* kTitle = "公告问询";
    static constexpr std::int64_t kPageSize = 999;
    static constexpr double kUtilityButtonWidth = 95;

    static std::shared_ptr<CommonalityEnquiryListController> create();
    explicit CommonalityEnquiryListController(platform::CreateKey);

    void viewDidLoad() override;
    void loadTableView();
    // The utility buttons of a card: one wastebasket on a clear ground.
    std::vector<std::shared_ptr<platform::Button>> rightButtons();

    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableView_numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 10; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::vector<std::shared_ptr<CommunityEnquireListItemModel>>& dataArr() const { return m_dataArr; }

  private:
    std::shared_ptr<platform::TableView> m_dataTableView;
    // Shared with the detail screens opened from them.
    std::vector<std::shared_ptr<CommunityEnquireListItemModel>> m_dataArr;
};

} // namespace vuvar
