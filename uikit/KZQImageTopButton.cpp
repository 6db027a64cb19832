/*
 * Lays out a custom button with the image stacked above the title. The content rect is split at
 * kImageShare of its height.
 */
#include "uikit/KZQImageTopButton.h"

namespace vuvar {

namespace {
constexpr double kImageShare = 0.6;
}

std::shared_ptr<KZQImageTopButton> KZQImageTopButton::create(const platform::Rect& frame) {
    return platform::make<KZQImageTopButton>(frame);
}

KZQImageTopButton::KZQImageTopButton(platform::CreateKey key, const platform::Rect& frame)
    : Button(key, platform::ButtonType::custom, frame) {
    imageView()->setContentMode(platform::ContentMode::center);
    titleLabel()->setTextAlignment(platform::TextAlignment::center);
}

platform::Rect KZQImageTopButton::imageRectForContentRect(const platform::Rect& contentRect) const {
    // Example: a content height of 50 gives the image the band from 0 to 30 and the title the band
    // from 30 to 50.
    return {0, 0, contentRect.width, kImageShare * contentRect.height};
}

platform::Rect KZQImageTopButton::titleRectForContentRect(const platform::Rect& contentRect) const {
    const double top = kImageShare * contentRect.height;
    return {0, top, contentRect.width, contentRect.height - top};
}

void KZQImageTopButton::layoutSubviews() {
    // The base layout runs first, then both frames are overwritten, so the vertical split is what
    // remains.
    Button::layoutSubviews();
    const platform::Rect content = contentRectForBounds(bounds());
    imageView()->setFrame(imageRectForContentRect(content));
    titleLabel()->setFrame(titleRectForContentRect(content));
}

} // namespace vuvar
