#pragma once
// "管家": the functions of the steward module, all in one page, each with a tick that chooses it
// for the home page. A tick is saved on the server first; its success marks the function (found by
// its code, with the value that was sent) and hands every chosen function to the home page.
#include "home/ModuleFunctionsViewController.h"
#include "home/StewardlListItemCellDelegate.h"

#include <vector>

namespace vuvar {

class StewardViewController : public ModuleFunctionsViewController, public StewardlListItemCellDelegate {
  public:
    static constexpr const char* kModuleCode = "WPD_GJ_GJ";
    static constexpr std::int64_t kPageSize = 999;

    static std::shared_ptr<StewardViewController> create();
    StewardViewController(platform::CreateKey);

    void viewDidLoad() override;

    // One function per row of the list, in the same order.
    const std::vector<ConfFuncsModel>& configDataArray() const { return m_configDataArray; }

    int tableView_numberOfRowsInSection(platform::TableView&, int) override {
        return static_cast<int>(m_configDataArray.size());
    }
    // Saves the new state of the function of the tick's row (tagged with its row).
    void onSelectChange(platform::Button& button, bool isSelect) override;

  protected:
    ConfFuncsModel modelAt(std::size_t row) const override;
    void configureCell(StewardlListItemCell& cell, std::size_t row) override;

  private:
    // The server took the choice: the function of that code is marked so, and the chosen ones go
    // to the home page.
    void choiceSaved(const std::string& funcCode, std::int64_t isChecked);

    std::vector<ConfFuncsModel> m_configDataArray;
};

} // namespace vuvar
