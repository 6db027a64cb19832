/*
 * Builds a white state view with a busy animation, a still picture, a note and a retry button.
 * updateFrame lays them out from the bounds, and setLoadingViewState switches between them. Every
 * frame change goes through setFrame, which relays out the children. The retry button forwards to
 * the weak delegate's didTouchReloadNet.
 */
#include "uikit/KZQLoadingView.h"

#include "platform/gfx/Font.h"
#include "platform/ui/Device.h"
#include "uikit/LocalizedText.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"

#include <vector>

namespace vuvar {

std::shared_ptr<KZQLoadingView> KZQLoadingView::create(const platform::Rect& frame) {
    return platform::make<KZQLoadingView>(frame);
}

KZQLoadingView::KZQLoadingView(platform::CreateKey key, const platform::Rect& frame) : View(key, frame) {
    m_loadingImage = platform::Image::named(Pictures::kOlderBusy);
    m_loadingNote = localizedText("loading_load");
    m_noDataImage = platform::Image::named(Pictures::kOlderNoData);
    m_noDataNote = localizedText("loading_nodata");
    // The no-network picture is the same image as the no-data one.
    m_netErrorImage = platform::Image::named(Pictures::kOlderNoData);
    m_netErrorNote = localizedText("loading_nonet");

    m_loadingImageView = platform::ImageView::create();
    std::vector<std::shared_ptr<platform::Image>> frames;
    for (const char* name : Pictures::kOlderBusyFrames)
        if (auto image = platform::Image::named(name)) frames.push_back(std::move(image));
    m_loadingImageView->setImage(frames.empty() ? nullptr : frames.front());
    m_loadingImageView->setAnimationImages(std::move(frames));
    m_loadingImageView->setAnimationDuration(kCycle);
    m_loadingImageView->setAnimationRepeatCount(0);
    addSubview(m_loadingImageView);

    m_imageView = platform::ImageView::create();
    m_imageView->setContentMode(platform::ContentMode::scaleAspectFit);
    addSubview(m_imageView);

    m_noteLabel = platform::Label::create();
    m_noteLabel->setTextAlignment(platform::TextAlignment::center);
    m_noteLabel->setFont(platform::Font::system(14));
    addSubview(m_noteLabel);

    m_reloadBtn = platform::Button::create(platform::ButtonType::custom);
    m_reloadBtn->setTitle(localizedText("alert_retry"));
    m_reloadBtn->setTitleColor(platform::Color::white());
    m_reloadBtn->setTitleColor(platform::Color::white().withAlpha(0.5), platform::ControlStateHighlighted);
    m_reloadBtn->layer().setCornerRadius(4);
    m_reloadBtn->setClipsToBounds(true);
    // A white title on the white view needs a ground to be seen: the accent colour.
    m_reloadBtn->setBackgroundColor(UIColorCommon::colorForDefaultColor());
    m_reloadBtn->addTarget([this] { touchReloadButtonAction(); }, platform::ControlEventTouchUpInside);
    addSubview(m_reloadBtn);

    // All children exist by now, so layout and the initial busy state can be applied; the state
    // call starts the animation.
    updateFrame();
    setLoadingViewState(0);
    setBackgroundColor(platform::Color::white());
}

void KZQLoadingView::setFrame(const platform::Rect& frame) {
    View::setFrame(frame);
    // Each frame change relays out the children from the new bounds.
    updateFrame();
}

void KZQLoadingView::updateFrame() {
    const double w = bounds().width;
    const double h = bounds().height;
    // Example: bounds of 320x568 put the picture at y (568 - 228) / 5 = 68. The note sits 143
    // lower at y 211, and the button is 41 below that at y 252 and 280 wide.
    const platform::Rect picture{(w - kImageWidth) / 2 - 11, (h - 228) / 5, kImageWidth, kImageHeight};
    if (m_loadingImageView) m_loadingImageView->setFrame(picture);
    if (m_imageView) m_imageView->setFrame(picture);
    const platform::Rect note{0, picture.y + 143, w, 21};
    if (m_noteLabel) m_noteLabel->setFrame(note);
    if (m_reloadBtn) m_reloadBtn->setFrame({20, note.y + 41, w - 40, 40});
}

void KZQLoadingView::setLoadingViewState(int state) {
    // Any int is accepted; values other than 0, 1 and 2 show the server failure note.
    m_state = state;
    if (state == 0) {
        m_loadingImageView->setHidden(false);
        // Each busy show puts back the still image and restarts the animation.
        m_loadingImageView->setImage(m_loadingImage);
        m_loadingImageView->startAnimating();
        m_imageView->setHidden(true);
        m_noteLabel->setText(m_loadingNote);
        m_reloadBtn->setHidden(true);
        return;
    }
    // The busy picture is only hidden: its animation runs on until stopAnimating.
    m_loadingImageView->setHidden(true);
    m_imageView->setHidden(false);
    switch (state) {
    case 1:
        m_imageView->setImage(m_noDataImage);
        m_noteLabel->setText(m_noDataNote);
        m_reloadBtn->setHidden(true);
        break;
    case 2:
        m_imageView->setImage(m_netErrorImage);
        m_noteLabel->setText(m_netErrorNote);
        m_reloadBtn->setHidden(false);
        break;
    default:
        m_imageView->setImage(m_netErrorImage);
        // Shows the last note given to setReponseErrorNote.
        m_noteLabel->setText(m_reponseErrorNote);
        m_reloadBtn->setHidden(false);
        break;
    }
}

void KZQLoadingView::stopAnimating() {
    // Only the busy picture animates, so it is the only one stopped.
    m_loadingImageView->stopAnimating();
}

void KZQLoadingView::touchReloadButtonAction() {
    // Nothing happens when the delegate was never set or is gone.
    if (auto delegate = m_delegate.lock()) delegate->didTouchReloadNet();
}

} // namespace vuvar
