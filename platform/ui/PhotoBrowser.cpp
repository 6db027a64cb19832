#include "platform/ui/PhotoBrowser.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<PhotoBrowser> PhotoBrowser::create(std::vector<BrowserPhoto> photos, int currentIndex) {
    return platform::make<PhotoBrowser>(std::move(photos), currentIndex);
}

PhotoBrowser::PhotoBrowser(CreateKey key, std::vector<BrowserPhoto> photos, int currentIndex)
    : ViewController(key), m_photos(std::move(photos)) {
    const int last = std::max(0, static_cast<int>(m_photos.size()) - 1);
    m_currentIndex = std::clamp(currentIndex, 0, last);
}

std::shared_ptr<View> PhotoBrowser::sourceView() const {
    if (m_currentIndex >= 0 && static_cast<std::size_t>(m_currentIndex) < m_photos.size())
        if (auto own = m_photos[static_cast<std::size_t>(m_currentIndex)].sourceView.lock()) return own;
    return m_sourceView.lock();
}

bool PhotoBrowser::showOver(ViewController& owner) {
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
    m_scrollView->setContentSize({b.width * static_cast<double>(m_photos.size()), b.height});
    for (std::size_t i = 0; i < m_photos.size(); ++i) {
        auto picture = ImageView::create({b.width * static_cast<double>(i), 0, b.width, b.height});
        picture->setContentMode(ContentMode::scaleAspectFit);
        if (m_loader) m_loader(*picture, m_photos[i].originalUrl);
        m_scrollView->addSubview(picture);
        m_pictures.push_back(picture);
    }
    m_scrollView->setContentOffset({b.width * m_currentIndex, 0});
    root->addSubview(m_scrollView);

    m_positionLabel = Label::create(Rect{0, 30, b.width, 20});
    m_positionLabel->setTextColor(Color::white());
    m_positionLabel->setTextAlignment(TextAlignment::center);
    root->addSubview(m_positionLabel);
    showPosition();
    m_scrollView->setDelegate(platform::sharedFrom<PhotoBrowser>(this));

    root->addGestureRecognizer(TapGestureRecognizer::create([weak = weak_from_this()](GestureRecognizer&) {
        if (auto self = weak.lock()) self->dismissViewControllerAnimated(true);
    }));
}

bool PhotoBrowser::presentsItself() const {
    return m_style == PhotoBrowserStyle::zoom && thumbnailRect().has_value();
}

std::optional<Rect> PhotoBrowser::thumbnailRect() const {
    auto source = m_sourceView.lock();
    if (!source || !source->window() || !m_scrollView) return std::nullopt;
    return source->convertRectToView(source->bounds(), m_scrollView.get());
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
    const Rect b = m_scrollView->bounds();
    const Rect full{b.width * m_currentIndex, 0, b.width, b.height};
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
    const double width = scrollView.bounds().width;
    if (width <= 0 || m_photos.empty()) return;
    const int page = static_cast<int>(std::lround(scrollView.contentOffset().x / width));
    m_currentIndex = std::clamp(page, 0, static_cast<int>(m_photos.size()) - 1);
    showPosition();
}

void PhotoBrowser::showPosition() {
    if (!m_positionLabel || m_photos.empty()) return;
    m_positionLabel->setText(std::to_string(m_photos[static_cast<std::size_t>(m_currentIndex)].index) + "/" +
                             std::to_string(m_photos.size()));
}

} // namespace platform
