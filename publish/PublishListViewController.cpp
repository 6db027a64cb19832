/*
 * Implements the shared list of published posts. viewDidLoad titles the bar, then builds the
 * grouped table and hands it to the paging base together with the list's request URL and an empty
 * community bean; the base fetches page 1 and fills listArray. Each reply row becomes its own
 * section of one row, so section numbers index listArray through rowAt. The bar button runs the
 * list's form factory and pushes the form, whose success block queues a page-1 reload on the main
 * queue while holding the controller only weakly. Subclasses supply the cell classes and react to
 * taps through didSelectRow.
 */
#include "publish/PublishListViewController.h"

#include "core/KZQPlainNavigationBar.h"
#include "core/PageTargets.h"
#include "core/RequestBeans.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/NavigationController.h"
#include "uikit/PictureNames.h"

#include <algorithm>

namespace vuvar {

PublishListViewController::PublishListViewController(platform::CreateKey key, List list)
    : KZQPageViewController(key), m_list(std::move(list)) {}

void PublishListViewController::viewDidLoad() {
    KZQPageViewController::viewDidLoad();
    setNaviBarTitle(m_list.barTitle);
    loadTableView();
    loadEditButton();
}

void PublishListViewController::loadTableView() {
    const auto bounds = view()->bounds();
    const double top = KZQPlainNavigationBar::barSize().height;
    // Fills the view below the bar. The height is clamped at 0, so a view shorter than the bar (40
    // high under a 64-point bar, say) gives an empty table rather than a negative height.
    m_dataTableView = platform::TableView::create({0, top, bounds.width, std::max(0.0, bounds.height - top)},
                                                  platform::TableViewStyle::grouped);
    m_dataTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_dataTableView->setBackgroundColor(m_list.background);
    if (!m_list.separators) m_dataTableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::none);
    // The controller must already be owned by a shared pointer. The table gets only weak
    // references, so it never keeps the controller alive.
    auto self = platform::sharedFrom<PublishListViewController>(this);
    m_dataTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_dataTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    // Subclass cells are registered before the table enters the view and before any page can
    // arrive.
    registerCells(*m_dataTableView);
    view()->addSubview(m_dataTableView);

    // The current community's posts.
    ReqCommunityId bean;
    // The base's URL, parameters, table and empty-view flag must all be set before the first-page
    // request below.
    setRequestUrl(m_list.requestUrl);
    setRequestParamBeanObject(bean);
    setPageTableView(m_dataTableView);
    setShowEmptView(true);
    requestDataForFirstPageWithCompletionBlock({});
}

void PublishListViewController::loadEditButton() {
    m_editButton = platform::Button::create(platform::ButtonType::custom, {0, 0, 44, 44});
    const auto picture = platform::Image::named(Pictures::kStewardPublish);
    m_editButton->setImage(picture, platform::ControlStateNormal);
    // The same picture for the pressed and selected states keeps the button's look steady when it
    // is tapped.
    m_editButton->setImage(picture, platform::ControlStateHighlighted | platform::ControlStateSelected);
    m_editButton->setAccessibilityIdentifier("steward_publish");
    m_editButton->addTarget(platform::weakCall(this, &PublishListViewController::onEditClick),
                            platform::ControlEventTouchUpInside);
    setNaviBarRightBtn(m_editButton);
}

void PublishListViewController::onEditClick() {
    // A list without a form factory has a button that does nothing.
    if (!m_list.form) return;
    auto form = m_list.form();
    form->setOnSendSuccessBlock([weak = platform::weakFrom<PublishListViewController>(this)] {
        // On the next turn, after the form has shown its text and popped; a list that has gone
        // meanwhile asks for nothing.
        platform::DispatchQueue::main().async([weak] {
            if (auto list = weak.lock()) list->requestDataForUpdatePageWithCompletionBlock({});
        });
    });
    // Without a navigation controller the form is built and given its block, then dropped.
    if (auto navigation = navigationController()) navigation->pushViewController(form, true);
}

platform::Json PublishListViewController::rowAt(int section) const {
    const auto& rows = listArray();
    // Guards against negative sections, sections past the loaded rows (section 12 with 10 rows,
    // for example) and non-dictionary entries, so callers can read keys without their own checks.
    if (section < 0 || static_cast<std::size_t>(section) >= rows.size() || !rows[section].is_object())
        return platform::Json::object();
    return rows[section];
}

int PublishListViewController::numberOfSectionsInTableView(platform::TableView&) {
    return static_cast<int>(listArray().size());
}

std::shared_ptr<platform::View>
PublishListViewController::tableView_viewForHeaderInSection(platform::TableView&, int) {
    // A blank view, so the header height from List shows only as spacing between posts.
    return platform::View::create();
}

void PublishListViewController::tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                                                  const platform::IndexPath& indexPath) {
    // Deselects first, then passes on only the section, since each post has exactly one row.
    tableView.deselectRowAtIndexPath(indexPath, true);
    didSelectRow(indexPath.section);
}

void PublishListViewController::openPage(const std::string& detailUrl) {
    // The page itself adds the steward's token, and only for the company's own addresses.
    if (detailUrl.empty() || !PageTargets::shared().plainWebView) return;
    // The page is pushed only when the factory returned one and a navigation controller exists.
    auto page = PageTargets::shared().plainWebView(detailUrl, "");
    if (auto navigation = navigationController(); navigation && page)
        navigation->pushViewController(page, true);
}

} // namespace vuvar
