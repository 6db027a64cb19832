#pragma once
// What a scroll view tells its delegate, in the order a drag produces it:
//   willBeginDragging, didScroll..., willEndDragging, didEndDragging(willDecelerate),
//   and when it settles somewhere else (a page, back inside the content):
//   willBeginDecelerating, didScroll, didEndDecelerating.
// An animated setContentOffset ends with didEndScrollingAnimation.
//
// Zooming: the delegate names the view that zooms (viewForZoomingInScrollView; none, no zoom).
// Every change of the zoom scale is followed by didZoom; a pinch and an animated zoom begin with
// willBeginZooming and end with didEndZooming.
#include "platform/gfx/Geometry.h"

#include <memory>

namespace platform {

class ScrollView;
class View;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The delegate may change where the scroll view comes to rest.
    virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/, Point* /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
};

} // namespace platform
