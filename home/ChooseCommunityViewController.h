#pragma once
// The screen on which a steward picks housing communities from those the server assigns to them.
// Single choice (the home page changing the current community): the choice is first made the
// steward's default on the server, then reported. Multi choice (the publishing forms): the checked
// communities are reported on "确定". The screen pops itself once it has reported; it keeps
// nothing itself.
#include "core/ChooseCommunityViewControllerDelegate.h"
#include "core/CommunityModel.h"
#include "core/KZQPageViewController.h"
#include "home/ChooseCommunityCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class ChooseCommunityViewController : public KZQPageViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
  public:
    static constexpr std::int64_t kPageSize = 99999;
    static constexpr double kRowHeight = 50;

    // Single choice, saved as the server-side default before it is reported.
    static std::shared_ptr<ChooseCommunityViewController> create();
    // Multi choice, nothing saved on the server.
    static std::shared_ptr<ChooseCommunityViewController> createMuiltiSelection();
    explicit ChooseCommunityViewController(platform::CreateKey, bool multiSelection = false);

    // ---- set-up, before the screen is pushed ----
    std::shared_ptr<ChooseCommunityViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ChooseCommunityViewControllerDelegate>& delegate) {
        m_delegate = delegate;
    }
    std::int64_t defaultCommunityID() const { return m_defaultCommunityID; }
    void setDefaultCommunityID(std::int64_t id) { m_defaultCommunityID = id; }
    const std::vector<CommunityModel>& defaultCommunities() const { return m_defaultCommunities; }
    void setDefaultCommunities(std::vector<CommunityModel> models) {
        m_defaultCommunities = std::move(models);
    }
    bool setDefault() const { return m_setDefault; }
    void setSetDefault(bool setDefault) { m_setDefault = setDefault; }
    bool multiSelection() const { return m_multiSelection; }

    // ---- state ----
    const std::vector<bool>& selectionArray() const { return m_selectionArray; }
    const std::map<std::string, bool>& reshowDictionary() const { return m_reshowDictionary; }
    // Multi choice: the "全部小区" row (null in single choice).
    const std::shared_ptr<ChooseCommunityCell>& selectAllCell() const { return m_selectAllCell; }
    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    // Multi choice: the "确定" button while the list has rows.
    const std::shared_ptr<platform::Button>& confirmButton() const { return m_confirmButton; }

    void viewDidLoad() override;

    // ---- table ----
    int tableView_numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                    const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int) override { return 10; }
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView&, int) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    // Multi choice: reports the checked communities and pops, when any is checked.
    void confirmAction();

  private:
    void listReloaded(const platform::Json& rows);
    void rowsAppended(const platform::Json& rows);
    bool isReshown(const CommunityModel& model) const;
    void updateSelectAllCell();
    void chooseSingle(const CommunityModel& model);
    void pop();
    static CommunityModel modelOf(const platform::Json& row);

    bool m_multiSelection = false;
    bool m_setDefault = true;
    std::int64_t m_defaultCommunityID = 0;
    std::vector<CommunityModel> m_defaultCommunities;
    std::weak_ptr<ChooseCommunityViewControllerDelegate> m_delegate;
    std::vector<bool> m_selectionArray;
    std::map<std::string, bool> m_reshowDictionary;
    std::shared_ptr<ChooseCommunityCell> m_selectAllCell;
    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<platform::Button> m_confirmButton;
};

} // namespace vuvar
