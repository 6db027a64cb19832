/*
 * Shows one browser model in a zoomable scroll view page. setImageModel resets the zoom and calls
 * loadHdImage, which picks what to show (an album asset's full-screen picture, a cached full
 * picture, or the thumbnail), places it or runs an opening animation, and starts a download when
 * the full picture is missing; downloadFinished then swaps it in and refits the frame. Download
 * callbacks carry the model they were started for and compare it with m_imageModel, so a page
 * given a new model ignores late results. setStyle adds the gestures once: single tap asks the
 * delegate to hide, double tap toggles zoom, long press offers saving.
 */
#include "media/KZQImageItem.h"

#include "media/KZQImageBrowserStyle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PictureCache.h"
#include "uikit/PictureSaving.h"
#include "uikit/UIImageCommon.h"

#include <algorithm>

namespace vuvar {

using platform::Point;
using platform::Rect;
using platform::Size;

std::shared_ptr<KZQImageItem> KZQImageItem::create(const Rect& frame) {
    // The page is its own scroll delegate, held weakly so it does not keep itself alive; an item
    // made without create gets no zoom callbacks.
    auto item = platform::make<KZQImageItem>(frame);
    item->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(item));
    return item;
}

KZQImageItem::KZQImageItem(platform::CreateKey key, const Rect& frame)
    : platform::ScrollView(key, frame), m_frameWidth(frame.width), m_frameHeight(frame.height) {
    setBackgroundColor(platform::Color::clear());
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setMaximumZoomScale(kMaximumZoom);
    setMinimumZoomScale(kMinimumZoom);
    addSubview(imageView());
    m_progressView = platform::CircularProgressView::create({0, 0, kRingSide, kRingSide});
    // Centred in the page and hidden until a download first reports progress.
    m_progressView->setCenter({m_frameWidth / 2, m_frameHeight / 2});
    m_progressView->setHidden(true);
    addSubview(m_progressView);
}

// Made on first call; interaction is enabled because the double tap and long press are attached to
// this view, not the scroll view.
const std::shared_ptr<platform::ImageView>& KZQImageItem::imageView() {
    if (!m_imageView) {
        m_imageView = platform::ImageView::create();
        m_imageView->setContentMode(platform::ContentMode::scaleAspectFill);
        m_imageView->setClipsToBounds(true);
        m_imageView->setUserInteractionEnabled(true);
    }
    return m_imageView;
}

void KZQImageItem::setStyle(std::uint64_t style) {
    m_style = style;
    // Gestures are added only on the first call, so whether a long press is added depends on the
    // style set at that first call.
    if (!m_gesturesLoaded) loadGestures();
}

void KZQImageItem::loadGestures() {
    m_gesturesLoaded = true;
    auto singleTap =
        platform::TapGestureRecognizer::create(platform::weakCall(this, &KZQImageItem::handleSingleTap));
    singleTap->setNumberOfTapsRequired(1);
    addGestureRecognizer(singleTap);
    auto doubleTap =
        platform::TapGestureRecognizer::create(platform::weakCall(this, &KZQImageItem::handleDoubleTap));
    doubleTap->setNumberOfTapsRequired(2);
    imageView()->addGestureRecognizer(doubleTap);
    // The single tap waits for the double tap to fail, so a double tap never also closes the
    // browser; taps outside the picture only reach the single tap.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    if (m_style == KZQImageBrowserShowAnimationStyleScale ||
        m_style == KZQImageBrowserShowAnimationStyleFade) {
        auto longPress = platform::LongPressGestureRecognizer::create(
            platform::weakCall(this, &KZQImageItem::handleLongPress));
        longPress->setMinimumPressDuration(kLongPressDuration);
        imageView()->addGestureRecognizer(longPress);
    }
}

void KZQImageItem::setImageModel(std::shared_ptr<KZQBrowserModel> model) {
    m_imageModel = std::move(model);
    // A reused page starts unzoomed before the new model is laid out.
    setZoomScale(1);
    loadHdImage(isFirstShow());
}

// ---- fitting ----

Size KZQImageItem::sizeWithImageSize(Size size) const {
    // A zero or negative side returns a zero size instead of dividing by zero. Example: page 375 x
    // 667, picture 750 x 500, factor min(0.5, 1.334) = 0.5, fitted 375 x 250.
    if (size.width <= 0 || size.height <= 0) return {};
    double factor = std::min(m_frameWidth / size.width, m_frameHeight / size.height);
    return {size.width * factor, size.height * factor};
}

Rect KZQImageItem::calculateDestinationFrameWithSize(Size size) const {
    Size fitted = sizeWithImageSize(size);
    // Centred in the page: the 375 x 250 example lands at (0, 208.5).
    return {(m_frameWidth - fitted.width) / 2, (m_frameHeight - fitted.height) / 2, fitted.width,
            fitted.height};
}

std::shared_ptr<platform::Image> KZQImageItem::pictureToFit() const {
    const auto& image = m_imageModel ? m_imageModel->useImage() : nullptr;
    // Falls back to the placeholder when there is no model, no picture, or a picture with a zero
    // pixel side, so sizing has something to measure.
    if (image && image->pixelWidth() > 0 && image->pixelHeight() > 0) return image;
    // A page with nothing to show yet (its thumbnail failed) shows the placeholder meanwhile.
    return UIImageCommon::imageForPlaceholder();
}

// ---- showing the model ----

void KZQImageItem::loadHdImage(bool firstShow) {
    // A local copy keeps the model alive through this method even if the page is handed another
    // one meanwhile.
    auto model = m_imageModel;
    if (!model) return;
    // The opening animation to a rectangle: out of the source in the scale style, else out of the
    // source when it has a size, else a fade.
    auto open = [&](const Rect& to) {
        Rect from = model->originRect();
        if (m_style == KZQImageBrowserShowAnimationStyleScale || (from.width > 0 && from.height > 0))
            animatedForScale(from, to);
        else
            animatedForAppear(to);
    };
    if (auto asset = model->assetModel(); asset && asset->asset())
        if (auto representation = asset->asset()->defaultRepresentation())
            if (auto picture = representation->fullScreenImage()) model->setUseImage(picture);

    // An absent or empty address means only the picture already held can be shown.
    const bool hasHD = model->HDURL() && !model->HDURL()->empty();
    if (!hasHD) {
        // No picture and no address: the page is left untouched.
        if (!model->useImage()) return;
        imageView()->setImage(model->useImage());
        Rect to = calculateDestinationFrameWithSize(pictureToFit()->size());
        if (firstShow)
            open(to);
        else
            imageView()->setFrame(to);
        return;
    }

    auto shown = pictureToFit();
    Rect to = calculateDestinationFrameWithSize(shown->size());
    auto& cache = platform::PictureCache::shared();
    const std::string& url = *model->HDURL();
    if (cache.isCached(url)) {
        // Kept in memory: shown at once. Kept on disk: the thumbnail opens the page while the
        // picture is read and decoded away from the main loop, then takes its place.
        auto full = cache.cachedImage(url);
        imageView()->setImage(full ? full : shown);
        if (firstShow)
            open(to);
        else
            imageView()->setFrame(to);
        // The read from disk is bound to this model, so if the page shows another model by then
        // the result only updates the model.
        if (!full) cache.loadImage(url, platform::weakCall(this, &KZQImageItem::downloadFinished, model));
        return;
    }
    imageView()->setImage(shown);
    if (firstShow) {
        // The thumbnail moves from where it sits on screen to the middle of the page, keeping its
        // size (a page without a source on screen starts at its fitted frame), then the download
        // begins.
        Rect from = model->originRect();
        imageView()->setFrame(from.width > 0 && from.height > 0 ? from : to);
        // The completion holds the page weakly, so a page released mid-animation, or an animation
        // that did not finish, starts no download.
        auto weak = platform::weakFrom<KZQImageItem>(this);
        platform::View::animateWithDuration(
            kGrowDuration, platform::Duration(0), platform::AnimationOptionCurveEaseIn,
            [this] {
                imageView()->setCenter({m_frameWidth / 2, m_frameHeight / 2});
            },
            [weak, to](bool finished) {
                if (auto self = weak.lock(); self && finished) self->downloadImageWithDestinationRect(to);
            });
    } else {
        // Pages not opening the browser skip the animation and start the download right away.
        imageView()->setFrame(to);
        downloadImageWithDestinationRect(to);
    }
}

void KZQImageItem::animatedForScale(const Rect& from, const Rect& to) {
    // Starts at the source's frame and corner radius and grows to the fitted frame with square
    // corners; the shared pointer keeps the page alive until the animation ends.
    imageView()->setFrame(from);
    imageView()->layer().setCornerRadius(m_imageModel ? m_imageModel->originCornerRadius() : 0);
    auto keep = platform::sharedFrom<KZQImageItem>(this);
    platform::View::animateWithDuration(kGrowDuration, [keep, to] {
        keep->imageView()->setFrame(to);
        keep->imageView()->layer().setCornerRadius(0);
    });
}

void KZQImageItem::animatedForAppear(const Rect& rect) {
    imageView()->setFrame(rect);
    // Fades from nearly transparent to opaque over kFadeDuration at the fitted frame.
    imageView()->setAlpha(0.01);
    auto keep = platform::sharedFrom<KZQImageItem>(this);
    platform::View::animateWithDuration(kFadeDuration, [keep] { keep->imageView()->setAlpha(1); });
}

// ---- the full picture ----

void KZQImageItem::downloadImageWithDestinationRect(const Rect& rect) {
    // The wait holds the page.
    platform::RunLoop::main().postAfterDetached(
        kDownloadDelay, [self = platform::sharedFrom<KZQImageItem>(this), rect] { self->downloadNow(rect); });
}

void KZQImageItem::downloadNow(const Rect&) {
    // The model is read again after the delay, so the download is for whatever model the page
    // shows now; a page without an address downloads nothing.
    auto model = m_imageModel;
    if (!model || !model->HDURL() || model->HDURL()->empty()) return;
    platform::PictureCache::shared().loadImage(
        *model->HDURL(), platform::weakCall(this, &KZQImageItem::downloadProgress, model),
        platform::weakCall(this, &KZQImageItem::downloadFinished, model));
}

void KZQImageItem::downloadProgress(std::shared_ptr<KZQBrowserModel> model, std::size_t received,
                                    std::size_t expected) {
    // Progress for another model, or with an unknown total, is ignored. Example: 300 of 1200 bytes
    // shows 0.25.
    if (model != m_imageModel || expected == 0) return;
    m_progressView->setHidden(false);
    m_progressView->setProgress(double(received) / double(expected));
}

void KZQImageItem::downloadFinished(std::shared_ptr<KZQBrowserModel> model,
                                    std::shared_ptr<platform::Image> image, const std::string&) {
    // A download that brought no picture leaves the page as it is; the ring keeps its progress.
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return;
    // Stored on the model even when the page has moved on, so showing that model again finds the
    // full picture.
    model->setUseImage(image);
    if (model != m_imageModel) return;
    // The ring is set to full in case the last progress report fell short.
    if (m_progressView->progress() < 1) m_progressView->setProgress(1);
    imageView()->setImage(image);
    // Refit to the full picture's own size, which may differ in shape from the thumbnail.
    Rect to = calculateDestinationFrameWithSize(image->size());
    auto keep = platform::sharedFrom<KZQImageItem>(this);
    platform::View::animateWithDuration(kGrowDuration, [keep, to] { keep->imageView()->setFrame(to); });
}

// ---- zooming ----

Rect KZQImageItem::zoomRectForScale(double scale, Point center) const {
    // The frame shrunk by the scale, centred on the point. Example: 375 x 667 at scale 2 around
    // (100, 200) gives 187.5 x 333.5 at (6.25, 33.25).
    double width = frame().width / scale, height = frame().height / scale;
    return {center.x - width / 2, center.y - height / 2, width, height};
}

void KZQImageItem::handleDoubleTap(platform::GestureRecognizer& recognizer) {
    // In single precision, as the scale is kept on the phone.
    float current = static_cast<float>(zoomScale());
    // Exactly 1 doubles to 2 and anything else halves, so 2 goes back to 1 but a pinched 1.5
    // becomes 0.75.
    float scale = current == 1.0f ? current * 2.0f : current / 2.0f;
    zoomToRect(zoomRectForScale(scale, recognizer.locationInView(this)), true);
}

std::shared_ptr<platform::View> KZQImageItem::viewForZoomingInScrollView(platform::ScrollView&) {
    // Pinching and zoom rects scale the image view only; the ring stays as it is.
    return imageView();
}

void KZQImageItem::scrollViewDidZoom(platform::ScrollView&) {
    Rect b = bounds();
    Size content = contentSize();
    // Half the leftover space when content is smaller than the bounds keeps the picture centred.
    // Example: bounds 375 x 667, content 375 x 250 gives insetY 208.5 and centre (187.5, 333.5).
    double insetX = b.width > content.width ? (b.width - content.width) / 2 : 0;
    double insetY = b.height > content.height ? (b.height - content.height) / 2 : 0;
    imageView()->setCenter({content.width / 2 + insetX, content.height / 2 + insetY});
}

void KZQImageItem::scrollViewDidEndZooming(platform::ScrollView&, platform::View*, double scale) {
    // Nudging the scale and back settles the layout of the zoomed content.
    setZoomScale(scale + 0.01, false);
    setZoomScale(scale, false);
}

// ---- taps ----

void KZQImageItem::handleSingleTap(platform::GestureRecognizer& recognizer) {
    auto* tap = dynamic_cast<platform::TapGestureRecognizer*>(&recognizer);
    // Only a one-tap recogniser passes, then the delegate, if any, is told to hide the browser.
    if (!tap || tap->numberOfTapsRequired() != 1) return;
    if (auto delegate = itemDelegate()) delegate->didSelectedImageItemToHide();
}

void KZQImageItem::handleLongPress(platform::GestureRecognizer& recognizer) {
    // Only the began state opens a sheet, so a held press shows one sheet rather than one per
    // update.
    if (recognizer.state() != platform::GestureRecognizer::State::began) return;
    auto sheet =
        platform::ActionSheet::create("", platform::weakFrom<KZQImageItem>(this), "取消", "", {kSaveTitle});
    sheet->showInView(platform::sharedFrom<KZQImageItem>(this));
}

void KZQImageItem::actionSheet_clickedButtonAtIndex(platform::ActionSheet&, int buttonIndex) {
    // Only index 0 saves; every other index does nothing.
    if (buttonIndex == 0) saveToAlbum();
}

void KZQImageItem::saveToAlbum() {
    // Saves the model's current picture, which is the full picture once downloaded; a page without
    // a model passes null.
    savePictureToAlbum(m_imageModel ? m_imageModel->useImage() : nullptr);
}

} // namespace vuvar
