#pragma once
// Frame setters, layout rows and the empty-data view for any view.
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {
class ViewController;
}

namespace vuvar {

class EmptView;

class UIViewCommon {
  public:
    // Each replaces one component of the view's frame.
    static void setX(platform::View& view, double x);
    static void setY(platform::View& view, double y);
    static void setWidth(platform::View& view, double width);
    static void setHeight(platform::View& view, double height);
    static void setSize(platform::View& view, platform::Size size);

    // The first screen found from the view's superview upward (a view whose next responder is a
    // screen); none for a view outside any screen.
    static std::shared_ptr<platform::ViewController> findViewController(const platform::View& view);

    // The main screen's bounds less the status and navigation bars (64) and the tab bar (49).
    static platform::Rect frameWithOutNavTab();
    // The main screen's bounds less the status and navigation bars (64).
    static platform::Rect frameWithOutNav();

    // A line at (0, y), deviceWidth wide and 0.5 high, light grey or in the colour given.
    static std::shared_ptr<platform::View> lineViewWithPointYY(double y);
    static std::shared_ptr<platform::View> lineViewWithPointYY(double y, platform::Color color);

    // Adds the views to the container in one row of equal widths, as high as the container:
    // LRpadding before the first and after the last, viewPadding between neighbours. An empty
    // list does nothing. Solved by constraints in the container's layout pass.
    static void makeEqualWidthViews(const std::vector<std::shared_ptr<platform::View>>& views,
                                    const std::shared_ptr<platform::View>& inView, double LRpadding,
                                    double viewPadding);
    // The same as a column of equal heights, as wide as the container.
    static void makeEqualHeightViews(const std::vector<std::shared_ptr<platform::View>>& views,
                                     const std::shared_ptr<platform::View>& inView, double LRpadding,
                                     double viewPadding);

    // Brings the view's empty-data view to the front when it has one (nothing else changes);
    // otherwise adds a new one with the frame. Answers the empty-data view.
    static std::shared_ptr<EmptView> showEmptyViewWithFrame(platform::View& view,
                                                            const platform::Rect& frame);
    // The same, but a new empty-data view is pinned to all four edges of the view.
    static std::shared_ptr<EmptView> showEmptyViewWithFullViewSize(platform::View& view);
    // Removes every empty-data view among the subviews.
    static void removeEmptyView(platform::View& view);
};

} // namespace vuvar
