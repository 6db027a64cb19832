/*
 * Builds a transparent view holding an image view that plays a frame animation of the busy
 * pictures. The constructor sizes and places the image view and loads its frames; startLoading and
 * stopLoading only start and stop that animation. labelWithFrame is a separate static helper that
 * builds a styled label from its arguments.
 */
#include "uikit/LoadingView.h"

#include "platform/gfx/Image.h"
#include "uikit/PictureNames.h"

#include <vector>

namespace vuvar {

std::shared_ptr<LoadingView> LoadingView::create(const platform::Rect& frame) {
    return platform::make<LoadingView>(frame);
}

LoadingView::LoadingView(platform::CreateKey key, const platform::Rect& frame) : View(key, frame) {
    setBackgroundColor(platform::Color::clear());
    m_loadingImageView = platform::ImageView::create();
    m_loadingImageView->setBounds({0, 0, kImageWidth, kImageHeight});

    std::vector<std::shared_ptr<platform::Image>> frames;
    for (const char* name : Pictures::kBusyFrames)
        if (auto image = platform::Image::named(name)) frames.push_back(std::move(image));
    m_loadingImageView->setAnimationImages(std::move(frames));
    // The frame passed in is used, so the image view is centred horizontally and sits 40 points
    // above the vertical centre.
    m_loadingImageView->setCenter({frame.width / 2, frame.height / 2 - 40});
    // Only the vertical margins are flexible, so the image view keeps its place relative to the
    // view's height when the view resizes.
    m_loadingImageView->setAutoresizingMask(platform::AutoresizingFlexibleTopMargin |
                                            platform::AutoresizingFlexibleBottomMargin);
    m_loadingImageView->setAnimationDuration(kCycle);
    m_loadingImageView->setAnimationRepeatCount(0);
    addSubview(m_loadingImageView);
}

void LoadingView::startLoading() {
    m_loadingImageView->startAnimating();
}

void LoadingView::stopLoading() {
    m_loadingImageView->stopAnimating();
}

// The label is returned without being added to any view; the caller places it.
std::shared_ptr<platform::Label>
LoadingView::labelWithFrame(const platform::Rect& frame, const std::string& title,
                            const platform::Font& titleFontSize, platform::Color textColor,
                            platform::Color backgroundColor, platform::TextAlignment alignment) {
    auto label = platform::Label::create(frame);
    label->setText(title);
    label->setFont(titleFontSize);
    label->setTextColor(textColor);
    label->setBackgroundColor(backgroundColor);
    label->setTextAlignment(alignment);
    return label;
}

} // namespace vuvar
