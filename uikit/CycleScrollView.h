#pragma once
// An endless carousel of web pictures: one picture at a time, paging sideways (or up and down)
// without end in both directions, flipping to the next picture by itself while it holds more than
// one, with page dots, and a tap block told the index shown. Only three page slots stand in the
// scroll area (previous, current, next); they are refilled whenever a whole page moves. A page's
// picture is loaded once the page is shown or is the next (or, while a finger drags, the one
// before): a picture nobody is about to see is neither downloaded nor decoded. The flipping
// holds while the carousel is off screen (out of the window: its page covered by another screen or
// in a tab not shown; or the app in the background) and goes on from the same picture, one
// interval after it shows again.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class CycleScrollView : public platform::View, public platform::ScrollViewDelegate {
  public:
    using FetchContentView = std::function<std::shared_ptr<platform::View>(std::int64_t pageIndex)>;
    using TapAction = std::function<void(std::int64_t pageIndex)>;

    // Shows the loading picture until the pictures are set.
    static std::shared_ptr<CycleScrollView> create(const platform::Rect& frame);
    static std::shared_ptr<CycleScrollView> create(const platform::Rect& frame, double animationDuration);
    explicit CycleScrollView(platform::CreateKey, const platform::Rect& frame);
    ~CycleScrollView() override;

    // Options; they take effect at the next setUrlStrs.
    void setDidAspectFill(bool v) { m_didAspectFill = v; }
    bool didAspectFill() const { return m_didAspectFill; }
    void setIsSqureDefaultImage(bool v) { m_isSqureDefaultImage = v; }
    bool isSqureDefaultImage() const { return m_isSqureDefaultImage; }
    void setIsVerticalScroll(bool v) { m_isVerticalScroll = v; }
    bool isVerticalScroll() const { return m_isVerticalScroll; }
    void setIsHiddenPage(bool v) { m_isHiddenPage = v; }
    bool isHiddenPage() const { return m_isHiddenPage; }

    // Builds the carousel for the pictures; an empty list shows the loading picture again. The
    // flip timer is paused afterwards: startFlip starts it.
    void setUrlStrs(const std::vector<std::string>& urlStrs);
    const std::vector<std::string>& urlStrs() const { return m_urlStrs; }
    void setTapActionBlock(TapAction block) { m_TapActionBlock = std::move(block); }

    // Resumes the flip timer one interval from now (the carousel's own steps do too); while the
    // carousel is off screen the resume is kept for when it shows again.
    void startFlip();
    // Stops the flipping until the next startFlip.
    void pauseFlip();
    // Replaces the flip timer by a paused one with that period (none for 0 or less).
    void setChangeDuration(double seconds);
    double changeDuration() const { return m_changeDuration; }

    // ---- the steps ----
    void setTotalPagesCount(std::int64_t count);
    void configContentViews();
    void setScrollViewContentDataSource();
    std::int64_t getValidNextPageIndexWithPageIndex(std::int64_t pageIndex) const;
    void animationTimerDidFired(platform::Timer& timer);
    void contentViewTapAction();
    void setUpViews();
    void startLoadingPicTips();
    // Puts the offset back on a whole page of the current index when it rests between pages.
    void resetPosition();

    // ---- what it holds ----
    const std::shared_ptr<platform::PageControl>& pageControl() const { return m_pageControl; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return m_scrollView; }
    const FetchContentView& fetchContentViewAtIndex() const { return m_fetchContentViewAtIndex; }
    void setFetchContentViewAtIndex(FetchContentView fetch) { m_fetchContentViewAtIndex = std::move(fetch); }
    std::int64_t currentPageIndex() const { return m_currentPageIndex; }
    std::int64_t totalPageCount() const { return m_totalPageCount; }
    const std::vector<std::shared_ptr<platform::View>>& contentViews() const { return m_contentViews; }
    const std::shared_ptr<platform::Timer>& animationTimer() const { return m_animationTimer; }

    // ---- scroll area ----
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

    void didMoveToWindow() override;

  private:
    // A page's picture view, loading the picture at the address (none for an empty one).
    std::shared_ptr<platform::ImageView> makePictureView(const std::string& url) const;
    void showPicture(platform::ImageView& picture, const std::string& url) const;
    // Loads the picture of a page kept below (more than two pictures) once.
    void loadPage(std::int64_t index);
    double pageLength() const;
    platform::Point offsetAlongAxis(double length) const;
    // Whether anyone can see the carousel: in a window, the app not in the background.
    bool isShowing() const;
    // Holds a running timer while the carousel is off screen, and resumes it when it shows again.
    void followShowing();

    std::shared_ptr<platform::PageControl> m_pageControl;
    bool m_didAspectFill = false;
    bool m_isSqureDefaultImage = false;
    bool m_isVerticalScroll = false;
    bool m_isHiddenPage = false;
    std::shared_ptr<platform::ScrollView> m_scrollView;
    FetchContentView m_fetchContentViewAtIndex;
    TapAction m_TapActionBlock;
    std::vector<std::string> m_urlStrs;
    // With more than two pictures, each page's view, made when a slot first needs it, and whether
    // its picture has been asked for.
    struct Page {
        std::shared_ptr<platform::ImageView> view;
        bool loading = false;
    };
    std::vector<Page> m_pages;
    std::int64_t m_currentPageIndex = 0;
    std::int64_t m_totalPageCount = 0;
    std::vector<std::shared_ptr<platform::View>> m_contentViews;
    std::shared_ptr<platform::Timer> m_animationTimer;
    double m_changeDuration = 0;
    bool m_flipRunning = false; // the steps have the timer running
    bool m_flipHeld = false;    // running, but held while off screen
    std::shared_ptr<platform::NotificationCenter::Token> m_backgroundObserver;
    std::shared_ptr<platform::NotificationCenter::Token> m_foregroundObserver;
};

} // namespace vuvar
