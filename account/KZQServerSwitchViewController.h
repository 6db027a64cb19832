#pragma once
// A hidden screen for testers, opened from the login screen: it shows the server host in use and
// lets the tester pick one of four fixed hosts or type one. The choice lasts across launches, and
// what belongs to the old server (the connect key, the stored app configuration) is dropped so the
// next request fetches a new key from the new host. Sign-in state is left alone.
#include "core/KZQPlainViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class KZQServerSwitchViewController : public KZQPlainViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 50;

    // The fixed hosts by row tag (1 production ... 4 development).
    enum HostTag : int { production = 1, staging = 2, testing = 3, development = 4 };
    static std::string hostForTag(int tag);

    // Puts a new switch on a new plain navigation stack, presented modally by the screen.
    static void showWithPresentController(const std::shared_ptr<platform::ViewController>& presenter);

    static std::shared_ptr<KZQServerSwitchViewController> create();
    KZQServerSwitchViewController(platform::CreateKey);

    void viewDidLoad() override;
    std::string className() const override { return "KZQServerSwitchViewController"; }

    // Closes the switch.
    void backItemAction();
    // "确定": applies the typed host; nothing when the field is empty.
    void onInputServerButtonClick();
    // Drops what belongs to the old server.
    void clearStatus();
    void loadNav();
    void loadTableView();

    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::vector<std::shared_ptr<platform::TableViewCell>>& cellArray() const { return m_cellArray; }
    const std::shared_ptr<platform::TextField>& selfServerField() const { return m_selfServerField; }
    const std::shared_ptr<platform::Button>& setSelfServerButton() const { return m_setSelfServerButton; }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableView_numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int section) override;
    double tableView_heightForFooterInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&,
                                                                     int section) override;
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView&,
                                                                     int section) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    std::shared_ptr<KZQServerSwitchViewController> self();
    std::shared_ptr<platform::TableViewCell> makeRow(const std::string& text, double width);

    std::shared_ptr<platform::TableView> m_dataTableView;
    std::vector<std::shared_ptr<platform::TableViewCell>> m_cellArray;
    std::shared_ptr<platform::TextField> m_selfServerField;
    std::shared_ptr<platform::Button> m_setSelfServerButton;
};

} // namespace vuvar
