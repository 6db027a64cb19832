/*
 * Builds a paging view under the plain bar and acts as both its data source and its delegate. The
 * page count and the titles come from the menu items stored by loadPager, and the page screens
 * come from the subclass's pageAtIndex. This screen is returned as the container. loadPager needs
 * the view to exist already, because it reads the view's bounds and sets the bar's title.
 */
#include "core/KZQPagerViewController.h"

#include "platform/ui/NavigationBar.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIImageCommon.h"

namespace vuvar {

namespace {

// The pager starts where the bar ends, so the two do not overlap.
constexpr double kBarHeight = platform::NavigationBar::kTopBarsHeight;

} // namespace

KZQPagerViewController::KZQPagerViewController(platform::CreateKey key) : KZQPlainViewController(key) {}

void KZQPagerViewController::loadPager(const std::string& title, std::vector<std::string> menuItems) {
    setNaviBarTitle(title);
    const auto bounds = view()->bounds();
    // Fills the root view below the bar: with a 375 x 667 view and a bar height of 64, the frame
    // is (0, 64, 375, 603).
    m_pager = platform::PagingView::create({0, kBarHeight, bounds.width, bounds.height - kBarHeight});
    m_pager->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    view()->addSubview(m_pager);
    // The items are stored before the data source is set, so the count and the titles are in place
    // by the time setUp and showPage run.
    m_menuItems = std::move(menuItems);
    m_pager->setDataSource(platform::weakFrom<KZQPagerViewController>(this));
    m_pager->setDelegate(platform::weakFrom<KZQPagerViewController>(this));
    m_pager->setUp();
    m_pager->showPage(0);
}

int KZQPagerViewController::numberOfPagesInPagingView(platform::PagingView&) {
    return static_cast<int>(m_menuItems.size());
}

std::string KZQPagerViewController::pagingView_titleForPageAtIndex(platform::PagingView&, int index) {
    // Any out-of-range index, negative ones included, gives an empty title instead of reading past
    // the vector.
    return index >= 0 && index < static_cast<int>(m_menuItems.size())
               ? m_menuItems[static_cast<std::size_t>(index)]
               : std::string();
}

std::shared_ptr<platform::ViewController>
KZQPagerViewController::pagingView_viewControllerForPageAtIndex(platform::PagingView&, int index) {
    // The subclass decides how each page's screen is made and kept.
    return pageAtIndex(index);
}

std::shared_ptr<platform::ViewController>
KZQPagerViewController::containerViewControllerForPagingView(platform::PagingView&) {
    return platform::sharedFrom<KZQPagerViewController>(this);
}

std::shared_ptr<platform::Image> KZQPagerViewController::indicatorImageForPagingView(platform::PagingView&) {
    // A solid picture in the accent colour (53, 171, 232), used as the selection indicator.
    return UIImageCommon::imageWithColor(UIColorCommon::colorForR(53, 171, 232));
}

platform::PagingMenuWidth KZQPagerViewController::menuWidthForPagingView(platform::PagingView&) {
    return platform::PagingMenuWidth::equalShare;
}

} // namespace vuvar
