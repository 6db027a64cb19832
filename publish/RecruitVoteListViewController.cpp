/*
 * Shows the sign-ups for one recruitment in a plain table driven by the paging base. loadTableView
 * builds the table under the top bars and registers the row cell. It then sets the vote-list URL,
 * a parameter dictionary carrying the recruitment id as given, and the table, before asking for
 * page 1. Replies accumulate in listArray at one row each, and every row is a RecruiteVoteListCell
 * filled from that row's dictionary mapped to RecruitVoteModel. Rows show no selection, and a tap
 * only deselects.
 */
#include "publish/RecruitVoteListViewController.h"

#include "core/KZQAPIUrl.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/NavigationBar.h"
#include "publish/RecruiteVoteListCell.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

using platform::Json;

std::shared_ptr<RecruitVoteListViewController> RecruitVoteListViewController::create(Json recruitID) {
    return platform::make<RecruitVoteListViewController>(std::move(recruitID));
}

RecruitVoteListViewController::RecruitVoteListViewController(platform::CreateKey key, Json recruitID)
    : KZQPageViewController(key), m_recruiteId(std::move(recruitID)) {}

void RecruitVoteListViewController::viewDidLoad() {
    KZQPageViewController::viewDidLoad();
    plainNavigationBar()->setTitleColor(platform::Color::black());
    plainNavigationBar()->setTitle(kTitle);
    loadTableView();
}

void RecruitVoteListViewController::loadTableView() {
    // Placed at once as well: the empty view takes the table's frame when the first page comes.
    const platform::Rect bounds = view()->bounds();
    // Starts at the top-bars height and takes the rest of the view. The constraints below keep it
    // that way when the view resizes.
    m_dataTableView = platform::TableView::create({0, platform::NavigationBar::kTopBarsHeight, bounds.width,
                                                   bounds.height - platform::NavigationBar::kTopBarsHeight},
                                                  platform::TableViewStyle::plain);
    m_dataTableView->setBackgroundColor(UIColorCommon::colorForR(247, 247, 247));
    // The controller must be owned by a shared pointer. The data source and delegate are held
    // weakly.
    auto self = platform::sharedFrom<RecruitVoteListViewController>(this);
    m_dataTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_dataTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    m_dataTableView->registerCellFactory(RecruiteVoteListCell::kReuseIdentifier, [](const std::string& id) {
        return RecruiteVoteListCell::create(id);
    });
    view()->addSubview(m_dataTableView);
    m_dataTableView->constraints().leftTo(nullptr).rightTo(nullptr).bottomTo(nullptr).topTo(
        nullptr, platform::NavigationBar::kTopBarsHeight);

    setRequestUrl(KZQAPIUrl::urlForRecruitVoteList());
    // Sent as {"recruitmentId": id} with the Json value untouched, whether string or number.
    setRequestParamBeanObject(Json{{"recruitmentId", m_recruiteId}});
    setPageTableView(m_dataTableView);
    setShowEmptView(true);
    requestDataForFirstPageWithCompletionBlock({});
    // The base's own rows and table reload are all the list needs.
    setDidListArrayUpdateBlock([](KZQPageViewController&, const Json&) {});
    setDidListArrayAddBlock([](KZQPageViewController&, const Json&) {});
}

// All rows sit in one section, which grows as load-more pages append to listArray.
int RecruitVoteListViewController::tableView_numberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(listArray().size());
}

std::shared_ptr<platform::TableViewCell>
RecruitVoteListViewController::tableView_cellForRowAtIndexPath(platform::TableView& tableView,
                                                               const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<RecruiteVoteListCell>(
        tableView.dequeueReusableCellWithIdentifier_forIndexPath(RecruiteVoteListCell::kReuseIdentifier,
                                                                 indexPath));
    // Set on every dequeue, since reused cells keep their earlier style.
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row beyond listArray keeps whatever model the reused cell last showed.
    if (row < listArray().size()) cell->setModel(platform::fromJson<RecruitVoteModel>(listArray()[row]));
    return cell;
}

std::shared_ptr<platform::View>
RecruitVoteListViewController::tableView_viewForHeaderInSection(platform::TableView&, int) {
    // An empty view, so the 10-point header is plain space.
    return platform::View::create();
}

void RecruitVoteListViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                      const platform::IndexPath& indexPath) {
    // Only clears the highlight; no page opens.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

} // namespace vuvar
