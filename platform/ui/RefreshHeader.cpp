/*
 * Pull-to-refresh header placed above the content at attach time, remembering the scroll view's
 * top inset as its baseline. Scroll events while dragging switch idle and pulling around a
 * threshold, and releasing while pulling begins refreshing. Refreshing widens the top inset to
 * keep the header visible, and endRefreshing restores it and stamps the time label.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"

#include <cstdio>
#include <ctime>

namespace platform {

std::shared_ptr<RefreshHeader> RefreshHeader::create(Block refreshingBlock) {
    auto header = platform::make<RefreshHeader>();
    header->setRefreshingBlock(std::move(refreshingBlock));
    return header;
}

RefreshHeader::RefreshHeader(CreateKey key) : RefreshControl(key, kHeight) {
    setTitle("下拉刷新", State::idle);
    setTitle("释放更新", State::pulling);
    setTitle("正在刷新...", State::refreshing);
    m_timeLabel = Label::create();
    m_timeLabel->setFont(Font::system(12));
    m_timeLabel->setTextColor(Color::fromHex(0x999999));
    m_timeLabel->setTextAlignment(TextAlignment::center);
    addSubview(m_timeLabel);
    updateTimeText(false);
}

void RefreshHeader::updateTimeText(bool refreshed) {
    if (!refreshed) {
        m_timeLabel->setText("最后更新：无记录");
        return;
    }
    std::time_t t = static_cast<std::time_t>(RunLoop::main().clock().now());
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    // Hour and minute from localtime_r of the clock's now(), cut to whole seconds.
    std::snprintf(text, sizeof text, "最后更新：今天 %02d:%02d", local.tm_hour, local.tm_min);
    m_timeLabel->setText(text);
}

void RefreshHeader::layoutSubviews() {
    RefreshControl::layoutSubviews();
    if (m_timeLabel->isHidden()) return;
    Rect b = bounds();
    // Example: height 54 gives the state label y 6 to 27 and the time label y 27 to 48. Runs after
    // the base layout, so a hidden time label leaves the state label on the whole bounds.
    stateLabel()->setFrame({b.x, b.y + 6, b.width, b.height / 2 - 6});
    m_timeLabel->setFrame({b.x, b.midY(), b.width, b.height / 2 - 6});
}

void RefreshHeader::attached() {
    ScrollView* sv = scrollView();
    if (!sv) return;
    // Baseline the thresholds and insets are measured from.
    m_originalInsetTop = sv->contentInset().top;
    setFrame({0, -kHeight, sv->bounds().width, kHeight});
}

void RefreshHeader::scrollViewDidScroll() {
    ScrollView* sv = scrollView();
    if (!sv || isRefreshing() || isHidden() || !sv->isDragging()) return;
    // Example: a top inset of 64 means pulling once the offset passes below -118.
    bool pastThreshold = sv->contentOffset().y < -(m_originalInsetTop + kHeight);
    setState(pastThreshold ? State::pulling : State::idle);
}

void RefreshHeader::scrollViewDidEndDragging() {
    if (state() == State::pulling) beginRefreshing();
}

void RefreshHeader::beginRefreshing() {
    ScrollView* sv = scrollView();
    if (isRefreshing() || !sv) return;
    // Holds the header alive for the rest of the call even if something it sets off drops the last
    // other reference.
    auto keep = shared_from_this();
    setState(State::refreshing);
    EdgeInsets inset = sv->contentInset();
    // Set from the baseline, not added, so the inset does not grow on repeated refreshes.
    inset.top = m_originalInsetTop + kHeight;
    sv->setContentInset(inset);
    // Moved into view when started by the app; a drag settles there by itself on release.
    if (!sv->isDragging()) {
        Point offset{sv->contentOffset().x, -inset.top};
        View::animateWithDuration(kReturnDuration, [sv, offset] { sv->setContentOffset(offset); });
    }
    // After setState, since the posted block runs only while refreshing.
    executeRefreshingBlock();
}

void RefreshHeader::endRefreshing() {
    ScrollView* sv = scrollView();
    if (!isRefreshing()) return;
    auto keep = shared_from_this();
    setState(State::idle);
    // Stamped even when the header has no scroll view.
    updateTimeText(true);
    if (!sv) return;
    EdgeInsets inset = sv->contentInset();
    inset.top = m_originalInsetTop;
    sv->setContentInset(inset);
    // Moves back only while the header still shows above the new top: with a baseline of 0, an
    // offset of -54 returns to 0, one of 300 stays.
    if (!sv->isDragging() && sv->contentOffset().y < -inset.top) {
        Point offset{sv->contentOffset().x, -inset.top};
        View::animateWithDuration(kReturnDuration, [sv, offset] { sv->setContentOffset(offset); });
    }
}

} // namespace platform
