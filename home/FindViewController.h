#pragma once
// "查询": the functions of the query module, ten to a page, without ticks; a row shows the
// disclosure indicator and opens its function.
#include "home/ModuleFunctionsViewController.h"

namespace vuvar {

class FindViewController : public ModuleFunctionsViewController {
  public:
    static constexpr const char* kModuleCode = "WPD_CX_CX";

    static std::shared_ptr<FindViewController> create();
    FindViewController(platform::CreateKey);

    int tableView_numberOfRowsInSection(platform::TableView&, int) override {
        return static_cast<int>(listArray().size());
    }

  protected:
    ConfFuncsModel modelAt(std::size_t row) const override;
    void configureCell(StewardlListItemCell& cell, std::size_t row) override;
};

} // namespace vuvar
