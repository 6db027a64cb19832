#pragma once
// What a scroll view tells its delegate, in the order a drag produces it:
//   willBeginDragging, didScroll..., willEndDragging, didEndDragging(willDecelerate),
//   and when it settles somewhere else (a page, back inside the content):
//   willBeginDecelerating, didScroll, didEndDecelerating.
// An animated setContentOffset ends with didEndScrollingAnimation.
#include "platform/gfx/Geometry.h"

namespace platform {

class ScrollView;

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
};

} // namespace platform
