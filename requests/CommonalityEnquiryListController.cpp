/*
 * Lists enquiries fetched through the paging base, with one grouped section per enquiry and a
 * single card row in each. loadTableView builds the table, sets the page size, URL and empty
 * parameters, and asks for the first page. It then installs two blocks: the update block replaces
 * m_dataArr with the parsed rows, and the add block appends them, each reloading the table. The
 * cell, height and selection methods all index m_dataArr by section. A tapped card opens the
 * detail screen on the same shared model, and a reply sent there reloads this table.
 */
#include "requests/CommonalityEnquiryListController.h"

#include "core/KZQAPIUrl.h"
#include "platform/gfx/Image.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "requests/CommonalityEnquireListCell.h"
#include "requests/CommonalityEnquiryDetailController.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

using platform::Json;

namespace {
// Each row becomes a new model held by a shared pointer, so a detail screen changes the very
// object this list draws.
std::shared_ptr<CommunityEnquireListItemModel> enquiryOf(const Json& row) {
    return std::make_shared<CommunityEnquireListItemModel>(
        platform::fromJson<CommunityEnquireListItemModel>(row));
}
} // namespace

std::shared_ptr<CommonalityEnquiryListController> CommonalityEnquiryListController::create() {
    return platform::make<CommonalityEnquiryListController>();
}

CommonalityEnquiryListController::CommonalityEnquiryListController(platform::CreateKey key)
    : KZQPageViewController(key) {}

void CommonalityEnquiryListController::viewDidLoad() {
    KZQPageViewController::viewDidLoad();
    setNaviBarTitle(kTitle);
    // The list is emptied before the table is built, so no earlier rows show on load.
    m_dataArr.clear();
    loadTableView();
}

void CommonalityEnquiryListController::loadTableView() {
    // Placed at once as well: the empty view takes the table's frame when the first page comes.
    const platform::Rect bounds = view()->bounds();
    // The table starts below the top bars and is as tall as the view minus those bars. The
    // constraints below keep that placement when the layout changes.
    m_dataTableView = platform::TableView::create({0, platform::NavigationBar::kTopBarsHeight, bounds.width,
                                                   bounds.height - platform::NavigationBar::kTopBarsHeight},
                                                  platform::TableViewStyle::grouped);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForR(247, 247, 247));
    auto self = platform::sharedFrom<CommonalityEnquiryListController>(this);
    // The table holds only weak references to this controller, so the table and the controller do
    // not own each other.
    m_dataTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_dataTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    m_dataTableView->registerCellFactory(
        CommonalityEnquireListCell::kReuseIdentifier,
        [](const std::string& identifier) { return CommonalityEnquireListCell::create(identifier); });
    view()->addSubview(m_dataTableView);
    m_dataTableView->constraints().leftTo(nullptr).rightTo(nullptr).bottomTo(nullptr).topTo(
        nullptr, platform::NavigationBar::kTopBarsHeight);

    // With a page size of 999, one request brings up to 999 enquiries.
    setPageSize(kPageSize);
    setRequestUrl(KZQAPIUrl::urlForCommunityEnquireMine());
    setRequestParamBeanObject(Json::object());
    setPageTableView(m_dataTableView);
    setShowEmptView(true);
    requestDataForFirstPageWithCompletionBlock({});

    // Both blocks capture this screen weakly and do nothing once it is gone.
    auto weak = platform::weakFrom<CommonalityEnquiryListController>(this);
    setDidListArrayUpdateBlock([weak](KZQPageViewController&, const Json& rows) {
        auto self = weak.lock();
        if (!self) return;
        // An update drops every held enquiry before parsing the new rows.
        self->m_dataArr.clear();
        for (const auto& row : rows)
            self->m_dataArr.push_back(enquiryOf(row));
        self->m_dataTableView->reloadData();
    });
    setDidListArrayAddBlock([weak](KZQPageViewController&, const Json& rows) {
        auto self = weak.lock();
        // An empty added page leaves both the list and the table as they are.
        if (!self || rows.empty()) return;
        for (const auto& row : rows)
            self->m_dataArr.push_back(enquiryOf(row));
        self->m_dataTableView->reloadData();
    });
}

std::vector<std::shared_ptr<platform::Button>> CommonalityEnquiryListController::rightButtons() {
    // A new button is made on each call, so every card gets its own.
    auto wastebasket = platform::Button::create(platform::ButtonType::custom);
    wastebasket->setBackgroundColor(platform::Color::clear());
    wastebasket->setImage(platform::Image::named(Pictures::kWastebasket));
    return {wastebasket};
}

int CommonalityEnquiryListController::numberOfSectionsInTableView(platform::TableView&) {
    // There is one section per enquiry and each has a single row, so the section index picks the
    // enquiry.
    return static_cast<int>(m_dataArr.size());
}

std::shared_ptr<platform::TableViewCell>
CommonalityEnquiryListController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                                  const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CommonalityEnquireListCell>(
        tableView.dequeueReusableCellWithIdentifier_forIndexPath(CommonalityEnquireListCell::kReuseIdentifier,
                                                                 indexPath));
    cell->setSuperVC(platform::sharedFrom<KZQBaseViewController>(this));
    cell->setModel(*m_dataArr.at(static_cast<std::size_t>(indexPath.section)));
    cell->setRightUtilityButtons(rightButtons(), kUtilityButtonWidth);
    return cell;
}

double
CommonalityEnquiryListController::tableView_heightForRowAtIndexPath(platform::TableView&,
                                                                    const platform::IndexPath& indexPath) {
    return CommonalityEnquireListCell::getHeightFromModel(
        *m_dataArr.at(static_cast<std::size_t>(indexPath.section)));
}

std::shared_ptr<platform::View>
CommonalityEnquiryListController::tableView_viewForHeaderInSection(platform::TableView&, int) {
    // A blank view fills the 10-high header, which gives the gap between cards.
    return platform::View::create();
}

void CommonalityEnquiryListController::tableView_didSelectRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto section = static_cast<std::size_t>(indexPath.section);
    // A tap on a section with no matching enquiry opens nothing.
    if (section >= m_dataArr.size()) return;
    auto detail = CommonalityEnquiryDetailController::create(m_dataArr[section]);
    // The enquiry is shared: its row shows the reply as soon as the detail has sent one.
    detail->setOnReplySuccessBlock([weak = platform::weakFrom<CommonalityEnquiryListController>(this)] {
        if (auto self = weak.lock()) self->m_dataTableView->reloadData();
    });
    // Without a navigation controller, no detail screen is shown.
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

} // namespace vuvar
