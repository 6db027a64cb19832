#pragma once
// "查看报名": the people who signed up for one recruitment, ten to a page, with name, phone number
// and the first attachment's picture. Read-only: a tap opens nothing.
#include "core/KZQPageViewController.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

namespace vuvar {

class RecruitVoteListViewController : public KZQPageViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
  public:
    static constexpr const char* kTitle = "查看报名";
    static constexpr double kRowHeight = 50;

    // The recruitment as the function's parameters gave it (text or number), sent unchanged.
    static std::shared_ptr<RecruitVoteListViewController> create(platform::Json recruitID);
    RecruitVoteListViewController(platform::CreateKey, platform::Json recruitID);

    void viewDidLoad() override;
    void loadTableView();

    int tableView_numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 10; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    const platform::Json& recruiteId() const { return m_recruiteId; }
    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }

  private:
    platform::Json m_recruiteId;
    std::shared_ptr<platform::TableView> m_dataTableView;
};

} // namespace vuvar
