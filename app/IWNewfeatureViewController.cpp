/*
 * Runs a first-launch guide of kPageCount full-screen pictures in a horizontally paging scroll
 * view, with page dots over it, a start button on the last page and, outside request mode, a skip
 * button. viewDidLoad builds the scroll view before the page control, so the dots are added later
 * and sit above the pages. Pictures are decoded lazily by showPagesInView, first for offset 0
 * during setup and then from scrollViewDidScroll, which also moves the dots. Both buttons call
 * start, which either goes back in request mode or makes a login screen the window's root. The
 * page views and both controls are held weakly, so the view hierarchy owns them.
 */
#include "app/IWNewfeatureViewController.h"

#include "account/LoginViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "uikit/PictureNames.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>
#include <cmath>

namespace vuvar {

namespace {
// The platform's standard system font size.
constexpr double kSystemFontSize = 14;
} // namespace

std::shared_ptr<IWNewfeatureViewController> IWNewfeatureViewController::create() {
    return platform::make<IWNewfeatureViewController>();
}

std::shared_ptr<IWNewfeatureViewController> IWNewfeatureViewController::self() {
    return platform::sharedFrom<IWNewfeatureViewController>(this);
}

void IWNewfeatureViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    // Only request mode gets a title, because only there is the guide a pushed screen.
    if (m_isShow) setTitle("vuvar");
    setupScrollView();
    setupPageControl();
}

void IWNewfeatureViewController::viewWillAppear(bool animated) {
    KZQBaseViewController::viewWillAppear(animated);
    // Request mode keeps whatever status bar style the pushing screen set.
    if (!m_isShow) platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::lightContent);
}

void IWNewfeatureViewController::setupScrollView() {
    const platform::Rect bounds = view()->bounds();
    auto scrollView = platform::ScrollView::create(bounds);
    scrollView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    // The scroll view gets a weak reference, so it does not own the controller.
    scrollView->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(self()));
    view()->addSubview(scrollView);
    m_scrollView = scrollView;

    const double width = bounds.width;
    const double height = bounds.height;
    for (int i = 0; i < kPageCount; ++i) {
        // Page i starts at x = width × i; with width 375 the last page, i = 3, starts at 1125.
        auto imageView = platform::ImageView::create(platform::Rect{width * i, 0, width, height});
        scrollView->addSubview(imageView);
        m_pageViews.push_back(imageView);
        // Only the last page gets the start button, so it scrolls along with that page.
        if (i == kPageCount - 1) setupLastImageView(imageView);
    }
    // Paging uses only the width, here 4 × 375 = 1500; the height of 0 gives no vertical extent.
    scrollView->setContentSize(platform::Size{width * kPageCount, 0});
    scrollView->setPagingEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setBounces(false);
    // At offset 0 only page 0 has a picture on the first frame.
    showPagesInView(0, width);
    // The skip button goes on the controller's view, not the scroll view, so it stays in place
    // over every page.
    if (!m_isShow) addSkipButton(view());
}

std::shared_ptr<platform::ImageView> IWNewfeatureViewController::pageView(int page) const {
    // An index out of range, or a page view that is gone, gives nullptr.
    return page >= 0 && page < int(m_pageViews.size()) ? m_pageViews[std::size_t(page)].lock() : nullptr;
}

void IWNewfeatureViewController::showPagesInView(double offset, double width) {
    // A zero width would divide by zero below.
    if (width <= 0) return;
    // Every page the view shows a part of: one at rest, two while it moves.
    const int first = std::clamp(static_cast<int>(std::floor(offset / width)), 0, kPageCount - 1);
    // Offset 500 and width 375 give 1.33, so pages 1 and 2 load; offset 750 gives 2 and 2, one
    // page. The clamp keeps the indices within 0…3.
    const int last = std::clamp(static_cast<int>(std::ceil(offset / width)), 0, kPageCount - 1);
    for (int i = first; i <= last; ++i) {
        auto view = pageView(i);
        // Only pages without a picture decode one, and a picture once set is never dropped.
        if (view && !view->image()) view->setImage(platform::Image::named(Pictures::kNewFeaturePages[i]));
    }
}

void IWNewfeatureViewController::setupPageControl() {
    const platform::Rect bounds = view()->bounds();
    auto pageControl = platform::PageControl::create(platform::Rect{0, 0, 100, 30});
    pageControl->setNumberOfPages(kPageCount);
    // Centred horizontally, 30 points above the bottom edge.
    pageControl->setCenter(platform::Point{bounds.width * 0.5, bounds.height - 30});
    // The dots ignore taps, so pages change only by scrolling.
    pageControl->setUserInteractionEnabled(false);
    pageControl->setCurrentPageIndicatorTintColor(UIColorCommon::colorForR(20, 200, 183));
    pageControl->setPageIndicatorTintColor(UIColorCommon::colorForR(189, 189, 189));
    view()->addSubview(pageControl);
    m_pageControl = pageControl;
}

void IWNewfeatureViewController::addSkipButton(const std::shared_ptr<platform::View>& view) {
    // The x position comes from the screen's application frame, not the view: width 375 puts the
    // 50×50 button at x 315, 10 points from the right edge.
    const double width = platform::Screen::main().applicationFrame().width;
    auto skip = platform::Image::named(Pictures::kSkip);
    auto button =
        UIButtonCommon::buttonWithFrame(platform::Rect{width - 60, 10, 50, 50}, skip, skip,
                                        platform::weakCall(this, &IWNewfeatureViewController::start));
    button->setTitle(kSkipTitle);
    button->setTitleColor(platform::Color::white());
    // One point under the system size, so 13.
    button->titleLabel()->setFont(platform::Font::system(kSystemFontSize - 1));
    view->addSubview(button);
}

void IWNewfeatureViewController::setupLastImageView(const std::shared_ptr<platform::ImageView>& imageView) {
    // Enabled so that the button inside the image view can receive taps.
    imageView->setUserInteractionEnabled(true);
    auto button = UIButtonCommon::buttonFillGroundWithTitle_fontSize_frame(
        kStartTitle, 15, platform::Rect{0, 0, UIDeviceCommon::deviceWidth() / 2, 40},
        platform::weakCall(this, &IWNewfeatureViewController::start));
    const platform::Rect frame = imageView->frame();
    // Half the page's width across and 87% of its height down: height 667 puts the centre at
    // 580.29.
    button->setCenter(platform::Point{frame.width / 2, frame.height * 0.87});
    // Replaces the width set at creation with half the application frame's width; setting bounds
    // keeps the centre just set.
    button->setBounds(platform::Rect{0, 0, platform::Screen::main().applicationFrame().width / 2, 40});
    imageView->addSubview(button);
}

void IWNewfeatureViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    auto pageControl = m_pageControl.lock();
    const double width = scrollView.bounds().width;
    showPagesInView(scrollView.contentOffset().x, width);
    // The pages still load when there is no page control.
    if (!pageControl || width <= 0) return;
    // Adding 0.5 rounds to the nearest page: offset 200 with width 375 gives 0.53 + 0.5, which
    // truncates to page 1.
    const int page = static_cast<int>(scrollView.contentOffset().x / width + 0.5);
    pageControl->setCurrentPage(page);
    // On the last page the dots hide and leave room for the start button.
    pageControl->setHidden(page == kPageCount - 1);
}

void IWNewfeatureViewController::start() {
    if (m_isShow) {
        backButtonAction();
        return;
    }
    // The guide goes away when the window lets it go below; it finishes this first.
    auto keep = self();
    auto& app = platform::Application::shared();
    // The login screen gets a visible status bar with the default style instead of the guide's
    // light one.
    app.setStatusBarHidden(false);
    app.setStatusBarStyle(platform::StatusBarStyle::defaultStyle);
    auto window = view()->window();
    // When the view is not in a window, the key window is used instead.
    if (!window) window = platform::Window::keyWindow();
    // With no window at all, starting does nothing.
    if (!window) return;
    window->setRootViewController(LoginViewController::create());
}

} // namespace vuvar
