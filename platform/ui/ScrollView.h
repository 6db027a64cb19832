#pragma once
// A view whose bounds origin is the content offset. Dragging moves the offset 1:1 with the
// finger (also past the edges when it bounces; the rubber band is not damped, so a test can
// reason in points). On release the content goes on with the finger's speed and slows down at
// the phone's normal rate (a fling), runs past an edge and springs back when it bounces, and a
// paging scroll view moves on to the next page in the fling's direction (or back to the nearest
// one when the finger was slow); the delegate may name another resting place. That motion runs
// frame by frame on the main RunLoop's clock (FrameClock), with the delegate calls in the
// platform's order; a finger that lands on the moving content stops it (that touch selects
// nothing).
//
// Zooming scales the delegate's zooming view (viewForZoomingInScrollView) by a transform between
// the minimum and the maximum zoom scale; the content size becomes that view's scaled size and
// the view is placed with its scaled frame at the content's origin (the delegate may centre it
// again in scrollViewDidZoom). Animated zooms take their end state at once and are drawn moving
// there for 0.3 s (a view animation); they end after those 0.3 s on the RunLoop.
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {

class FrameClock;

class RefreshControl;
class RefreshHeader;
class RefreshFooter;

enum class ScrollViewKeyboardDismissMode { none, onDrag, interactive };

class ScrollView : public View {
  public:
    static std::shared_ptr<ScrollView> create(const Rect& frame = {});
    explicit ScrollView(CreateKey, const Rect& frame = {});
    ~ScrollView() override;

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin(); }
    void setContentOffset(Point offset);
    // Animated: the offset applies at once and is drawn moving there (a view animation);
    // didEndScrollingAnimation follows after 0.3 s.
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(EdgeInsets inset);
    EdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(EdgeInsets i) { m_indicatorInsets = i; }
    // The offsets the content can rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least so that the rectangle (content coordinates) is visible.
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isPagingEnabled() const { return m_paging; }
    void setPagingEnabled(bool p) { m_paging = p; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool b) { m_bounces = b; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool b) { m_alwaysBounceVertical = b; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool b) { m_alwaysBounceHorizontal = b; }
    bool showsHorizontalScrollIndicator() const { return m_showsH; }
    void setShowsHorizontalScrollIndicator(bool s) { m_showsH = s; }
    bool showsVerticalScrollIndicator() const { return m_showsV; }
    void setShowsVerticalScrollIndicator(bool s) { m_showsV = s; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool e) { m_scrollEnabled = e; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool s) { m_scrollsToTop = s; }
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool d) { m_directionalLock = d; }
    ScrollViewKeyboardDismissMode keyboardDismissMode() const { return m_dismissMode; }
    void setKeyboardDismissMode(ScrollViewKeyboardDismissMode m) { m_dismissMode = m; }

    // ---- zooming ----
    double zoomScale() const { return m_zoomScale; }
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }
    // Clamped to the minimum and maximum; nothing happens without a zooming view or when the
    // scale is already the current one.
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that the rectangle (in the zooming view's own coordinates) fills the view as far
    // as the zoom limits allow, and scrolls it into view.
    void zoomToRect(const Rect& rect, bool animated);
    bool isZooming() const { return m_zooming; }
    bool isZoomBouncing() const { return false; }
    // A two-finger pinch (test and driver helper): the zoom is multiplied by `factor` around
    // `center` (this view's bounds coordinates), clamped, and ends as the fingers lift.
    void pinch(double factor, Point center);

    bool isDragging() const { return m_dragging; }
    bool isTracking() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // The phone's normal deceleration: a fling keeps this share of its speed every millisecond.
    static constexpr double kDecelerationRate = 0.998;
    // How far a fling at `velocity` (points per second) carries the content with nothing in
    // its way.
    static double decelerationDistance(double velocity);
    // Stops the content where it is now (no didEndDecelerating).
    void stopDecelerating();

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    // The pan recogniser that drives dragging (attached to this view).
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }

    // A drag without touches: the finger goes from `from` to `to` (any coordinates; only the
    // difference counts) in `steps` moves, then lifts. Fires the delegate as a real drag does.
    // No time passes during it, so the finger has no speed when it lifts: the content only
    // settles (back inside its edges, or on the nearest page).
    void drag(Point from, Point to, int steps = 10);

    // Pull-to-refresh above the content and load-more below it (added as subviews).
    void setRefreshHeader(std::shared_ptr<RefreshHeader> header);
    const std::shared_ptr<RefreshHeader>& refreshHeader() const { return m_header; }
    void setRefreshFooter(std::shared_ptr<RefreshFooter> footer);
    const std::shared_ptr<RefreshFooter>& refreshFooter() const { return m_footer; }

  protected:
    // Subclasses hear about scrolling before the delegate does.
    virtual void contentOffsetDidChange() {}
    void boundsSizeDidChange(Size oldSize) override;

  private:
    friend class RefreshControl;
    friend class Window;
    struct Motion;
    // A finger landed on the content while it moved: it stops, and the window keeps that touch
    // from the views inside. Returns whether it was moving.
    bool catchMotion();
    // The finger that stopped the content lifted without dragging: it settles where it may rest.
    void releaseCaught();
    void startMotion(std::unique_ptr<Motion> motion);
    void stepMotion(double time);
    // Where the content rests after a release from `offset` at `velocity` (points per second).
    Point restingPlace(Point offset, Point velocity) const;
    void beginDragging();
    void dragBy(Point translation);
    void endDragging();
    void didScroll();
    std::vector<RefreshControl*> refreshControls() const;
    std::shared_ptr<View> zoomingView();
    // Applies the scale and an offset (clamped into the content), then tells the delegate.
    void applyZoom(View& view, double scale, Point offset);
    void endZooming(bool animated);

    Size m_contentSize;
    EdgeInsets m_contentInset;
    EdgeInsets m_indicatorInsets;
    bool m_paging = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_showsH = true;
    bool m_showsV = true;
    bool m_scrollEnabled = true;
    bool m_scrollsToTop = true;
    bool m_directionalLock = false;
    ScrollViewKeyboardDismissMode m_dismissMode = ScrollViewKeyboardDismissMode::none;
    bool m_dragging = false;
    bool m_decelerating = false;
    Point m_dragStartOffset;
    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<RefreshHeader> m_header;
    std::shared_ptr<RefreshFooter> m_footer;
    DelayedTask m_scrollAnimationTask;
    double m_zoomScale = 1;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    bool m_zooming = false;
    DelayedTask m_zoomAnimationTask;
    std::unique_ptr<Motion> m_motion;
    bool m_steppingMotion = false;
    std::shared_ptr<FrameClock> m_frameClock;
};

} // namespace platform
