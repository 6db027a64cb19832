/*
 * Shows a loading spinner and dimmed backdrop over a window while a request runs, and swaps them
 * for alerts when it ends. The progress HUD is built lazily on the key window and moved onto
 * whatever parent a load supplies. It reports presenting and dismissing back to this toast, which
 * adds or removes the backdrop as a window overlay one level below the spinner. After a dismissal
 * the HUD is dropped, so the next HUD() call builds a fresh one. Each outcome method removes the
 * backdrop and hides the spinner without animation before any alert is shown.
 */
#include "core/KZQToastLoadingView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/Window.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/ZIZAlertView.h"

namespace vuvar {

namespace {

// Over the screens, under the app's alerts: the backdrop, then the spinner.
constexpr int kBackdropLevel = platform::Window::kStatusBarLevel + 10;
constexpr int kSpinnerLevel = kBackdropLevel + 1;

void placeOver(const std::shared_ptr<platform::View>& view, const std::shared_ptr<platform::View>& parent,
               int level) {
    // A window parent takes the view as an overlay at the given level. Any other parent gets it as
    // a plain subview, where the level has no effect.
    if (auto window = std::dynamic_pointer_cast<platform::Window>(parent))
        window->addOverlay(view, level);
    else
        parent->addSubview(view);
}

} // namespace

std::shared_ptr<KZQToastLoadingView> KZQToastLoadingView::create() {
    return platform::make<KZQToastLoadingView>();
}

KZQToastLoadingView::~KZQToastLoadingView() {
    if (m_svpHubView) m_svpHubView->removeFromSuperview();
    if (m_hud) {
        // Empties the HUD's callbacks before detaching it, so a dismissal reported while it is
        // removed reaches nothing in this toast.
        m_hud->setWillPresent({});
        m_hud->setDidDismiss({});
        m_hud->removeFromSuperview();
    }
}

std::shared_ptr<platform::ProgressHUD> KZQToastLoadingView::HUD() {
    if (!m_hud) {
        // Built against the key window at first use; showBeginLoaingView later moves it onto the
        // request's parent.
        m_hud = platform::ProgressHUD::create(platform::Window::keyWindow());
        m_hud->setBoxColor(platform::Color::black().withAlpha(0.8));
        m_hud->setUserInteractionEnabled(false);
        m_hud->setWillPresent(platform::ignoreArgs(
            platform::weakCall(this, &KZQToastLoadingView::progressHUD_willPresentInView)));
        m_hud->setDidDismiss(platform::ignoreArgs(
            platform::weakCall(this, &KZQToastLoadingView::progressHUD_didDismissFromView)));
    }
    return m_hud;
}

void KZQToastLoadingView::showBeginLoaingView(const std::shared_ptr<platform::View>& parent,
                                              const platform::Rect& /*frame*/) {
    auto hud = HUD();
    // Detaches first so repeated calls move one HUD rather than stacking it. With a null parent
    // the HUD stays detached and nothing shows.
    hud->removeFromSuperview();
    if (!parent) return;
    // Sized to cover the whole parent.
    hud->setFrame(parent->bounds());
    placeOver(hud, parent, kSpinnerLevel);
    // The HUD's will-present report reaches progressHUD_willPresentInView, which adds the
    // backdrop.
    hud->show(true);
}

void KZQToastLoadingView::showNetErrorView(const std::shared_ptr<platform::View>& /*parent*/,
                                           const platform::Rect& /*frame*/) {
    dismissSVPHubView();
    // Only hides the HUD; m_hud is dropped when its did-dismiss report arrives.
    dismissHub(false);
    ZIZAlertView::showAlertFailure(std::string(kNetErrorText), [] {});
}

void KZQToastLoadingView::showEmptyDataView(const std::shared_ptr<platform::View>& /*parent*/,
                                            const platform::Rect& /*frame*/) {
    dismissSVPHubView();
    dismissHub(false);
    ZIZAlertView::showAlertFailure(std::string(kEmptyDataText), [] {});
}

void KZQToastLoadingView::showResponseErrorView(const std::shared_ptr<platform::View>& /*parent*/,
                                                const std::string& /*errorMsg*/,
                                                const platform::Rect& /*frame*/) {
    dismissSVPHubView();
    dismissHub(false);
}

void KZQToastLoadingView::showResponseErrorView(const std::shared_ptr<platform::View>& parent,
                                                const std::string& errorMsg, const platform::Rect& frame,
                                                bool showCaution) {
    showResponseErrorView(parent, errorMsg, frame);
    // The caution alert comes after the shared teardown, so spinner and backdrop are already gone.
    if (showCaution) ZIZAlertView::showAlertCaution(errorMsg);
}

void KZQToastLoadingView::showSuccessView(const std::shared_ptr<platform::View>& /*parent*/) {
    dismissSVPHubView();
    dismissHub(false);
}

void KZQToastLoadingView::clearAllViews() {
    dismissSVPHubView();
    dismissHub(false);
}

void KZQToastLoadingView::didTouchReloadNet() {
    if (m_onClickTouch) m_onClickTouch();
}

void KZQToastLoadingView::progressHUD_willPresentInView() {
    showSVPHubView();
}

void KZQToastLoadingView::progressHUD_didDismissFromView() {
    dismissSVPHubView();
    // Resetting makes the next HUD() build a new HUD with its callbacks bound again.
    m_hud.reset();
}

void KZQToastLoadingView::showSVPHubView() {
    // An existing backdrop is only unhidden, so repeated presents never stack two.
    if (m_svpHubView) {
        m_svpHubView->setHidden(false);
        return;
    }
    auto window = platform::Window::keyWindow();
    // Without a key window there is no backdrop, but the spinner still shows.
    if (!window) return;
    m_svpHubView =
        platform::View::create({0, 0, UIDeviceCommon::deviceWidth(),
                                UIDeviceCommon::deviceHeight() + platform::Screen::kStatusBarHeight});
    m_svpHubView->setBackgroundColor(platform::Color::black());
    m_svpHubView->setAlpha(kBackdropAlpha);
    // kBackdropLevel sits one below kSpinnerLevel, keeping the dimming under a spinner placed on a
    // window.
    window->addOverlay(m_svpHubView, kBackdropLevel);
}

void KZQToastLoadingView::dismissSVPHubView() {
    if (!m_svpHubView) return;
    m_svpHubView->setHidden(true);
    m_svpHubView->removeFromSuperview();
    // Dropping the view means the next present builds a new backdrop.
    m_svpHubView.reset();
}

void KZQToastLoadingView::dismissHub(bool animated) {
    // HUD() is not called here, so dismissing never creates a HUD.
    if (m_hud) m_hud->hide(animated);
}

} // namespace vuvar
