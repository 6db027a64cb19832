/*
 * Runs a plain web view with a progress tracker between the page and the screen. viewDidLoad makes
 * the web view, the tracker and the progress bar. viewWillAppear and viewWillDisappear put the bar
 * onto a navigation bar and take it off again. The tracker passes load decisions, failures and
 * progress back to this controller. m_isLoaded becomes true when a load is allowed to start and
 * false when a load fails.
 */
#include "web/CommonWebViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/NavigationController.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

using platform::Rect;

std::shared_ptr<CommonWebViewController> CommonWebViewController::create() {
    return platform::make<CommonWebViewController>();
}

CommonWebViewController::CommonWebViewController(platform::CreateKey key) : platform::ViewController(key) {}

CommonWebViewController::~CommonWebViewController() {
    // The progress bar sits on a navigation bar this screen does not own, so it must be removed
    // from there when the screen goes away.
    if (m_progressView) m_progressView->removeFromSuperview();
}

void CommonWebViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // An empty address is stored as about:blank, and only a real address is loaded below, so a
    // screen given nothing shows an empty page and makes no request.
    if (m_frontPage.empty()) m_frontPage = kBlankPage;
    m_webView = platform::WebView::create(view()->bounds());
    m_webView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_webView->setScalesPageToFit(true);
    view()->addSubview(m_webView);
    auto self = platform::sharedFrom<CommonWebViewController>(this);
    // The tracker is made before any load so that the first request's progress is counted.
    m_progressProxy =
        platform::WebViewProgress::create(*m_webView, std::weak_ptr<platform::WebViewDelegate>(self),
                                          std::weak_ptr<platform::WebViewProgressDelegate>(self));
    if (m_frontPage != kBlankPage) m_webView->loadRequest(m_frontPage);
    m_progressView = platform::WebViewProgressView::create(
        Rect{0, kProgressTop, UIDeviceCommon::deviceWidth(), kProgressHeight});
    // At 0, or where a load asked for before the bar was made already shows.
    m_progressView->setProgress(m_progressProxy->progress(), false);
}

void CommonWebViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (auto bar = showBar())
        bar->addSubview(m_progressView);
    else if (auto navigation = navigationController())
        navigation->navigationBar().addSubview(m_progressView);
}

void CommonWebViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    m_progressView->removeFromSuperview();
}

void CommonWebViewController::loadUrl(const std::string& url) {
    // Calling view() runs viewDidLoad when needed, so m_webView exists by the next lines.
    view(); // the page exists
    m_frontPage = url;
    m_webView->loadRequest(url);
}

bool CommonWebViewController::webView_shouldStartLoadWithRequest_navigationType(
    platform::WebView&, const platform::URLRequest&, platform::WebViewNavigationType) {
    // Set for every request the tracker passes on, since nothing here inspects the request.
    m_isLoaded = true;
    return true;
}

void CommonWebViewController::webView_didFailLoadWithError(platform::WebView&,
                                                           const platform::WebError& error) {
    // Only logged; the page keeps what it showed, and the flag below records that the last load
    // failed.
    platform::debugLog("web page: " + platform::addressForLog(error.failingURL) +
                       " did not load: " + error.message);
    m_isLoaded = false;
}

void CommonWebViewController::webViewProgress_updateProgress(platform::WebViewProgress&, double value) {
    // The first load is asked for before the bar is made.
    if (m_progressView) m_progressView->setProgress(value, true);
}

} // namespace vuvar
