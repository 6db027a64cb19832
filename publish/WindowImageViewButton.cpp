/*
 * A custom button that carries an image view the size of its frame, so it can show a picture and
 * still take the taps itself.
 */
#include "publish/WindowImageViewButton.h"

#include "platform/foundation/Lifetime.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

std::shared_ptr<WindowImageViewButton> WindowImageViewButton::create(const platform::Rect& frame) {
    return platform::make<WindowImageViewButton>(frame);
}

WindowImageViewButton::WindowImageViewButton(platform::CreateKey key, const platform::Rect& frame)
    : Button(key, platform::ButtonType::custom, frame) {
    m_backgroundImageView = platform::ImageView::create({0, 0, frame.width, frame.height});
    // A flexible size keeps the picture filling the button when the button's frame changes later.
    m_backgroundImageView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    // Touches on the picture go on to the button instead of stopping at the image view.
    m_backgroundImageView->setUserInteractionEnabled(false);
    UIImageViewCommon::doContentModeToAspectFill(*m_backgroundImageView);
    addSubview(m_backgroundImageView);
}

} // namespace vuvar
