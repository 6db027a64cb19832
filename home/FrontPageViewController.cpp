/*
 * Runs the home page: a three-section table of four cells built once, under a transparent bar
 * carrying a community button and a message button. viewDidLoad builds everything and queues the
 * home-data request. Its reply stores the default community in KZQRule, clears the stored
 * statistics and asks for new ones. The statistics reply refills KZQRule, and refreshStasticsData
 * passes those values to the facts and chart cells. Because the data-source methods return the
 * same stored cells each time, refreshing means changing those cells and reloading the table. The
 * scroll offset decides the bar's look through applyBarAppearance.
 */
#include "home/FrontPageViewController.h"

#include "core/AppConfReq.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQRemotePushHandler.h"
#include "core/KZQRule.h"
#include "core/PageTargets.h"
#include "core/RequestBeans.h"
#include "home/ChooseCommunityViewController.h"
#include "home/ReplyModel.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "uikit/PictureNames.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>
#include <climits>

namespace vuvar {

using platform::Color;
using platform::Json;

namespace {

// These cells are never dequeued: cellForRow returns the stored objects, so the identifiers only
// label them.
const char* kAdCell = "ShowPicturesCell";
const char* kInfosCell = "FrontPageInfoCell";
const char* kRatioCell = "FrontpageSatisfyRatioCell";
const char* kCommandCell = "FrontPageIndexCommandCell";

constexpr double kCommunityFont = 17;
// Both bar buttons sit 8 points below the bar's middle.
constexpr double kBarButtonCentreY = platform::NavigationBar::kTopBarsHeight / 2 + 8;
const Color kCommunityTitle = Color::fromRGB255(38, 38, 38);

// A 64-bit unread count such as 3000000000 becomes 2147483647 instead of wrapping when it becomes
// the icon badge.
int clampToInt(std::int64_t n) {
    return static_cast<int>(std::clamp<std::int64_t>(n, INT_MIN, INT_MAX));
}

} // namespace

std::shared_ptr<FrontPageViewController> FrontPageViewController::create() {
    return platform::make<FrontPageViewController>();
}

FrontPageViewController::FrontPageViewController(platform::CreateKey key) : KZQPlainViewController(key) {}

void FrontPageViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    // The table and the command cell hold the page only through weak pointers made from this, so
    // they do not keep it alive.
    auto self = platform::sharedFrom<FrontPageViewController>(this);

    // A transparent bar over the carousel; the loading views cover the page from its top.
    setNaviBarLeftBtn(nullptr);
    setNaviBarTitle("");
    if (plainNavigationBar()) plainNavigationBar()->setTitleColor(Color::white());
    setMsgOffset(0);
    const double barWidth = KZQPlainNavigationBar::barSize().width;

    // The community button, centred on the bar.
    m_communityButton =
        UIButtonCommon::buttonWithFrame_title_titleColor_hTitleColor_font_image_highlightImage_action(
            {0, 0, 80, 60}, "vuvar", kCommunityTitle, kCommunityTitle.withAlpha(0.5),
            platform::Font::boldSystem(kCommunityFont), platform::Image::named(Pictures::kArrowDownNormal),
            nullptr, platform::weakCall(this, &FrontPageViewController::communityButtonAction));
    m_communityButton->setImage(platform::Image::named(Pictures::kArrowDownPress),
                                platform::ControlStateSelected);
    // Called after the selected-state image is set, so the arrow sits to the right of the title.
    UIButtonCommon::setImageRightWithFontSize(*m_communityButton, kCommunityFont);
    m_communityButton->setCenter({barWidth / 2, kBarButtonCentreY});

    // The message button with its badge, 10 points from the bar's right edge.
    m_msgButton = TitleImageButton::create({barWidth - 10 - 30, kBarButtonCentreY - 15, 30, 30}, "",
                                           platform::Image::named(Pictures::kMessageButtonWhite));
    m_msgButton->setAccessibilityIdentifier(kMessageButtonIdentifier);
    m_msgButton->addTarget(platform::weakCall(this, &FrontPageViewController::msgButtonAction),
                           platform::ControlEventTouchUpInside);
    // Without a plain bar the buttons still exist and are still restyled by applyBarAppearance,
    // but they are never shown.
    if (plainNavigationBar()) {
        plainNavigationBar()->addSubview(m_communityButton);
        plainNavigationBar()->addSubview(m_msgButton);
    }

    // The table under the transparent bar, and its four cells, built once.
    m_dataTableView = platform::TableView::create(view()->bounds(), platform::TableViewStyle::plain);
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::none);
    m_dataTableView->setClipsToBounds(true);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    m_dataTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_dataTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(m_dataTableView);
    // The table was added after the bar, so the bar must be raised again or the table would cover
    // it.
    bringNaviBarToTopmost();

    const double width = UIDeviceCommon::deviceWidth();
    m_adCell = ShowPicturesCell::create(kAdCell);
    m_adCell->setFrame({0, 0, width, kAdvertRowHeight});
    m_infosCell = FrontPageInfoCell::create(kInfosCell);
    m_ratioCell = FrontpageSatisfyRatioCell::create(kRatioCell);
    m_commandCell = FrontPageIndexCommandCell::create(kCommandCell);
    m_commandCell->setDelegate(std::weak_ptr<FrontPageIndexCommandCellDelegate>(self));
    for (platform::TableViewCell* cell : {static_cast<platform::TableViewCell*>(m_adCell.get()),
                                          static_cast<platform::TableViewCell*>(m_infosCell.get()),
                                          static_cast<platform::TableViewCell*>(m_ratioCell.get()),
                                          static_cast<platform::TableViewCell*>(m_commandCell.get())})
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);

    // The home data through the queue, under the background loading view.
    const AppConfReq conf;
    // The success handler only parses the reply; storing the community and fetching the statistics
    // happen in homeDataReply.
    addGetRequestWithUrl(KZQAPIUrl::urlForMainPage(),
                         Json{{"iconSize", conf.iconSize}, {"appId", conf.adAppInfoId}},
                         {.success = [this](const Json& data, const Message&) { homeDataReply(data); }});
    startFirstRequest(true, loadingBackground);

    // The push tags again a little later, while the page still exists: for the community the
    // page shows then, so a server that keeps tags per community registers that community's.
    m_tagPushAgain = platform::RunLoop::main().postAfter(
        platform::Duration(3), [this] { netToTagPush(platform::toJson(ReqCommunityId{})); });
}

void FrontPageViewController::viewWillAppear(bool animated) {
    KZQPlainViewController::viewWillAppear(animated);
    auto& rule = KZQRule::instanceSingleton();
    // configFuncArray is handed over once. It is reset even when no home data has arrived yet, and
    // a choice made then is not applied.
    if (rule.configFuncArray) {
        if (m_frontpageModel) {
            FuncModel& func =
                m_frontpageModel->func ? *m_frontpageModel->func : m_frontpageModel->func.emplace();
            func.infos = *rule.configFuncArray;
            // total is recomputed so commandRowHeight matches the new list; seven functions give
            // (7 + 1 + 3) / 4 = 2 rows, 208 points.
            func.total = static_cast<std::int64_t>(func.infos.size());
            m_commandCell->setModelArray(func.infos);
            m_dataTableView->reloadData();
        }
        rule.configFuncArray.reset();
    }
    // The stored short name can change while the page is hidden, so the title is read again on
    // every appearance.
    showCommunityTitle();
}

void FrontPageViewController::viewDidAppear(bool animated) {
    KZQPlainViewController::viewDidAppear(animated);
    // The observer is registered on each appearance and removed in viewDidDisappear, so only a
    // page on screen refetches on return to the foreground. The weak capture keeps the centre from
    // holding the page.
    m_foregroundObservation = platform::NotificationCenter::defaultCenter().addObserver(
        platform::Application::willEnterForegroundNotification,
        [weak = platform::weakFrom<FrontPageViewController>(this)](const platform::Notification&) {
            if (auto page = weak.lock()) page->netToGetMessageCount();
        });
    // Only the status bar, the bar background and the message icon are restored here. The titles
    // and the arrow follow from scrolling.
    applyBarAppearance(m_dataTableView->contentOffset().y, false);
    // A notification tapped before the home page could show it (over the splash, at launch).
    // It stays parked when the landing cannot be shown now (the page was covered or left meanwhile).
    if (auto parked = KZQRule::instanceSingleton().remotePushModel; parked && view()->window()) {
        auto landing = KZQRemotePushHandler::create(*parked);
        presentViewController(landing, true);
        // The parked notification is dropped only when the landing was actually presented and
        // KZQRule still holds that same model. A newer notification parked meanwhile therefore
        // survives.
        if (landing->presentingViewController() && KZQRule::instanceSingleton().remotePushModel == parked)
            KZQRule::instanceSingleton().dropRemotePush();
    }
    netToGetMessageCount();
}

void FrontPageViewController::viewDidDisappear(bool animated) {
    KZQPlainViewController::viewDidDisappear(animated);
    if (m_foregroundObservation) m_foregroundObservation->remove();
    m_foregroundObservation.reset();
}

// ---- replies ----

void FrontPageViewController::homeDataReply(const Json& data) {
    // A reply that yields no model leaves m_frontpageModel empty; refreshData then shows nothing,
    // and the grid falls back to one row.
    m_frontpageModel = modelFromReply<FrontPageModel>(data);
    if (m_frontpageModel && m_frontpageModel->defaultCommunity) {
        const CommunityModel& community = *m_frontpageModel->defaultCommunity;
        KZQRule::setCommunityId(community.communityId);
        KZQRule::setCommunityShortName(community.shortName);
        KZQRule::setCommunityName(community.communityName);
    }
    auto& rule = KZQRule::instanceSingleton();
    // The statistics are cleared before refreshData, so the facts cell shows zeros and the chart
    // shows empty until statisticsReply refills them.
    rule.staticsticsinfo.reset();
    rule.questionOption.reset();
    netToGetStatistics();
    refreshData();
}

void FrontPageViewController::netToGetStatistics() {
    requestPostWithUrl(KZQAPIUrl::urlForStatisticData(), Json::object(), false,
                       {.success = [this](const Json& data, const Message&) { statisticsReply(data); }});
}

void FrontPageViewController::statisticsReply(const Json& data) {
    // A reply that cannot be parsed counts as an empty one, which again shows zero facts and an
    // empty chart.
    const auto statistics = modelFromReply<StasticsInfoModel>(data).value_or(StasticsInfoModel{});
    auto& rule = KZQRule::instanceSingleton();
    rule.staticsticsinfo = statistics.statisticsInfo;
    rule.questionOption = statistics.questionOption;
    refreshStasticsData();
}

void FrontPageViewController::netToGetMessageCount() {
    // On either failure only the icon badge drops to 0; the message button keeps its last badge.
    auto noCount = [](auto&&...) { platform::Application::shared().setApplicationIconBadgeNumber(0); };
    requestPostWithUrl(KZQAPIUrl::urlForBaseMessageNum(), Json::object(), false,
                       {.success = [this](const Json& data, const Message&) { messageCountReply(data); },
                        .dataError = noCount,
                        .netError = noCount});
}

void FrontPageViewController::messageCountReply(const Json& data) {
    // The counts are nested under the "msgCount" key; any other shape yields an empty Json and so
    // no model.
    const Json entry = data.is_object() && data.contains("msgCount") ? data["msgCount"] : Json();
    const auto count = modelFromReply<MessageCountModel>(entry);
    auto& app = platform::Application::shared();
    // A missing or negative count sets the icon badge to 0 and leaves the button's badge
    // unchanged.
    if (count && count->notReadCount && *count->notReadCount >= 0) {
        m_msgButton->setBadgeValue(std::to_string(*count->notReadCount));
        app.setApplicationIconBadgeNumber(clampToInt(*count->notReadCount));
    } else {
        app.setApplicationIconBadgeNumber(0);
    }
}

// ---- showing ----

void FrontPageViewController::refreshData() {
    if (!m_frontpageModel) return;
    const auto& advertise = m_frontpageModel->advertise;
    // Without a first advert position that holds adverts, the carousel keeps whatever pictures it
    // already had.
    if (!advertise.empty() && !advertise.front().advertisementInfo.empty()) {
        std::vector<ImageModel> pictures;
        for (const auto& advert : advertise.front().advertisementInfo) {
            ImageModel picture;
            picture.tempUrl = advert.imageUrl;
            picture.imageUrl = advert.imageUrl;
            pictures.push_back(std::move(picture));
        }
        m_adCell->setDataArr(pictures);
    }
    if (m_frontpageModel->func) m_commandCell->setModelArray(m_frontpageModel->func->infos);
    showCommunityTitle();
    refreshStasticsData();
    m_dataTableView->reloadData();
}

void FrontPageViewController::refreshStasticsData() {
    const auto& rule = KZQRule::instanceSingleton();
    m_infosCell->setModel(rule.staticsticsinfo);
    m_ratioCell->setModel(rule.questionOption);
}

void FrontPageViewController::showCommunityTitle() {
    m_communityButton->setTitle(KZQRule::communityShortName().value_or(""));
    UIButtonCommon::setImageRightWithFontSize(*m_communityButton, kCommunityFont);
}

void FrontPageViewController::applyBarAppearance(double y, bool whole) {
    // The bar is light at an offset of 136 and turns opaque at 137.
    const bool light = y <= kOpaqueBarOffset;
    platform::Application::shared().setStatusBarStyle(light ? platform::StatusBarStyle::lightContent
                                                            : platform::StatusBarStyle::defaultStyle);
    if (auto bar = plainNavigationBar()) {
        bar->imageViewBackground()->setAlpha(light ? 0 : 1);
        if (whole) bar->setTitleColor(light ? Color::white() : Color::black());
    }
    m_msgButton->setImage(
        platform::Image::named(light ? Pictures::kMessageButtonWhite : Pictures::kMessageButtonBlack));
    if (!whole) return;
    m_communityButton->setTitleColor(light ? Color::white() : Color::black());
    m_communityButton->setImage(
        platform::Image::named(light ? Pictures::kArrowDownNormal : Pictures::kArrowDownBlack));
}

double FrontPageViewController::commandRowHeight(const std::optional<FrontPageModel>& model) {
    // One row holds up to three functions plus the "更多服务" tile.
    if (!model || !model->func) return kGridRowStep;
    // A count the server got wrong (below zero, absurdly large) still gives whole rows.
    const std::int64_t total = std::clamp<std::int64_t>(model->func->total.value_or(0), 0, INT_MAX);
    // The +1 is the "更多服务" tile and the +3 rounds up. A total of 0 gives 1 row (104 points), 3
    // gives 1 row, and 8 gives (8 + 4) / 4 = 3 rows (312 points).
    return static_cast<double>((total + 1 + 3) / 4) * kGridRowStep;
}

// ---- actions ----

void FrontPageViewController::onCommandClick(platform::Button& button) {
    if (!m_frontpageModel || !m_frontpageModel->func) return;
    const auto& infos = m_frontpageModel->func->infos;
    const int tag = button.tag();
    // Tags 0 to size − 1 select a function, and the tag equal to size is the "更多服务" tile; any
    // other tag is ignored.
    if (tag < 0 || static_cast<std::size_t>(tag) > infos.size()) return;
    if (static_cast<std::size_t>(tag) == infos.size()) {
        // Without a tab bar controller the tap does nothing.
        if (auto tabs = tabBarController()) tabs->setSelectedIndex(kStewardTabIndex);
        return;
    }
    pushByFuncsModel(infos[static_cast<std::size_t>(tag)]);
}

void FrontPageViewController::communityButtonAction() {
    auto chooser = ChooseCommunityViewController::create();
    chooser->setDelegate(std::static_pointer_cast<ChooseCommunityViewControllerDelegate>(
        platform::sharedFrom<FrontPageViewController>(this)));
    chooser->setDefaultCommunityID(KZQRule::communityId());
    // The page is the chooser's delegate, so the chosen community comes back through
    // onCommunityChange.
    if (auto navigation = navigationController()) navigation->pushViewController(chooser, true);
}

void FrontPageViewController::msgButtonAction() {
    const auto& make = PageTargets::shared().messageList;
    // If no message-list factory is registered, the tap does nothing.
    if (!make) return;
    if (auto navigation = navigationController()) navigation->pushViewController(make(), true);
}

void FrontPageViewController::onCommunityChange(const CommunityModel& model) {
    KZQRule::setCommunityId(model.communityId);
    KZQRule::setCommunityShortName(model.shortName);
    KZQRule::setCommunityName(model.communityName);
    auto& rule = KZQRule::instanceSingleton();
    rule.staticsticsinfo.reset();
    rule.questionOption.reset();
    // refreshData runs first, so the cleared statistics show zeros and an empty chart at once
    // until the new reply arrives.
    refreshData();
    netToGetStatistics();
}

// ---- table ----

int FrontPageViewController::tableView_numberOfRowsInSection(platform::TableView&, int section) {
    // Section 0 holds the carousel and the facts; section 1 holds the chart, and section 2 the
    // grid.
    return section == 0 ? 2 : 1;
}

std::shared_ptr<platform::TableViewCell>
FrontPageViewController::tableView_cellForRowAtIndexPath(platform::TableView&,
                                                         const platform::IndexPath& indexPath) {
    switch (indexPath.section) {
    case 0:
        if (indexPath.row == 0) return m_adCell;
        return m_infosCell;
    case 1:
        return m_ratioCell;
    // Every section other than 0 and 1 is the grid; the table reports three sections.
    default:
        return m_commandCell;
    }
}

double FrontPageViewController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                  const platform::IndexPath& indexPath) {
    switch (indexPath.section) {
    case 0:
        return indexPath.row == 0 ? kAdvertRowHeight : kFactsRowHeight;
    case 1:
        return kChartRowHeight;
    default:
        return commandRowHeight(m_frontpageModel);
    }
}

double FrontPageViewController::tableView_heightForHeaderInSection(platform::TableView&, int section) {
    // The header of section 0 is nearly zero high, so the carousel touches the top; later sections
    // get a 5-point gap in the table's background colour.
    return section == 0 ? 0.01 : 5;
}

std::shared_ptr<platform::View>
FrontPageViewController::tableView_viewForHeaderInSection(platform::TableView&, int section) {
    return platform::View::create({0, 0, view()->bounds().width, section == 0 ? 0.01 : 5});
}

std::shared_ptr<platform::View>
FrontPageViewController::tableView_viewForFooterInSection(platform::TableView&, int) {
    return platform::View::create({0, 0, view()->bounds().width, 0.1});
}

void FrontPageViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                const platform::IndexPath& indexPath) {
    // Highlighting is turned off, but any selection that still happens is cleared at once.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void FrontPageViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    // A pull past the top is undone, and the bar is styled as at offset 0, in its fully light
    // form.
    if (scrollView.contentOffset().y < 0) {
        scrollView.setContentOffset({0, 0});
        applyBarAppearance(0, true);
        return;
    }
    applyBarAppearance(scrollView.contentOffset().y, true);
}

} // namespace vuvar
