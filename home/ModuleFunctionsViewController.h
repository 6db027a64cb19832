#pragma once
// What the steward and query tabs share: the configured functions of one module (fetched by its
// code, always with the large icons) as a paged list of 70-point rows under the tab's plain bar. A
// tapped row opens its function through the page-code router. The tabs decide where a row's
// function comes from and what its tick does.
#include "core/ConfFuncsModel.h"
#include "core/KZQPageViewController.h"
#include "home/StewardlListItemCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vuvar {

class ModuleFunctionsViewController : public KZQPageViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
  public:
    static constexpr const char* kCellIdentifier = "StewardlListItemCell";
    static constexpr std::int32_t kIconSize = 3;

    ModuleFunctionsViewController(platform::CreateKey, std::string title, std::string moduleCode,
                                  std::int64_t pageSize);

    void viewDidLoad() override;

    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::string& moduleCode() const { return m_moduleCode; }

    // ---- table ----
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                    const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return StewardlListItemCell::kHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 0.1; }
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

  protected:
    // The function of row r (an empty one past the end).
    virtual ConfFuncsModel modelAt(std::size_t row) const = 0;
    // The tab's own touches on a filled row.
    virtual void configureCell(StewardlListItemCell& cell, std::size_t row) = 0;
    // The function a row dictionary describes.
    static ConfFuncsModel modelOf(const platform::Json& row);

  private:
    std::string m_title;
    std::string m_moduleCode;
    std::shared_ptr<platform::TableView> m_dataTableView;
};

} // namespace vuvar
