/*
 * Shows photos full screen, one per page of a horizontally paging scroll view; each page is itself
 * a zooming scroll view around one picture. viewDidLoad builds the pages, the black backdrop and
 * the position label, and wires the taps and the long press. The paging callbacks keep
 * m_currentIndex and the label in step with the offset. With the zoom style, and the current
 * photo's source view in a window, an animated appearance or disappearance moves the picture
 * between that view's rectangle and the whole page while the backdrop fades.
 */
#include "platform/ui/PhotoBrowser.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<PhotoBrowser> PhotoBrowser::create(std::vector<BrowserPhoto> photos, int currentIndex) {
    return platform::make<PhotoBrowser>(std::move(photos), currentIndex);
}

PhotoBrowser::PhotoBrowser(CreateKey key, std::vector<BrowserPhoto> photos, int currentIndex)
    : ViewController(key), m_photos(std::move(photos)) {
    // Out-of-range indices are clamped: 5 photos with index 9 give 4; an empty list gives 0.
    const int last = std::max(0, static_cast<int>(m_photos.size()) - 1);
    m_currentIndex = std::clamp(currentIndex, 0, last);
}

std::shared_ptr<View> PhotoBrowser::sourceView() const {
    // A photo's own source view takes precedence over the browser-wide one.
    if (m_currentIndex >= 0 && static_cast<std::size_t>(m_currentIndex) < m_photos.size())
        if (auto own = m_photos[static_cast<std::size_t>(m_currentIndex)].sourceView.lock()) return own;
    return m_sourceView.lock();
}

bool PhotoBrowser::showOver(ViewController& owner) {
    // The browser is presented only when the owner's view is in a window; the return value tells
    // whether it ended up presented.
    if (!owner.isViewLoaded() || !owner.view()->window()) return false;
    owner.presentViewController(platform::sharedFrom<PhotoBrowser>(this), true);
    return presentingViewController() != nullptr;
}

void PhotoBrowser::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    const Rect b = root->bounds();
    // The black is a view of its own so that it can fade while a picture zooms.
    m_backdrop = View::create(b);
    m_backdrop->setBackgroundColor(Color::black());
    m_backdrop->setAutoresizingMask(AutoresizingFlexibleSize);
    root->addSubview(m_backdrop);
    m_scrollView = ScrollView::create(b);
    m_scrollView->setPagingEnabled(true);
    // The content is one page width per photo: 3 photos at 320 points give 960.
    m_scrollView->setContentSize({b.width * static_cast<double>(m_photos.size()), b.height});
    auto self = platform::sharedFrom<PhotoBrowser>(this);
    for (std::size_t i = 0; i < m_photos.size(); ++i) {
        // Page i starts at x = i * width.
        auto page = ScrollView::create({b.width * static_cast<double>(i), 0, b.width, b.height});
        page->setMaximumZoomScale(kMaximumZoom);
        page->setShowsHorizontalScrollIndicator(false);
        page->setShowsVerticalScrollIndicator(false);
        // Every page reports to this browser, and viewForZoomingInScrollView works out which page
        // it was.
        page->setDelegate(self);
        auto picture = ImageView::create({0, 0, b.width, b.height});
        picture->setContentMode(ContentMode::scaleAspectFit);
        // Without a loader, the pictures stay empty.
        if (m_loader) m_loader(*picture, m_photos[i].originalUrl);
        page->addSubview(picture);
        m_scrollView->addSubview(page);
        m_pages.push_back(page);
        m_pictures.push_back(picture);
    }
    m_scrollView->setContentOffset({b.width * m_currentIndex, 0});
    root->addSubview(m_scrollView);

    m_positionLabel = Label::create(Rect{0, 30, b.width, 20});
    m_positionLabel->setTextColor(Color::white());
    m_positionLabel->setTextAlignment(TextAlignment::center);
    root->addSubview(m_positionLabel);
    showPosition();
    // The delegate is set after the first offset, so positioning on the start page does not go
    // through scrollViewDidScroll; showPosition above has already filled in the label.
    m_scrollView->setDelegate(self);

    // Closed as it was opened: presented over a screen, or pushed on a stack.
    auto close = TapGestureRecognizer::create([weak = weak_from_this()](GestureRecognizer&) {
        auto self = weak.lock();
        if (!self) return;
        // The browser pops only when it is on a stack and not presented; otherwise it dismisses.
        if (auto stack = self->navigationController(); stack && !self->presentingViewController())
            stack->popViewControllerAnimated(true);
        else
            self->dismissViewControllerAnimated(true);
    });
    auto doubleTap = TapGestureRecognizer::create(platform::weakCall(this, &PhotoBrowser::doubleTapped));
    doubleTap->setNumberOfTapsRequired(2);
    // A single tap closes only once it is clear no second tap follows.
    close->requireGestureRecognizerToFail(doubleTap);
    root->addGestureRecognizer(doubleTap);
    root->addGestureRecognizer(close);
    root->addGestureRecognizer(
        LongPressGestureRecognizer::create(platform::weakCall(this, &PhotoBrowser::longPressed)));
}

void PhotoBrowser::doubleTapped(GestureRecognizer& recognizer) {
    if (m_pages.empty()) return;
    auto& page = *m_pages[static_cast<std::size_t>(m_currentIndex)];
    // A double tap on a zoomed-in page returns it to scale 1 instead of zooming further.
    if (page.zoomScale() > 1) {
        page.setZoomScale(1, true);
        return;
    }
    // Twice the size, the place under the finger in the middle.
    const Point at = recognizer.locationInView(m_pictures[static_cast<std::size_t>(m_currentIndex)].get());
    // For a 320×480 page tapped at (100, 200), the rectangle is 160×240 at (20, 80), which doubles
    // the scale around the tap.
    const double width = page.bounds().width / 2, height = page.bounds().height / 2;
    page.zoomToRect({at.x - width / 2, at.y - height / 2, width, height}, true);
}

void PhotoBrowser::longPressed(GestureRecognizer& recognizer) {
    // The sheet is offered only once, when the press begins, and only if there is a saver.
    if (recognizer.state() != GestureRecognizer::State::began || !m_saver) return;
    ActionSheet::create("", platform::weakFrom<PhotoBrowser>(this), "取消", "", {kSaveTitle})
        ->showInView(view());
}

void PhotoBrowser::actionSheet_clickedButtonAtIndex(ActionSheet&, int buttonIndex) {
    // Only button 0, with a saver and at least one picture, saves the current picture's image.
    if (buttonIndex != 0 || !m_saver || m_pictures.empty()) return;
    m_saver(m_pictures[static_cast<std::size_t>(m_currentIndex)]->image());
}

std::shared_ptr<View> PhotoBrowser::viewForZoomingInScrollView(ScrollView& scrollView) {
    // The paging scroll view is not among the pages, so it gets no zooming view.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == &scrollView) return m_pictures[i];
    return nullptr;
}

void PhotoBrowser::scrollViewDidZoom(ScrollView& scrollView) {
    // A picture smaller than its page stays in the middle of it.
    auto picture = viewForZoomingInScrollView(scrollView);
    if (!picture) return;
    const Rect b = scrollView.bounds();
    const Size content = scrollView.contentSize();
    // The picture's centre is the larger of the bounds and the content size, halved: content 300
    // wide in a 320-wide page keeps x at 160.
    picture->setCenter({std::max(b.width, content.width) / 2, std::max(b.height, content.height) / 2});
}

bool PhotoBrowser::presentsItself() const {
    return m_style == PhotoBrowserStyle::zoom && thumbnailRect().has_value();
}

std::optional<Rect> PhotoBrowser::thumbnailRect() const {
    auto source = sourceView();
    if (!source || !source->window() || m_pages.empty()) return std::nullopt;
    // The source's rectangle is converted into the current page, where the picture's frame lives.
    return source->convertRectToView(source->bounds(),
                                     m_pages[static_cast<std::size_t>(m_currentIndex)].get());
}

void PhotoBrowser::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (animated && presentsItself()) zoom(true);
}

void PhotoBrowser::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (animated && presentsItself()) zoom(false);
}

void PhotoBrowser::zoom(bool in) {
    auto thumbnail = thumbnailRect();
    if (!thumbnail || m_pictures.empty()) return;
    auto picture = m_pictures[static_cast<std::size_t>(m_currentIndex)];
    auto& page = *m_pages[static_cast<std::size_t>(m_currentIndex)];
    // It shrinks back from its whole size.
    if (!in) page.setZoomScale(1, false);
    const Rect full = page.bounds();
    // Zooming in starts from the thumbnail with the backdrop and label invisible, set without
    // animation so only the move to full size is animated.
    if (in)
        View::performWithoutAnimation([&] {
            picture->setFrame(*thumbnail);
            m_backdrop->setAlpha(0);
            m_positionLabel->setAlpha(0);
        });
    View::animateWithDuration(transitionDuration, Duration(0), AnimationOptionCurveEaseInOut, [&] {
        picture->setFrame(in ? full : *thumbnail);
        m_backdrop->setAlpha(in ? 1 : 0);
        m_positionLabel->setAlpha(in ? 1 : 0);
    });
}

void PhotoBrowser::scrollViewDidScroll(ScrollView& scrollView) {
    if (&scrollView != m_scrollView.get()) return;
    const double width = scrollView.bounds().width;
    if (width <= 0 || m_photos.empty()) return;
    // The nearest page wins: an offset of 500 at width 320 is 1.56, so page 2, then clamped to the
    // photo range.
    const int page = static_cast<int>(std::lround(scrollView.contentOffset().x / width));
    m_currentIndex = std::clamp(page, 0, static_cast<int>(m_photos.size()) - 1);
    showPosition();
}

void PhotoBrowser::showPosition() {
    if (!m_positionLabel || m_photos.empty()) return;
    // The label shows the photo's own index field, not its position in the list, over the number
    // of photos.
    m_positionLabel->setText(std::to_string(m_photos[static_cast<std::size_t>(m_currentIndex)].index) + "/" +
                             std::to_string(m_photos.size()));
}

} // namespace platform
