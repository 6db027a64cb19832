#pragma once
// "首页": the home page of the steward's current community. Top to bottom: the advert carousel,
// the community facts, the satisfaction chart and the grid of configured functions closed by
// "更多服务" (which leads to the steward tab). Its transparent bar carries the community button
// (the community choice) and the message button with the unread count (the message list); the bar
// turns opaque once the page has scrolled past the carousel.
//
// It asks for the home data once, when it loads; the statistics after every home data and every
// community change; the unread count each time it has appeared and when the app comes back to
// the foreground (which also sets the app icon's badge); and refreshes the push tags once, three
// seconds after it loads. Functions chosen on the steward tab take the grid's place the next time
// the page is about to appear. Main thread only.
#include "core/ChooseCommunityViewControllerDelegate.h"
#include "core/KZQPlainViewController.h"
#include "home/FrontPageIndexCommandCell.h"
#include "home/FrontPageInfoCell.h"
#include "home/FrontPageModel.h"
#include "home/FrontpageSatisfyRatioCell.h"
#include "home/ShowPicturesCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "uikit/TitleImageButton.h"

#include <memory>
#include <optional>

namespace vuvar {

class FrontPageViewController : public KZQPlainViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public FrontPageIndexCommandCellDelegate,
                                public ChooseCommunityViewControllerDelegate {
  public:
    // Up to this offset the bar stays transparent over the carousel.
    static constexpr double kOpaqueBarOffset = 136;
    static constexpr double kAdvertRowHeight = 200;
    static constexpr double kFactsRowHeight = 64;
    static constexpr double kChartRowHeight = 170;
    static constexpr double kGridRowStep = 104;
    // The tab "更多服务" leads to.
    static constexpr int kStewardTabIndex = 1;
    // How tours and tests name the message button, which shows no text.
    static constexpr const char* kMessageButtonIdentifier = "home-messages";

    static std::shared_ptr<FrontPageViewController> create();
    FrontPageViewController(platform::CreateKey);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- state ----
    const std::optional<FrontPageModel>& frontpageModel() const { return m_frontpageModel; }
    const std::shared_ptr<platform::TableView>& dataTableView() const { return m_dataTableView; }
    const std::shared_ptr<ShowPicturesCell>& adCell() const { return m_adCell; }
    const std::shared_ptr<FrontPageInfoCell>& infosCell() const { return m_infosCell; }
    const std::shared_ptr<FrontpageSatisfyRatioCell>& ratioCell() const { return m_ratioCell; }
    const std::shared_ptr<FrontPageIndexCommandCell>& commandCell() const { return m_commandCell; }
    const std::shared_ptr<platform::Button>& communityButton() const { return m_communityButton; }
    const std::shared_ptr<TitleImageButton>& msgButton() const { return m_msgButton; }

    // ---- what the page does ----
    // Shows the home data: adverts, grid, community title, facts and chart; nothing without data.
    void refreshData();
    // Gives the stored facts and satisfaction question to their cells.
    void refreshStasticsData();
    // The statistics of the current community (a one-off request).
    void netToGetStatistics();
    // The unread count for the message button's badge and the app icon's (a one-off request).
    void netToGetMessageCount();
    // Pushes the community choice for the stored community.
    void communityButtonAction();
    // Pushes the message list.
    void msgButtonAction();

    // The grid row's height: whole rows of four tiles for the home data's function count and
    // "更多服务"; one row without home data or without a function block.
    static double commandRowHeight(const std::optional<FrontPageModel>& model);

    // ---- parts ----
    void onCommandClick(platform::Button& button) override;
    void onCommunityChange(const CommunityModel& model) override;

    // ---- table ----
    int numberOfSectionsInTableView(platform::TableView&) override { return 3; }
    int tableView_numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell>
    tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                    const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView&,
                                             const platform::IndexPath& indexPath) override;
    double tableView_heightForHeaderInSection(platform::TableView&, int section) override;
    double tableView_heightForFooterInSection(platform::TableView&, int) override { return 0.1; }
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView&,
                                                                     int section) override;
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView&, int) override;
    bool tableView_shouldHighlightRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return false;
    }
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;
    // Keeps the page from being pulled below its top, and turns the bar opaque past the carousel.
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  private:
    void homeDataReply(const platform::Json& data);
    void statisticsReply(const platform::Json& data);
    void messageCountReply(const platform::Json& data);
    // The bar for a vertical offset; `whole` also sets the titles and the community arrow.
    void applyBarAppearance(double y, bool whole);
    void showCommunityTitle();

    std::optional<FrontPageModel> m_frontpageModel;
    std::shared_ptr<platform::TableView> m_dataTableView;
    std::shared_ptr<ShowPicturesCell> m_adCell;
    std::shared_ptr<FrontPageInfoCell> m_infosCell;
    std::shared_ptr<FrontpageSatisfyRatioCell> m_ratioCell;
    std::shared_ptr<FrontPageIndexCommandCell> m_commandCell;
    std::shared_ptr<platform::Button> m_communityButton;
    std::shared_ptr<TitleImageButton> m_msgButton;
    std::shared_ptr<platform::NotificationCenter::Token> m_foregroundObservation;
    platform::DelayedTask m_tagPushAgain;
};

} // namespace vuvar
