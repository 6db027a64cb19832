#pragma once
// My page, the root of the fourth tab (我的): the signed-in steward's own page. A picture header
// with the avatar, the nickname and the platform account identifier sits in the 212 points above
// the list's first row and stretches when the list is pulled down (by at most 50 points). The
// rows show the position, the phone number and the balance, and lead to the bill and
// invite-a-colleague web pages, the company's resident app (or its store page) and the settings.
//
// The data is asked for once, when the view loads; later appearances do not refresh it. Until the
// reply the header and the values are empty; a failed request leaves them as they were (the
// queue's failure or no-network view retries on a touch). Main thread only.
#include "core/KZQPlainViewController.h"
#include "mine/MineMainModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class MineMainViewController : public KZQPlainViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
  public:
    static constexpr const char* kTitle = "我的";
    static constexpr double kHeaderHeight = 212;
    // How far the header may be pulled down beyond its resting place.
    static constexpr double kStretchLimit = 50;
    static constexpr double kRowHeight = 50;
    static constexpr double kAvatarSide = 74;
    // The link that opens the company's resident app.
    static constexpr const char* kResidentAppLink = "qolmerado://qolmerado";
    static constexpr const char* kBillTitle = "...";
    static constexpr const char* kInviteTitle = "邀请同事加入";

    static std::shared_ptr<MineMainViewController> create();
    MineMainViewController(platform::CreateKey);

    // The bar over the header picture, the list, then the request.
    void viewDidLoad() override;

    // ---- data ----
    // Queues the page's request under the loading view.
    void netToGetData();
    // Shows a reply's data; data that makes no record changes nothing.
    void showMineData(const platform::Json& data);
    // The last record received.
    const std::optional<MineMainModel>& mineData() const { return m_mineData; }
    // "¥ %.2f" of an amount in fen, exact at any size.
    static std::string balanceText(std::int64_t fen);
    // The resident app's page in the store (a setting).
    static std::string residentAppStoreLink();

    // ---- actions ----
    void openBillPage();
    void openInvitePage();
    // The resident app when the system can open its link, else its store page.
    void openResidentApp();
    void openSettings();

    // ---- views ----
    const std::shared_ptr<platform::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<platform::ImageView>& headerImageView() const { return m_headerImageView; }
    const std::shared_ptr<platform::ImageView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    // The fixed row cell of a section and row; null outside the list.
    std::shared_ptr<platform::TableViewCell> rowCell(int section, int row) const;

    // ---- the list ----
    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableView_numberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    double tableView_heightForHeaderInSection(platform::TableView&, int section) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&, int) override;
    bool tableView_shouldHighlightRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    // The stretching header: pulled down beyond its resting place (by at most 50 points) it fills
    // the space above the rows; anywhere else it rests at its 212 points.
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  private:
    std::shared_ptr<MineMainViewController> self();
    void loadTableView();
    void loadHeader();
    void loadRows();
    void pushWebPage(const std::string& url, const std::string& title);

    std::optional<MineMainModel> m_mineData;
    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<platform::ImageView> m_headerImageView;
    std::shared_ptr<platform::ImageView> m_avatarView;
    std::shared_ptr<platform::Label> m_nameLabel;
    // The rows by section, built once.
    std::vector<std::vector<std::shared_ptr<platform::TableViewCell>>> m_rows;
};

} // namespace vuvar
