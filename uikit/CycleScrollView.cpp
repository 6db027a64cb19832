/*
 * A looping picture carousel. It shows a loading picture until addresses arrive, then uses a
 * paging scroll view with three slots (previous, current, next) that is kept centred on the middle
 * slot. When a scroll reaches an outer slot, the current index wraps forward or back and the slots
 * are rebuilt. A repeating timer steps one page ahead; it is created paused and runs only between
 * startFlip and pauseFlip, and is held while the carousel is off-window or the app is in the
 * background. setUrlStrs runs the setup in order: views, page source, page count (which fills the
 * slots), then the timer.
 */
#include "uikit/CycleScrollView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "uikit/NSTimerAddition.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIImageViewCommon.h"

#include <cmath>

namespace vuvar {

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {
// Seconds between automatic flips when there is more than one picture.
constexpr double kFlipInterval = 3;
constexpr const char* kLoadingPicture = Pictures::kCarouselLoading;
} // namespace

std::shared_ptr<CycleScrollView> CycleScrollView::create(const Rect& frame) {
    return platform::make<CycleScrollView>(frame);
}

std::shared_ptr<CycleScrollView> CycleScrollView::create(const Rect& frame, double animationDuration) {
    auto view = create(frame);
    view->setChangeDuration(animationDuration);
    return view;
}

// The loading picture stays until setUrlStrs replaces the subviews.
CycleScrollView::CycleScrollView(platform::CreateKey key, const Rect& frame) : View(key, frame) {
    startLoadingPicTips();
}

CycleScrollView::~CycleScrollView() {
    // The timer only refers to the carousel weakly; nothing must fire for a carousel that is gone.
    if (m_animationTimer) m_animationTimer->invalidate();
}

void CycleScrollView::startLoadingPicTips() {
    auto picture = platform::ImageView::create(frame());
    picture->setContentMode(platform::ContentMode::scaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setImage(platform::Image::named(kLoadingPicture));
    addSubview(picture);
}

// Gives 0 before setUpViews, which makes every slot position and step 0.
double CycleScrollView::pageLength() const {
    if (!m_scrollView) return 0;
    return m_isVerticalScroll ? m_scrollView->bounds().height : m_scrollView->bounds().width;
}

Point CycleScrollView::offsetAlongAxis(double length) const {
    return m_isVerticalScroll ? Point{0, length} : Point{length, 0};
}

// The view takes the carousel's frame and is cropped to fill it only when m_didAspectFill is set.
std::shared_ptr<platform::ImageView> CycleScrollView::makePictureView(const std::string& url) const {
    auto picture = platform::ImageView::create(frame());
    if (m_didAspectFill) {
        picture->setContentMode(platform::ContentMode::scaleAspectFill);
        picture->setClipsToBounds(true);
    }
    picture->setUserInteractionEnabled(true);
    showPicture(*picture, url);
    return picture;
}

// An empty address shows the placeholder only.
void CycleScrollView::showPicture(platform::ImageView& picture, const std::string& url) const {
    if (m_isSqureDefaultImage)
        UIImageViewCommon::loadImageWithUrl(picture, url);
    else
        UIImageViewCommon::loadImageRectangleSmallPlaceHolderWithUrl(picture, url);
}

// Each page is loaded at most once. With one or two pictures m_pages is empty, so this returns at
// once, since makePictureView has already loaded those views.
void CycleScrollView::loadPage(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(m_pages.size())) return;
    Page& page = m_pages[static_cast<std::size_t>(index)];
    if (page.loading || !page.view) return;
    page.loading = true;
    showPicture(*page.view, m_urlStrs[static_cast<std::size_t>(index)]);
}

void CycleScrollView::setUrlStrs(const std::vector<std::string>& urlStrs) {
    // An empty list clears the carousel and shows the loading picture, but leaves the stored
    // addresses, the scroll view pointer and the timer as they were.
    if (urlStrs.empty()) {
        for (auto subviews = this->subviews(); auto& v : subviews)
            v->removeFromSuperview();
        auto picture = platform::ImageView::create(frame());
        picture->setImage(platform::Image::named(kLoadingPicture));
        addSubview(picture);
        return;
    }
    m_urlStrs = urlStrs;
    setUpViews();
    setScrollViewContentDataSource();
    setTotalPagesCount(static_cast<std::int64_t>(m_urlStrs.size()));
    // A single picture gets 0, which leaves no timer at all.
    setChangeDuration(m_urlStrs.size() == 1 ? 0 : kFlipInterval);
    m_scrollView->setScrollEnabled(m_urlStrs.size() > 1);
}

void CycleScrollView::setUpViews() {
    for (auto subviews = this->subviews(); auto& v : subviews)
        v->removeFromSuperview();
    m_pageControl.reset();
    m_scrollView = platform::ScrollView::create(bounds());
    m_scrollView->setAutoresizingMask(
        platform::AutoresizingFlexibleLeftMargin | platform::AutoresizingFlexibleWidth |
        platform::AutoresizingFlexibleRightMargin | platform::AutoresizingFlexibleTopMargin |
        platform::AutoresizingFlexibleHeight | platform::AutoresizingFlexibleBottomMargin);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    auto self = platform::sharedFrom<CycleScrollView>(this);
    m_scrollView->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(self));
    const double length = pageLength();
    // A width of 320 gives content 960 wide, with the offset at 320 so the view can move either
    // way.
    m_scrollView->setContentSize(m_isVerticalScroll ? Size{m_scrollView->bounds().width, length * 3}
                                                    : Size{length * 3, m_scrollView->bounds().height});
    m_scrollView->setContentOffset(offsetAlongAxis(length));
    addSubview(m_scrollView);
    if (!m_isHiddenPage) {
        m_pageControl = platform::PageControl::create(
            {0, bounds().height - 16, platform::Screen::main().applicationFrame().width, 10});
        m_pageControl->setUserInteractionEnabled(false);
        m_pageControl->setCurrentPageIndicatorTintColor(UIColorCommon::colorForDefaultColor());
        m_pageControl->setPageIndicatorTintColor(UIColorCommon::colorForButtonDuplicateColor());
        addSubview(m_pageControl);
    }
    m_currentPageIndex = 0;
}

void CycleScrollView::setScrollViewContentDataSource() {
    m_pages.clear();
    // The closure is stored in the carousel itself, so it captures it weakly to avoid keeping it
    // alive.
    auto weak = platform::weakFrom<CycleScrollView>(this);
    if (m_urlStrs.size() > 2) {
        // Each page's view is made once, when a slot first needs it, and shows its placeholder
        // until its picture is wanted: the page shown and the one the next flip brings (see
        // configContentViews). A picture nobody is about to see costs no download nor decode.
        m_pages.resize(m_urlStrs.size());
        m_fetchContentViewAtIndex = [weak](std::int64_t index) -> std::shared_ptr<platform::View> {
            auto self = weak.lock();
            if (!self || index < 0 || index >= static_cast<std::int64_t>(self->m_pages.size()))
                return nullptr;
            Page& page = self->m_pages[static_cast<std::size_t>(index)];
            // An empty address shows only the placeholder; loadPage supplies the picture later.
            if (!page.view) page.view = self->makePictureView({});
            return page.view;
        };
        return;
    }
    // With one or two pictures the slots repeat pictures, and one view cannot stand in two slots;
    // each of them is shown or next anyway.
    m_fetchContentViewAtIndex = [weak](std::int64_t index) -> std::shared_ptr<platform::View> {
        auto self = weak.lock();
        if (!self || index < 0 || index >= static_cast<std::int64_t>(self->m_urlStrs.size())) return nullptr;
        // A fresh view with its picture is made on every call.
        return self->makePictureView(self->m_urlStrs[index]);
    };
}

void CycleScrollView::setTotalPagesCount(std::int64_t count) {
    m_totalPageCount = count;
    if (m_scrollView) {
        const double length = pageLength();
        // With fewer than two pages, the content is one page long.
        const double pages = count < 2 ? 1 : 3;
        m_scrollView->setContentSize(m_isVerticalScroll
                                         ? Size{m_scrollView->bounds().width, length * pages}
                                         : Size{length * pages, m_scrollView->bounds().height});
    }
    if (count <= 0) return;
    if (m_pageControl) {
        // A single page shows no dots.
        m_pageControl->setNumberOfPages(count > 1 ? static_cast<int>(count) : 0);
        m_pageControl->setCurrentPage(0);
    }
    configContentViews();
    startFlip();
}

std::int64_t CycleScrollView::getValidNextPageIndexWithPageIndex(std::int64_t pageIndex) const {
    // Only one step past either end wraps: with 5 pages, -1 becomes 4 and 5 becomes 0, and every
    // other value comes back unchanged.
    if (pageIndex == -1) return m_totalPageCount - 1;
    if (pageIndex == m_totalPageCount) return 0;
    return pageIndex;
}

void CycleScrollView::configContentViews() {
    if (!m_scrollView) return;
    for (auto subviews = m_scrollView->subviews(); auto& v : subviews)
        v->removeFromSuperview();
    // With current 0 of 5, the slots hold pages 4, 0 and 1.
    const std::int64_t previous = getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1);
    const std::int64_t next = getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1);
    m_contentViews.clear();
    if (m_fetchContentViewAtIndex) {
        // The order sets the slots; a null view is skipped, so the views after it each move down
        // one slot.
        for (std::int64_t index : {previous, m_currentPageIndex, next})
            if (auto view = m_fetchContentViewAtIndex(index)) m_contentViews.push_back(view);
    }
    // Only the current and next pages are loaded here; the previous one is loaded when a drag
    // begins.
    loadPage(m_currentPageIndex);
    loadPage(next);
    const double length = pageLength();
    for (std::size_t k = 0; k < m_contentViews.size(); ++k) {
        auto& view = m_contentViews[k];
        Rect f = view->frame();
        // Slot k starts at k page lengths along the scroll axis.
        Point origin = offsetAlongAxis(length * static_cast<double>(k));
        view->setFrame({origin.x, origin.y, f.width, f.height});
        view->setUserInteractionEnabled(true);
        // A prepared view comes back many times: it keeps one tap recogniser only.
        for (auto recognizers = view->gestureRecognizers(); auto& r : recognizers)
            view->removeGestureRecognizer(r);
        view->addGestureRecognizer(platform::TapGestureRecognizer::create(
            platform::ignoreArgs(platform::weakCall(this, &CycleScrollView::contentViewTapAction))));
        m_scrollView->addSubview(view);
    }
    // One page puts the offset on the third slot; more pages put it on the middle slot.
    m_scrollView->setContentOffset(offsetAlongAxis(m_totalPageCount == 1 ? length * 2 : length), false);
}

void CycleScrollView::setChangeDuration(double seconds) {
    m_changeDuration = seconds;
    // Both flags are cleared, so a new timer does not flip until startFlip runs again.
    m_flipRunning = m_flipHeld = false;
    if (m_animationTimer) {
        m_animationTimer->invalidate();
        m_animationTimer.reset();
    }
    if (seconds <= 0) return;
    // Weakly: the carousel's destructor stops the timer, so a discarded carousel stops flipping.
    m_animationTimer =
        platform::Timer::scheduledTimer(platform::Duration(seconds), true,
                                        platform::weakCall(this, &CycleScrollView::animationTimerDidFired));
    NSTimerAddition::pauseTimer(*m_animationTimer);
}

void CycleScrollView::startFlip() {
    if (!m_animationTimer) return;
    // The notification observers are added once per carousel.
    if (!m_backgroundObserver) {
        auto& center = platform::NotificationCenter::defaultCenter();
        auto follow = platform::ignoreArgs(platform::weakCall(this, &CycleScrollView::followShowing));
        m_backgroundObserver =
            center.addObserver(platform::Application::didEnterBackgroundNotification, follow);
        m_foregroundObserver =
            center.addObserver(platform::Application::willEnterForegroundNotification, follow);
    }
    m_flipRunning = true;
    // Held when the carousel has no window or the app is in the background.
    m_flipHeld = !isShowing();
    if (m_flipHeld)
        NSTimerAddition::pauseTimer(*m_animationTimer);
    else
        NSTimerAddition::resumeTimerAfterTimeInterval(*m_animationTimer, m_changeDuration);
}

void CycleScrollView::pauseFlip() {
    // Clearing m_flipRunning stops followShowing from resuming the timer during a drag.
    m_flipRunning = m_flipHeld = false;
    if (m_animationTimer) NSTimerAddition::pauseTimer(*m_animationTimer);
}

bool CycleScrollView::isShowing() const {
    return window() != nullptr &&
           platform::Application::shared().applicationState() != platform::ApplicationState::background;
}

// A flip nobody sees would only make the window draw again; the picture shown stays, so the
// carousel goes on from it.
void CycleScrollView::followShowing() {
    // Does nothing unless startFlip has run since the last pause.
    if (!m_animationTimer || !m_flipRunning) return;
    const bool showing = isShowing();
    if (!showing && !m_flipHeld) {
        m_flipHeld = true;
        NSTimerAddition::pauseTimer(*m_animationTimer);
    } else if (showing && m_flipHeld) {
        m_flipHeld = false;
        NSTimerAddition::resumeTimerAfterTimeInterval(*m_animationTimer, m_changeDuration);
    }
}

void CycleScrollView::didMoveToWindow() {
    View::didMoveToWindow();
    followShowing();
}

void CycleScrollView::animationTimerDidFired(platform::Timer&) {
    if (!m_scrollView) return;
    // Steps one page ahead with animation; scrollViewDidScroll then sees the outer slot reached
    // and rotates the pages.
    Point o = m_scrollView->contentOffset();
    Point step = offsetAlongAxis(pageLength());
    m_scrollView->setContentOffset({o.x + step.x, o.y + step.y}, true);
}

void CycleScrollView::contentViewTapAction() {
    if (m_TapActionBlock) m_TapActionBlock(m_currentPageIndex);
}

void CycleScrollView::resetPosition() {
    if (!m_scrollView) return;
    // Uses the carousel's own frame rather than the scroll view's bounds.
    const double length = m_isVerticalScroll ? frame().height : frame().width;
    if (length <= 0) return;
    const double along =
        m_isVerticalScroll ? m_scrollView->contentOffset().y : m_scrollView->contentOffset().x;
    // With length 320 and offset 480, the remainder is 160, so the view scrolls to the current
    // index times 320.
    if (std::fmod(along, length) != 0)
        m_scrollView->setContentOffset(offsetAlongAxis(static_cast<double>(m_currentPageIndex) * length),
                                       true);
}

void CycleScrollView::scrollViewWillBeginDragging(platform::ScrollView&) {
    pauseFlip();
    // A finger may bring the page before as well as the next.
    loadPage(getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1));
}

void CycleScrollView::scrollViewDidEndDragging(platform::ScrollView&, bool) {
    startFlip();
}

void CycleScrollView::scrollViewDidScroll(platform::ScrollView& scrollView) {
    const double length = pageLength();
    if (length <= 0 || m_totalPageCount <= 0) return;
    // The offset is truncated, so 639.7 does not count as reaching 640.
    const double o =
        std::trunc(m_isVerticalScroll ? scrollView.contentOffset().y : scrollView.contentOffset().x);
    // With length 320, an offset of 640 or more moves to the next page, 0 or less moves to the
    // previous one, and anything between changes nothing.
    if (o >= 2 * length) {
        m_currentPageIndex = getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1);
    } else if (o <= 0) {
        m_currentPageIndex = getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1);
    } else {
        return;
    }
    if (m_pageControl) m_pageControl->setCurrentPage(static_cast<int>(m_currentPageIndex));
    // Rebuilding puts the offset back on the centre slot, so the next scroll starts from the
    // middle.
    configContentViews();
}

void CycleScrollView::scrollViewDidEndDecelerating(platform::ScrollView&) {
    // After deceleration, the view scrolls back to the middle slot with animation.
    if (m_scrollView) m_scrollView->setContentOffset(offsetAlongAxis(pageLength()), true);
}

} // namespace vuvar
