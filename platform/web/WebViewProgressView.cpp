/*
 * Builds the loading strip and keeps its width in step with the progress. create adds the strip as
 * a subview once the view exists; setProgress clamps the value, animates the strip to that
 * fraction of the bounds, and at full progress fades it and then empties it. boundsSizeDidChange
 * keeps the same fraction when the width changes.
 */
#include "platform/web/WebViewProgressView.h"

#include <algorithm>

namespace platform {

std::shared_ptr<WebViewProgressView> WebViewProgressView::create(const Rect& frame) {
    auto view = make<WebViewProgressView>(frame);
    view->addSubview(view->m_bar);
    return view;
}

WebViewProgressView::WebViewProgressView(CreateKey key, const Rect& frame)
    : View(key, frame), m_bar(View::create(Rect{0, 0, 0, frame.height})) {
    setUserInteractionEnabled(false);
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    m_bar->setBackgroundColor(kDefaultBarColor);
    m_bar->setAutoresizingMask(AutoresizingFlexibleHeight);
}

void WebViewProgressView::setProgress(double progress, bool animated) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    // A move back to 0 is never animated: setProgress(0, true) empties the strip at once for a new
    // load.
    const Duration barDuration = animated && m_progress > 0 ? kBarAnimationDuration : Duration(0);
    auto bar = m_bar;
    const Rect frame{0, 0, m_progress * bounds().width, bounds().height};
    View::animateWithDuration(barDuration, [bar, frame] { bar->setFrame(frame); });
    if (m_progress >= 1) {
        // The full bar fades away and is made empty for the next load.
        const Duration fade = animated ? kFadeAnimationDuration : Duration(0);
        View::animateWithDuration(
            fade, animated ? kFadeOutDelay : Duration(0), AnimationOptionNone, [bar] { bar->setAlpha(0); },
            [weak = std::weak_ptr<View>(bar)](bool) {
                // The alpha check means a setProgress below 1 during the fade has set alpha back
                // to 1, so that width is kept rather than emptied; the weak pointer leaves the
                // strip's lifetime to the view.
                if (auto b = weak.lock(); b && b->alpha() == 0) b->setFrame(Rect{0, 0, 0, b->frame().height});
            });
    } else {
        bar->setAlpha(1);
    }
}

void WebViewProgressView::boundsSizeDidChange(Size) {
    // No animation here: at progress 0.5, a new width of 320 gives a 160-wide strip at once.
    m_bar->setFrame(Rect{0, 0, m_progress * bounds().width, bounds().height});
}

} // namespace platform
