/*
 * Shows a full-screen launch picture chosen by the device's model name, resizing with the view,
 * and then calls didLogin straight away. launchPictureForModel matches exact names only.
 */
#include "account/LoginHistoryViewController.h"

#include "platform/gfx/Image.h"
#include "uikit/PictureNames.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

std::shared_ptr<LoginHistoryViewController> LoginHistoryViewController::create() {
    return platform::make<LoginHistoryViewController>();
}

LoginHistoryViewController::LoginHistoryViewController(platform::CreateKey key)
    : KZQBaseViewController(key) {}

const char* LoginHistoryViewController::launchPictureForModel(const std::string& modelName) {
    // Each pair of model names shares one picture.
    if (modelName == "iPhone 4" || modelName == "iPhone 4S") return Pictures::kLaunch480;
    if (modelName == "iPhone 5" || modelName == "iPhone 5S") return Pictures::kLaunch568;
    if (modelName == "iPhone 6" || modelName == "iPhone 6s") return Pictures::kLaunch667;
    if (modelName == "iPhone 6 Plus" || modelName == "iPhone 6s Plus") return Pictures::kLaunch773;
    // Any other name, including a name spelled differently or a model not listed, gets the 568
    // picture.
    return Pictures::kLaunch568;
}

void LoginHistoryViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    m_imageView = platform::ImageView::create(view()->bounds());
    m_imageView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_imageView->setImage(
        platform::Image::named(launchPictureForModel(UIDeviceCommon::instanceSingleton().deviceName())));
    view()->addSubview(m_imageView);
    // Called on every viewDidLoad, after the picture is already in the view.
    didLogin();
}

} // namespace vuvar
