#pragma once
// The choice between the two ways of recovering a password: by phone (opens the reset form) and
// by mail (not offered yet: its row does nothing). Nothing in the app opens this screen yet.
#include "account/FindPasswordListCell.h"
#include "core/KZQViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

namespace vuvar {

class FindPasswordListViewController : public KZQViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "identifier_findPassword";

    static std::shared_ptr<FindPasswordListViewController> create();
    FindPasswordListViewController(platform::CreateKey);

    void viewDidLoad() override;

    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }

    int tableView_numberOfRowsInSection(platform::TableView&, int) override { return 2; }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return FindPasswordListCell::kRowHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 16; }
    // The phone row opens the reset form.
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    std::shared_ptr<platform::TableView> m_tableView;
};

} // namespace vuvar
