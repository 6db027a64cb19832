/*
 * Implements the older screen base. requestAction wraps each request into a replayable action that
 * shows loading, sends through RequestManager and maps each outcome to a loading change, holding
 * the screen only weakly. The first such action since the screen appeared is kept in
 * m_requestBlock, and the state view's retry (didTouchReloadNet, then imageViewClicked) replays
 * it. viewDidDisappear forgets it. Loading has two forms: a lazily made KZQLoadingView in the root
 * view, and a progress HUD whose present and dismiss reports add and remove a dimming backdrop and
 * run a pending success block. Picture uploads skip RequestManager and post multipart data through
 * an HttpClient.
 */
#include "core/KZQViewController.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "uikit/KZQAlertView.h"
#include "uikit/LocalizedText.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/ZIZAlertView.h"

#include <utility>

namespace vuvar {

std::shared_ptr<KZQViewController> KZQViewController::create() {
    return platform::make<KZQViewController>();
}

KZQViewController::KZQViewController(platform::CreateKey key) : ViewController(key) {}

KZQViewController::~KZQViewController() {
    // Cancels a picture upload still in flight.
    if (m_pictureOperation) m_pictureOperation->cancel();
    if (m_svpHubView) m_svpHubView->removeFromSuperview();
    if (m_hud) {
        // The HUD's callbacks are emptied before it is detached, so a dismissal reported during
        // removal reaches nothing here.
        m_hud->setWillPresent({});
        m_hud->setDidDismiss({});
        m_hud->removeFromSuperview();
    }
}

void KZQViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
}

void KZQViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // With the block cleared, the next requestWithType after the screen reappears becomes the
    // retry's request.
    m_requestBlock = {};
}

void KZQViewController::showLoadingViewWithState(int state) {
    showLoadingViewWithState(state, UIDeviceCommon::mainViewFrame());
}

void KZQViewController::showLoadingViewWithState(int state, const platform::Rect& frame) {
    if (!m_loadingView) {
        m_loadingView = KZQLoadingView::create(frame);
        // The view is created once with the first frame; later calls only update its frame and
        // state.
        m_loadingView->setDelegate(platform::sharedFrom<KZQViewController>(this));
    }
    m_loadingView->setFrame(frame);
    m_loadingView->setLoadingViewState(state);
    // Added on every call, even when it already sits in the root view.
    view()->addSubview(m_loadingView);
}

void KZQViewController::dismissLoadingView() {
    // Stops and detaches the view but keeps m_loadingView, so the next show reuses it with its
    // delegate already set.
    if (!m_loadingView) return;
    m_loadingView->stopAnimating();
    m_loadingView->removeFromSuperview();
}

void KZQViewController::didTouchReloadNet() {
    imageViewClicked();
}

void KZQViewController::imageViewClicked() {
    // State 0 is loading, so a tap while loading does nothing and the request is not sent twice.
    // For example, from state 2 (no network) the view goes to 0 and the kept request runs again.
    if (!m_loadingView || m_loadingView->loadingViewState() == 0) return;
    m_loadingView->setLoadingViewState(0);
    // A copy: the request may replace the kept block while it runs.
    if (Block block = m_requestBlock) block();
}

void KZQViewController::requestWithBlock(Block block) {
    m_requestBlock = std::move(block);
    // Runs from a copy, like imageViewClicked, so the block may replace m_requestBlock while it
    // runs.
    if (Block run = m_requestBlock) run();
}

void KZQViewController::showSuccess(const std::string& message, Block successBlock) {
    ZIZAlertView::showAlertSuccess(message, std::move(successBlock));
}

void KZQViewController::showFailure(const std::string& message, Block failureBlock) {
    ZIZAlertView::showAlertFailure(message, std::move(failureBlock));
}

std::shared_ptr<platform::ProgressHUD> KZQViewController::HUD() {
    if (!m_hud) {
        m_hud = platform::ProgressHUD::create(platform::Window::keyWindow());
        m_hud->setBoxColor(platform::Color::black().withAlpha(0.8));
        m_hud->setUserInteractionEnabled(false);
        m_hud->setWillPresent(platform::ignoreArgs(
            platform::weakCall(this, &KZQViewController::progressHUD_willPresentInView)));
        m_hud->setDidDismiss(platform::ignoreArgs(
            platform::weakCall(this, &KZQViewController::progressHUD_didDismissFromView)));
    }
    return m_hud;
}

void KZQViewController::showShortLoading() {
    auto hud = HUD();
    // A HUD that already has a superview counts as showing, so repeated calls neither restack it
    // nor show it again.
    if (hud->superview()) return;
    std::shared_ptr<platform::View> parent;
    if (auto navigation = navigationController()) parent = navigation->view();
    if (!parent) parent = platform::Window::keyWindow();
    if (!parent) return;
    hud->setFrame(parent->bounds());
    // A plain subview with no overlay level.
    parent->addSubview(hud);
    hud->show(true);
}

void KZQViewController::dismissShortLoading() {
    if (m_hud) m_hud->hide(true);
    // The backdrop goes at once rather than waiting for the did-dismiss report. A second removal
    // there returns early because the field is already null.
    dismissSVPHubView();
}

void KZQViewController::progressHUD_willPresentInView() {
    showSVPHubView();
}

void KZQViewController::progressHUD_didDismissFromView() {
    // The exchange empties the pending block before it runs, so it runs at most once per
    // dismissal, even if it sets a new one.
    if (Block block = std::exchange(m_svShowSuccessBlock, {})) block();
    dismissSVPHubView();
    // Dropping the HUD makes the next HUD() build a fresh one with its callbacks bound again.
    m_hud.reset();
}

void KZQViewController::showSVPHubView() {
    if (m_svpHubView) {
        m_svpHubView->setHidden(false);
        return;
    }
    // Starts at the top bars' height, leaving the bars undimmed.
    m_svpHubView =
        platform::View::create({0, platform::NavigationBar::kTopBarsHeight, UIDeviceCommon::deviceWidth(),
                                UIDeviceCommon::deviceHeight() - 44});
    m_svpHubView->setBackgroundColor(platform::Color::black());
    m_svpHubView->setAlpha(0.3);
    // Without a key window the backdrop is kept but never shown, and later calls only unhide it.
    if (auto window = platform::Window::keyWindow()) window->addSubview(m_svpHubView);
}

void KZQViewController::dismissSVPHubView() {
    if (!m_svpHubView) return;
    m_svpHubView->setHidden(true);
    m_svpHubView->removeFromSuperview();
    m_svpHubView.reset();
}

void KZQViewController::backButtonAction() {
    // The pop may leave the navigation stack as the screen's last owner.
    auto keep = shared_from_this();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    // These run after the pop and still reach this screen because keep holds it.
    dismissLoadingView();
    dismissShortLoading();
}

void KZQViewController::showLoadingViewWithLoadingType(int type, int state, const platform::Rect& frame) {
    // For type 2, state 0 shows the HUD and states 1 and 2 (no data, no network) only dismiss it.
    // Type 1 passes any state to the state view, and any other type does nothing.
    if (type == loadingHUD) {
        if (state == 0)
            showShortLoading();
        else
            dismissShortLoading();
    } else if (type == loadingStateView) {
        showLoadingViewWithState(state, frame);
    }
}

void KZQViewController::dismissLoadingWithType(int type) {
    if (type == loadingHUD)
        dismissShortLoading();
    else if (type == loadingStateView)
        dismissLoadingView();
}

KZQViewController::Block KZQViewController::requestAction(std::int32_t type, const std::string& url,
                                                          const Json& parameters, int loadingType,
                                                          const platform::Rect& frame,
                                                          OldSuccessBlock success, OldNodataBlock nodataBlock,
                                                          OldErrorBlock errorBlock,
                                                          RequestNetErrorBlock netErrorBlock) {
    // Only a weak reference is captured. The returned action may be stored in m_requestBlock, and
    // a strong capture would make the screen own a block that owns the screen.
    auto weak = platform::weakFrom<KZQViewController>(this);
    auto screen = [weak] { return weak.lock(); };
    // Captures every argument by value, so the action can be replayed any number of times with the
    // same request.
    return [=] {
        if (auto self = screen()) self->showLoadingViewWithLoadingType(loadingType, 0, frame);
        RequestManager::requestWithType(
            type, url, parameters,
            [=](const Json& data, const Message& msg) {
                // In all four outcomes the caller's block runs before the loading changes.
                if (success) success(data, msg);
                if (auto self = screen()) self->dismissLoadingWithType(loadingType);
            },
            [=](const Json& data) {
                if (nodataBlock) nodataBlock(data);
                // No data shows state 1 on the state view. With the HUD type it only dismisses the
                // HUD.
                if (auto self = screen()) self->showLoadingViewWithLoadingType(loadingType, 1, frame);
            },
            [=](const Message& msg) {
                // An absent message shows an empty alert through value_or("").
                if (errorBlock)
                    errorBlock(msg);
                else
                    KZQAlertView::alert(msg.value_or(""));
                if (auto self = screen()) self->dismissLoadingWithType(loadingType);
            },
            [=](const platform::HttpError& error) {
                if (netErrorBlock) netErrorBlock(error);
                // A transport failure shows state 2, whose retry replays the kept action.
                if (auto self = screen()) self->showLoadingViewWithLoadingType(loadingType, 2, frame);
            });
    };
}

void KZQViewController::requestWithType(std::int32_t type, const std::string& url, const Json& parameters,
                                        int showLoadingType, const platform::Rect& showLoadingFrame,
                                        OldSuccessBlock success, OldNodataBlock nodataBlock,
                                        OldErrorBlock errorBlock, RequestNetErrorBlock netErrorBlock) {
    Block action = requestAction(type, url, parameters, showLoadingType, showLoadingFrame, std::move(success),
                                 std::move(nodataBlock), std::move(errorBlock), std::move(netErrorBlock));
    // The retry repeats the first request made since the screen last appeared.
    if (!m_requestBlock) m_requestBlock = action;
    // Runs on every call, whether or not the action was kept.
    action();
}

void KZQViewController::requestWithType(std::int32_t type, const std::string& url, const Json& parameters,
                                        int showLoadingType, const platform::Rect& showLoadingFrame,
                                        OldSuccessBlock success) {
    OldNodataBlock nodata;
    // With no success block, nodata stays empty, and the no-data outcome only changes the loading.
    if (success) nodata = [success](const Json& data) { success(data, Message{}); };
    requestWithType(type, url, parameters, showLoadingType, showLoadingFrame, success, std::move(nodata), {},
                    {});
}

void KZQViewController::requestWithType(std::int32_t type, const std::string& url, const Json& parameters,
                                        int showLoadingType, const platform::Rect& showLoadingFrame,
                                        OldSuccessBlock success, OldErrorBlock errorBlock) {
    // Runs directly and never touches m_requestBlock, so the retry cannot repeat it.
    requestAction(type, url, parameters, showLoadingType, showLoadingFrame, std::move(success), {},
                  std::move(errorBlock), {})();
}

void KZQViewController::requestWithPicture(const std::optional<std::string>& picture, const std::string& url,
                                           const Json& parameters, OldSuccessBlock success,
                                           OldErrorBlock errorBlock, RequestNetErrorBlock netErrorBlock) {
    // Made once and kept for the screen's life, so every upload through this overload shares one
    // client.
    if (!m_pictureClient) m_pictureClient = std::make_unique<platform::HttpClient>();
    requestWithPicture(picture, *m_pictureClient, url, parameters, std::move(success), std::move(errorBlock),
                       std::move(netErrorBlock));
}

void KZQViewController::requestWithPicture(const std::optional<std::string>& picture,
                                           platform::HttpClient& manager, const std::string& url,
                                           const Json& parameters, OldSuccessBlock success,
                                           OldErrorBlock errorBlock, RequestNetErrorBlock netErrorBlock) {
    if (!picture) {
        // Loading type 0 shows and dismisses nothing. As the nine-argument form, this call can
        // still become the retry's request.
        requestWithType(RequestManager::POST, url, parameters, 0, view()->frame(), std::move(success), {},
                        std::move(errorBlock), std::move(netErrorBlock));
        return;
    }
    platform::HttpRequest request;
    request.method = platform::HttpRequest::Method::Post;
    request.url = url;
    request.timeout = kPictureTimeout;
    // Non-object parameters add no fields. Each value is sent as its JSON text, or an empty string
    // when jsonText yields none.
    if (parameters.is_object())
        for (const auto& [name, value] : parameters.items())
            request.multipart.push_back({name, platform::jsonText(value).value_or(""), {}, {}});
    // The picture part comes after all parameter fields.
    request.multipart.push_back({kPictureFieldName, *picture, "picture.png", "image/png"});
    auto weak = platform::weakFrom<KZQViewController>(this);
    // The handle is kept so the destructor can cancel the upload. A new upload replaces the handle
    // of an earlier one.
    m_pictureOperation =
        manager.send(std::move(request), [weak, netErrorBlock](const platform::HttpResponse& response) {
            // A success ends here: nothing reports it.
            if (response.ok()) return;
            if (netErrorBlock) {
                // With netErrorBlock given, the HUD and alert are left to the caller.
                netErrorBlock(response.error);
                return;
            }
            if (auto self = weak.lock()) self->dismissShortLoading();
            // The timeout alert shows even when the screen is already gone.
            KZQAlertView::alert(localizedText("out_time"));
        });
}

} // namespace vuvar
