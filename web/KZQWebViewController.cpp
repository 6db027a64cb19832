/*
 * Runs a screen whose view holds one web view: viewDidLoad first builds the bar items and then the
 * web view, whose progress tracker stands in as its delegate and forwards the load callbacks here.
 * Each navigation the page asks for is checked through WebPageLinks. An allowed bridge link is
 * never loaded; it reaches urlOriginFliter on a later turn of the main run loop. m_isDidFinish,
 * once set, stays set, and it decides whether a failed load shows the reload button. The progress
 * bar sits on the stack's shared navigation bar only between viewWillAppear and viewWillDisappear,
 * and the bar's hidden state is restored from m_barWasHidden.
 */
#include "web/KZQWebViewController.h"

#include "core/CompanyAddress.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "web/WebPageLinks.h"

namespace vuvar {

using platform::Rect;

std::shared_ptr<KZQWebViewController> KZQWebViewController::create(std::string titleString,
                                                                   std::string linkUrl) {
    return platform::make<KZQWebViewController>(std::move(titleString), std::move(linkUrl));
}

KZQWebViewController::KZQWebViewController(platform::CreateKey key, std::string titleString,
                                           std::string linkUrl)
    : KZQBaseViewController(key), m_titleString(std::move(titleString)), m_linkUrl(std::move(linkUrl)) {}

KZQWebViewController::~KZQWebViewController() {
    // The progress view sits on the stack's navigation bar, not on this screen's view, so it has
    // to be taken off explicitly. It is null when the view never loaded.
    if (m_progressView) m_progressView->removeFromSuperview();
}

void KZQWebViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    // loadNav has to run first: the load callbacks use m_refreshItem, and loadWebView starts the
    // first load.
    loadNav();
    loadWebView();
}

void KZQWebViewController::viewWillAppear(bool animated) {
    KZQBaseViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        // The bar's state is recorded before it is forced visible, so that leaving can restore it.
        // A tab bar stack that hides the bar gives true here and gets a hidden bar back.
        m_barWasHidden = navigation->isNavigationBarHidden();
        navigation->setNavigationBarHidden(false, animated);
        // Added on each appearance and removed on each disappearance, so the bar carries this
        // page's progress only while this screen is on top.
        navigation->navigationBar().addSubview(m_progressView);
    }
}

void KZQWebViewController::viewWillDisappear(bool animated) {
    KZQBaseViewController::viewWillDisappear(animated);
    // Without this, the next screen on the stack would show this page's progress on the shared
    // bar.
    m_progressView->removeFromSuperview();
    // The bar is hidden again only when it was hidden before; a stack that showed it keeps it
    // shown.
    if (auto navigation = navigationController(); navigation && m_barWasHidden)
        navigation->setNavigationBarHidden(true, animated);
}

void KZQWebViewController::loadNav() {
    // The title as given.
    setTitle(m_titleString);
    // The refresh item, usable once a load has finished.
    m_refreshItem = platform::BarButtonItem::createWithSystemItem(
        platform::BarButtonItem::SystemItem::refresh,
        [weak = platform::weakFrom<KZQWebViewController>(this)](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->refreshItemAction();
        });
    // It is enabled by the first finished load and disabled again by a failure that comes before
    // any finish.
    m_refreshItem->setEnabled(false);
    navigationItem().setRightBarButtonItem(m_refreshItem);
    // Back, then "关闭".
    m_goBackItem = navigationBackButtonItem(
        shared_from_this(), platform::weakCall(this, &KZQWebViewController::goBackItemAction));
    auto close = platform::Button::create(platform::ButtonType::custom, Rect{0, 0, 40, 40});
    close->setTitle(kCloseTitle);
    close->setTitleColor(UIColorCommon::colorForDefaultColor());
    close->titleLabel()->setFont(platform::Font::system(17));
    close->addTarget(std::function<void()>(platform::weakCall(this, &KZQWebViewController::closeItemAction)),
                     platform::ControlEventTouchUpInside);
    m_closeItem = platform::BarButtonItem::createWithCustomView(close);
    // The left side shows back first, then close.
    navigationItem().setLeftBarButtonItems({m_goBackItem, m_closeItem});
}

void KZQWebViewController::loadWebView() {
    // A blank page when no link was given.
    if (m_linkUrl.empty()) m_linkUrl = kBlankPage;
    // The page fills the screen; the tracker stands between it and the screen before the first
    // load.
    m_mainWebView = platform::WebView::create(view()->bounds());
    m_mainWebView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_mainWebView->setBounces(false);
    m_mainWebView->setScalesPageToFit(true);
    view()->addSubview(m_mainWebView);
    // The tracker gets only weak delegate references, so keeping m_progressProxy here forms no
    // ownership cycle; sharedFrom needs the screen to be owned by a shared_ptr, as create makes
    // it.
    auto self = platform::sharedFrom<KZQWebViewController>(this);
    m_progressProxy =
        platform::WebViewProgress::create(*m_mainWebView, std::weak_ptr<platform::WebViewDelegate>(self),
                                          std::weak_ptr<platform::WebViewProgressDelegate>(self));
    // Progress updates that arrive before the bar exists are dropped by the null check in
    // webViewProgress_updateProgress.
    loadRequestWithURL();
    // The progress bar along the bottom of the system bar.
    m_progressView = platform::WebViewProgressView::create(
        Rect{0, kProgressTop, UIDeviceCommon::deviceWidth(), kProgressHeight});
    m_progressView->progressBarView()->setBackgroundColor(UIColorCommon::colorForDefaultColor());
    // At 0, or where a load asked for before the bar was made already shows.
    m_progressView->setProgress(m_progressProxy->progress(), false);
    // The reload button, until a load has finished.
    m_reloadBtn =
        platform::Button::create(platform::ButtonType::custom, Rect{0, 0, kReloadSide, kReloadSide});
    m_reloadBtn->setTitle(kReloadTitle);
    m_reloadBtn->setTitleColor(UIColorCommon::colorForDefaultColor());
    m_reloadBtn->titleLabel()->setFont(platform::Font::boldSystem(22));
    // Unlike the refresh item, which reloads the current page, this button loads m_linkUrl again.
    m_reloadBtn->addTarget(
        std::function<void()>(platform::weakCall(this, &KZQWebViewController::loadRequestWithURL)),
        platform::ControlEventTouchUpInside);
    m_reloadBtn->setHidden(true);
    // It stays centred as the view resizes, because all four margins are flexible.
    m_reloadBtn->setCenter(view()->bounds().center());
    m_reloadBtn->setAutoresizingMask(
        platform::AutoresizingFlexibleLeftMargin | platform::AutoresizingFlexibleRightMargin |
        platform::AutoresizingFlexibleTopMargin | platform::AutoresizingFlexibleBottomMargin);
    view()->addSubview(m_reloadBtn);
}

void KZQWebViewController::loadRequestWithURL() {
    // It always loads the address given at creation (about:blank when none was given), never the
    // page the user has moved to.
    m_mainWebView->loadRequest(addressWithAccessToken(m_linkUrl));
}

bool KZQWebViewController::urlOriginFliter(const std::string& link) {
    // No model comes back for a link that is not APP, has a malformed escape, or does not carry a
    // JSON object; then nothing is pushed and the result is false.
    auto model = WebPageLinks::appModel(link);
    if (!model) return false;
    pushByFuncsModel(*model);
    return true;
}

// At the page's first entry back leaves the screen, as it does on the in-app web page: an arrow
// that does nothing there leaves the user only "关闭".
void KZQWebViewController::goBackItemAction() {
    if (m_mainWebView->canGoBack())
        m_mainWebView->goBack();
    else
        backButtonAction();
}

void KZQWebViewController::closeItemAction() {
    backButtonAction();
}

void KZQWebViewController::refreshItemAction() {
    m_mainWebView->reload();
}

bool KZQWebViewController::webView_shouldStartLoadWithRequest_navigationType(
    platform::WebView& webView, const platform::URLRequest& request, platform::WebViewNavigationType) {
    // An empty address is refused outright.
    if (request.URL.empty()) return false;
    // Only "APP://" links act here; "SHARE://" links are refused like any scheme that is no web
    // address.
    if (WebPageLinks::kindOf(request.URL) == WebPageLinks::Kind::app) {
        if (WebPageLinks::mayAct(request, webView))
            platform::RunLoop::main().post(
                platform::weakCall(this, &KZQWebViewController::urlOriginFliter, request.URL));
        else
            platform::debugLog("web page: a bridge link that is not the company page's own is refused");
        // A bridge link is never loaded, whether it acted or not.
        return false;
    }
    // SHARE links end up here and fail mayLoad, because their scheme is neither http nor https.
    return WebPageLinks::mayLoad(request.URL);
}

void KZQWebViewController::webViewDidFinishLoad(platform::WebView&) {
    // This is never reset, so once a load has finished, later failures no longer bring up the
    // reload button.
    m_isDidFinish = true;
    m_refreshItem->setEnabled(true);
    m_reloadBtn->setHidden(true);
}

void KZQWebViewController::webView_didFailLoadWithError(platform::WebView&, const platform::WebError& error) {
    platform::debugLog("web page: " + platform::addressForLog(error.failingURL) +
                       " did not load: " + error.message);
    // After a finish, a failure only logs; the refresh item stays enabled.
    if (m_isDidFinish) return;
    m_refreshItem->setEnabled(false);
    m_reloadBtn->setHidden(false);
    // This keeps the button above the web view even if other subviews were added after it.
    view()->bringSubviewToFront(m_reloadBtn);
}

void KZQWebViewController::webViewProgress_updateProgress(platform::WebViewProgress&, double value) {
    // The first load is asked for before the bar is made.
    if (m_progressView) m_progressView->setProgress(value, true);
}

} // namespace vuvar
