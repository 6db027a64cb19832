#pragma once
// "扫描结果": the visitor authorisation behind a scanned pass (who authorised it, the address, the
// visitor's name and car plate, the kind of validity and the visit date) and the button "登记激活"
// that registers the visit. Opened by the page-code router (page code 7, "key1" the
// authorisation's id); after a registration the visit history takes its place.
#include "core/KZQPlainViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "uikit/LabelTextFieldCell.h"
#include "visitor/VistorStewardModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vuvar {

class VisitServeHandleViewController : public KZQPlainViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "LabelTextFieldCell";
    static constexpr const char* kCommandCellIdentifier = "commandCell";
    static constexpr const char* kRegisteredText = "成功激活!";
    static constexpr std::int64_t kRegisterFailedCode = 1;
    static constexpr double kRowHeight = 50;
    static constexpr double kCommandRowHeight = 80;

    // initWithID:
    static std::shared_ptr<VisitServeHandleViewController> create(std::int64_t ID);
    VisitServeHandleViewController(platform::CreateKey key, std::int64_t ID);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void loadTableView();
    void loadNetData();
    // Fills the rows from the model; nothing while there is none.
    void refreshData();
    void onCommandButtonClick();

    // The text of the row "授权方式" and the failure tip of a refused registration.
    static std::string validityText(std::optional<double> validPeriodType);
    static std::string registerFailureText(std::int64_t code, const std::string& message);

    std::int64_t ID() const { return m_ID; }
    const std::optional<VistorStewardModel>& model() const { return m_model; }
    const std::vector<std::shared_ptr<platform::TableViewCell>>& cellArray() const { return m_cellArray; }
    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::shared_ptr<platform::Button>& commandButton() const { return m_commandButton; }

    int tableView_numberOfRowsInSection(platform::TableView&, int) override {
        return static_cast<int>(m_cellArray.size());
    }
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&,
                                             const platform::IndexPath& indexPath) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 10; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

  private:
    std::shared_ptr<LabelTextFieldCell> makeRow(const char* title);

    std::int64_t m_ID = 0;
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::vector<std::shared_ptr<platform::TableViewCell>> m_cellArray;
    std::shared_ptr<LabelTextFieldCell> m_authorCell;
    std::shared_ptr<LabelTextFieldCell> m_authorAddressCell;
    std::shared_ptr<LabelTextFieldCell> m_authorPhoneCell;
    std::shared_ptr<LabelTextFieldCell> m_carNumberCell;
    std::shared_ptr<LabelTextFieldCell> m_visitNameCell;
    std::shared_ptr<LabelTextFieldCell> m_authorTypeCell;
    std::shared_ptr<LabelTextFieldCell> m_visitTimeCell;
    std::shared_ptr<platform::TableViewCell> m_commandCell;
    std::shared_ptr<platform::Button> m_commandButton;
    std::optional<VistorStewardModel> m_model;
};

} // namespace vuvar
