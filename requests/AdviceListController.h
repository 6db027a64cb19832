#pragma once
// One page of the complaints and suggestions screen: a paged list of one type of request (1
// complaints, 2 suggestions) grouped by the month in which each was filed, the month written in
// Chinese numerals. A tap opens the request's detail; a reply sent from there marks the request's
// row replied, found by its identifier in the list as it is then (nothing when it has gone).
#include "core/KZQPageViewController.h"
#include "platform/ui/TableView.h"
#include "requests/AdviceReplySuccessBlock.h"
#include "requests/AdviceSectionModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class AdviceListController : public KZQPageViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 90;
    static constexpr double kHeaderHeight = 35;

    static std::shared_ptr<AdviceListController> create(std::int64_t type);
    AdviceListController(platform::CreateKey, std::int64_t type);

    void viewDidLoad() override;
    void loadTableView();
    // Files the rows into month sections: from nothing with reload, after the last ones without.
    void addDataToArrayReload(bool reload, const platform::Json& newData);
    // The decimal digits written in Chinese numerals ("12" -> "十二", "101" -> "一百零一").
    static std::string translation(const std::string& digits);
    // "%d %@月" with the year and the month in Chinese numerals, in the device's time zone.
    static std::string sectionNameForTime(double milliseconds);
    // A month header's text: the section name from its fifth character on (the blank and the
    // month after a four-digit year), or nothing for a shorter name.
    static std::string monthHeaderText(const std::string& sectionName);

    std::int64_t type() const { return m_type; }
    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::vector<AdviceSectionModel>& dataArray() const { return m_dataArray; }
    const std::optional<platform::IndexPath>& operatingIndexPath() const { return m_operatingIndexPath; }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableView_numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&,
                                                                     int section) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

  private:
    // The reply's outcome for the request with this identifier, wherever its row now stands.
    void markReplied(std::int64_t ID, const std::shared_ptr<ReqAdviceReplyModel>& reply);
    std::shared_ptr<AdviceModel> modelAt(const platform::IndexPath& indexPath) const;

    std::int64_t m_type;
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::vector<AdviceSectionModel> m_dataArray;
    std::optional<platform::IndexPath> m_operatingIndexPath;
};

} // namespace vuvar
