/*
 * Drives a single KZQLoadingView through its integer states. Every show builds it on demand,
 * detaches it, sets its frame and state, and adds it to the given parent. Retry taps come back
 * through the LoadingViewDelegate interface and run the stored reload block. Separately, HUD makes
 * an indicator on the key window whose present and dismiss hooks create and tear down a dimming
 * backdrop.
 */
#include "uikit/KZQFloatLoaingView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

std::shared_ptr<KZQFloatLoaingView> KZQFloatLoaingView::create() {
    return platform::make<KZQFloatLoaingView>();
}

KZQFloatLoaingView::~KZQFloatLoaingView() {
    // Detaches the backdrop and empties both HUD hooks, so the indicator keeps no callbacks into
    // this object.
    if (m_svpHubView) m_svpHubView->removeFromSuperview();
    if (m_hud) {
        m_hud->setWillPresent({});
        m_hud->setDidDismiss({});
    }
}

void KZQFloatLoaingView::initLoaindView() {
    if (m_loadingView) return;
    m_loadingView = KZQLoadingView::create();
    m_loadingView->setDelegate(platform::sharedFrom<LoadingViewDelegate>(this));
}

void KZQFloatLoaingView::showState(int state, const std::shared_ptr<platform::View>& parent,
                                   const platform::Rect& frame) {
    initLoaindView();
    // Detaching first lets a repeat show move the view to another parent rather than add it twice.
    m_loadingView->removeFromSuperview();
    m_loadingView->setFrame(frame);
    // The numbers are 0 busy, 1 empty, 2 no network and 3 server failure, as
    // KZQLoadingView::setLoadingViewState reads them.
    m_loadingView->setLoadingViewState(state);
    // A null parent leaves the view detached with its state already applied.
    if (parent) parent->addSubview(m_loadingView);
}

void KZQFloatLoaingView::showBeginLoaingView(const std::shared_ptr<platform::View>& parent,
                                             const platform::Rect& frame) {
    showState(0, parent, frame);
}

void KZQFloatLoaingView::showEmptyDataView(const std::shared_ptr<platform::View>& parent,
                                           const platform::Rect& frame) {
    showState(1, parent, frame);
}

void KZQFloatLoaingView::showNetErrorView(const std::shared_ptr<platform::View>& parent,
                                          const platform::Rect& frame) {
    showState(2, parent, frame);
}

void KZQFloatLoaingView::showResponseErrorView(const std::shared_ptr<platform::View>& parent,
                                               const std::string& errorMsg, const platform::Rect& frame) {
    initLoaindView();
    // The view may not exist yet, so it is built before the note is stored. State 3 then displays
    // that note.
    m_loadingView->setReponseErrorNote(errorMsg);
    showState(3, parent, frame);
}

void KZQFloatLoaingView::showResponseErrorView(const std::shared_ptr<platform::View>& parent,
                                               const std::string& errorMsg, const platform::Rect& frame,
                                               bool /*showCaution*/) {
    showResponseErrorView(parent, errorMsg, frame);
}

void KZQFloatLoaingView::showSuccessView(const std::shared_ptr<platform::View>& /*parent*/) {
    if (!m_loadingView) return;
    m_loadingView->stopAnimating();
    m_loadingView->removeFromSuperview();
}

void KZQFloatLoaingView::clearAllViews() {
    showSuccessView(nullptr);
    // Unlike success, clearing also drops the HUD backdrop.
    dismissSVPHubView();
}

void KZQFloatLoaingView::didTouchReloadNet() {
    if (m_onClickTouch) m_onClickTouch();
}

std::shared_ptr<platform::ProgressHUD> KZQFloatLoaingView::HUD() {
    if (!m_hud) {
        m_hud = platform::ProgressHUD::create(platform::Window::keyWindow());
        m_hud->setBoxColor(platform::Color::black().withAlpha(0.8));
        m_hud->setUserInteractionEnabled(false);
        // The dismiss hook captures only a weak pointer, so the HUD this object owns does not keep
        // it alive.
        std::weak_ptr<KZQFloatLoaingView> weak = weak_from_this();
        m_hud->setWillPresent(
            platform::ignoreArgs(platform::weakCall(this, &KZQFloatLoaingView::showSVPHubView)));
        m_hud->setDidDismiss([weak](platform::ProgressHUD&) {
            if (auto self = weak.lock()) {
                self->dismissSVPHubView();
                // Resetting the pointer makes the next HUD() call build a fresh indicator.
                self->m_hud.reset();
            }
        });
    }
    return m_hud;
}

void KZQFloatLoaingView::showSVPHubView() {
    if (!m_svpHubView) {
        // The backdrop spans the device width from below the top bars. Its height is the device
        // height less 44, independent of that top offset.
        m_svpHubView =
            platform::View::create({0, platform::NavigationBar::kTopBarsHeight, UIDeviceCommon::deviceWidth(),
                                    UIDeviceCommon::deviceHeight() - 44});
        m_svpHubView->setBackgroundColor(platform::Color::black());
        m_svpHubView->setAlpha(0.3);
        // Without a key window, the backdrop is created but never attached.
        if (auto window = platform::Window::keyWindow()) window->addSubview(m_svpHubView);
    }
    m_svpHubView->setHidden(false);
}

void KZQFloatLoaingView::dismissSVPHubView() {
    if (!m_svpHubView) return;
    m_svpHubView->setHidden(true);
    m_svpHubView->removeFromSuperview();
    // Reset so the next show builds and attaches a new backdrop.
    m_svpHubView.reset();
}

} // namespace vuvar
