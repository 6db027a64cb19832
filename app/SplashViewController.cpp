/*
 * Builds the splash in viewDidLoad: the launch picture, then either a saved advert with a skip
 * button and a repeating one-second timer, or one delayed call onward. Both paths end in
 * goToLoginViewController, which swaps the window's root only while the splash is that root.
 * stopCountdown tears down the timer and delayed calls; it runs from the destructor, on leaving,
 * and on disappearing while not root.
 */
#include "app/SplashViewController.h"

#include "account/LoginViewController.h"
#include "app/AppDelegate.h"
#include "core/KZQRule.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "uikit/PictureNames.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIFontCommon.h"

#include <cmath>
#include <cstdlib>

namespace vuvar {

std::shared_ptr<SplashViewController> SplashViewController::create() {
    return platform::make<SplashViewController>();
}

SplashViewController::~SplashViewController() {
    stopCountdown();
}

std::string SplashViewController::launchImageName() {
    // Checked from the largest class down; a screen of none of these classes gets the 4-inch
    // picture.
    if (UIDeviceCommon::BOOL_SCREEN_5POINT5()) return Pictures::kLaunch773;
    if (UIDeviceCommon::BOOL_SCREEN_4POINT7()) return Pictures::kLaunch667;
    if (UIDeviceCommon::BOOL_SCREEN_4POINT0()) return Pictures::kLaunch568;
    if (UIDeviceCommon::BOOL_SCREEN_3POINT5()) return Pictures::kLaunch480;
    return Pictures::kLaunch568;
}

void SplashViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    // The key is fetched for the requests to come; the splash does not wait for it.
    threadConnectInfoRequest();

    m_mainImageView = platform::ImageView::create();
    m_mainImageView->setUserInteractionEnabled(true);
    view()->addSubview(m_mainImageView);
    m_mainImageView->constraints().edgesTo(nullptr);
    m_mainImageView->setImage(platform::Image::named(launchImageName()));

    const auto adverts = KZQRule::appAdverForAdPositionCode(kAdPositionCode);
    if (adverts.empty()) {
        goToLoginLater();
        return;
    }
    const AdInfoModel& advert = adverts.front();
    // A missing link type reads as 0, so the advert is tappable unless its type is exactly 3.
    m_openTap = advert.linkType.value_or(0) != kLinkTypeNoLink;

    const std::string address = advert.imageUrl.value_or("");
    // Compared without its query, so "a.png?e=2" matches a stored "a.png".
    const std::string cut = address.substr(0, address.find('?'));
    const auto stored = KZQRule::adverStartUrl();
    std::shared_ptr<platform::Image> saved;
    if (stored && *stored == cut) saved = KZQRule::instanceSingleton().adverImage();
    if (!saved) {
        // Saved now, shown from the next launch on: the splash never waits for a download.
        KZQRule::instanceSingleton().saveAdverImageWithAdverImageUrl(advert.imageUrl);
        goToLoginLater();
        return;
    }
    showAdver(saved);
}

void SplashViewController::showAdver(const std::shared_ptr<platform::Image>& image) {
    m_mainImageView->setImage(image);
    if (m_openTap) {
        auto tap = platform::TapGestureRecognizer::create(
            platform::weakCall(this, &SplashViewController::tapAdverDidCancel));
        tap->setCancelsTouchesInView(true);
        m_mainImageView->addGestureRecognizer(tap);
    }

    auto weak = platform::weakFrom<SplashViewController>(this);
    m_cancelBtn = UIButtonCommon::buttonWithFrame(
        platform::Rect{UIDeviceCommon::deviceWidth() - 60, 20, 40, 40}, kSkipTitle,
        UIColorCommon::colorForTextDuplicateColor(), UIFontCommon::fontForSize(17), nullptr,
        platform::weakCall(this, &SplashViewController::goToLoginViewController));
    view()->addSubview(m_cancelBtn);

    const auto time = KZQRule::adverTime();
    // An absent or empty setting gives 3; text that is not a number reads as 0 through strtof.
    m_totalSecond = !time || time->empty() ? kDefaultSecond : std::strtof(time->c_str(), nullptr);
    m_second = m_totalSecond;
    // A tick that finds the controller gone invalidates the timer instead of calling into it.
    m_timer = platform::Timer::scheduledTimer(platform::Duration(1.0), true, [weak](platform::Timer& timer) {
        if (auto self = weak.lock())
            self->timerStart(timer);
        else
            timer.invalidate();
    });
    m_startDate = platform::RunLoop::main().clock().now();
}

void SplashViewController::timerStart(platform::Timer&) {
    const double elapsed = platform::RunLoop::main().clock().now() - m_startDate;
    // Rounded elapsed seconds: with a total of 3, a tick at 3.4 s gives 0 and stays, a tick at 3.6
    // s gives -1 and leaves.
    m_second = m_totalSecond - static_cast<float>(std::floor(elapsed + 0.5));
    if (m_second < 0) goToLoginViewController();
}

void SplashViewController::tapAdverDidCancel(platform::GestureRecognizer&) {}

void SplashViewController::goToLoginLater() {
    m_delayedCalls.push_back(
        platform::RunLoop::main().postAfter(kNoAdvertWait, [this] { goToLoginViewController(); }));
}

bool SplashViewController::isWindowRoot() const {
    auto root = viewIfLoaded();
    auto window = root ? root->window() : nullptr;
    return window && window->rootViewController().get() == this;
}

void SplashViewController::stopCountdown() {
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    m_delayedCalls.clear();
}

void SplashViewController::viewDidDisappear(bool animated) {
    KZQBaseViewController::viewDidDisappear(animated);
    // A disappearance while still root leaves the countdown running.
    if (!isWindowRoot()) stopCountdown();
}

void SplashViewController::goToLoginViewController() {
    // The splash goes away when the window lets it go below; it finishes this first.
    auto keep = sharedSelf();
    // Already replaced or never in a window: a late tick or a second skip tap only stops the
    // countdown.
    if (!isWindowRoot()) {
        stopCountdown();
        return;
    }
    // Taken while the view is still in the window, before the root change can take it out.
    auto window = view()->window();
    stopCountdown();
    // The list is copied first, since removing recognizers while walking the live list would break
    // the loop.
    for (const auto& recognizer : std::vector(view()->gestureRecognizers()))
        view()->removeGestureRecognizer(recognizer);
    platform::Application::shared().setStatusBarHidden(false);

    auto login = LoginViewController::create();
    login->setAutoLogin(true);
    window->setRootViewController(login);
    AppDelegate::startOperate();
}

} // namespace vuvar
