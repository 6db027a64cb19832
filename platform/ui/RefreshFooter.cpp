/*
 * Load-more footer that keeps itself just below the scroll view's content and adds its own height
 * to the bottom inset while shown. Upward drags that bring its lower edge into view, or a tap,
 * start refreshing from idle. The noMoreData state blocks both until resetNoMoreData. Hiding
 * removes the inset and showing adds it back.
 */
#include "platform/ui/RefreshFooter.h"

#include "platform/ui/ScrollView.h"

namespace platform {

std::shared_ptr<RefreshFooter> RefreshFooter::create(Block refreshingBlock) {
    auto footer = platform::make<RefreshFooter>();
    footer->setRefreshingBlock(std::move(refreshingBlock));
    return footer;
}

RefreshFooter::RefreshFooter(CreateKey key) : RefreshControl(key, kHeight) {
    setTitle("上拉加载更多", State::idle);
    setTitle("正在加载...", State::refreshing);
    setTitle("没有更多数据了", State::noMoreData);
}

void RefreshFooter::attached() {
    ScrollView* sv = scrollView();
    if (!sv) return;
    scrollViewContentSizeDidChange();
    // m_insetAdded makes this safe to call again from setHidden(false): the inset grows only once.
    if (!isHidden() && !m_insetAdded) {
        EdgeInsets inset = sv->contentInset();
        inset.bottom += kHeight;
        sv->setContentInset(inset);
        m_insetAdded = true;
    }
    // Baseline for telling upward scrolls from downward ones.
    m_lastOffsetY = sv->contentOffset().y;
}

void RefreshFooter::detached() {
    ScrollView* sv = scrollView();
    // Only removes what attached added.
    if (!sv || !m_insetAdded) return;
    EdgeInsets inset = sv->contentInset();
    inset.bottom -= kHeight;
    sv->setContentInset(inset);
    m_insetAdded = false;
}

void RefreshFooter::setHidden(bool hidden) {
    RefreshControl::setHidden(hidden);
    if (!scrollView()) return;
    if (hidden)
        detached();
    else
        attached();
}

void RefreshFooter::scrollViewContentSizeDidChange() {
    ScrollView* sv = scrollView();
    if (!sv) return;
    setFrame({0, sv->contentSize().height, sv->bounds().width, kHeight});
}

void RefreshFooter::checkTrigger() {
    ScrollView* sv = scrollView();
    // Only idle fires; refreshing and noMoreData ignore the drag.
    if (!sv || isHidden() || state() != State::idle) return;
    // Fully in view, reached by pulling the content up.
    double visibleBottom = sv->contentOffset().y + sv->bounds().height;
    // Example: content 1000 high puts the footer at 1000 to 1044; with a scroll view 600 high it
    // fires once the offset reaches 443.5. The half point absorbs fractional offsets.
    if (visibleBottom >= frame().maxY() - 0.5) beginRefreshing();
}

void RefreshFooter::scrollViewDidScroll() {
    ScrollView* sv = scrollView();
    if (!sv) return;
    double y = sv->contentOffset().y;
    bool pulledUp = y > m_lastOffsetY;
    // The baseline updates on every scroll, dragging or not.
    m_lastOffsetY = y;
    if (sv->isDragging() && pulledUp) checkTrigger();
}

void RefreshFooter::scrollViewDidEndDragging() {}

void RefreshFooter::beginRefreshing() {
    if (state() == State::refreshing || state() == State::noMoreData) return;
    setState(State::refreshing);
    executeRefreshingBlock();
}

void RefreshFooter::endRefreshing() {
    if (state() == State::refreshing) setState(State::idle);
}

void RefreshFooter::endRefreshingWithNoMoreData() {
    // Taken from any state, refreshing included.
    setState(State::noMoreData);
}

void RefreshFooter::resetNoMoreData() {
    if (state() == State::noMoreData) setState(State::idle);
}

void RefreshFooter::touchesEnded(const std::vector<Touch>& touches) {
    // A tap in idle starts loading and is not passed on.
    if (state() == State::idle && !isHidden()) return beginRefreshing();
    RefreshControl::touchesEnded(touches);
}

} // namespace platform
