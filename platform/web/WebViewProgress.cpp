#include "platform/web/WebViewProgress.h"

#include "platform/web/WebView.h"

#include <algorithm>
#include <utility>

namespace platform {

std::shared_ptr<WebViewProgress>
WebViewProgress::create(WebView& webView, std::weak_ptr<WebViewDelegate> proxy,
                        std::weak_ptr<WebViewProgressDelegate> progressDelegate) {
    auto progress = create();
    progress->setWebViewProxyDelegate(std::move(proxy));
    progress->setProgressDelegate(std::move(progressDelegate));
    webView.setDelegate(progress);
    return progress;
}

bool WebViewProgress::webView_shouldStartLoadWithRequest_navigationType(WebView& webView,
                                                                        const URLRequest& request,
                                                                        WebViewNavigationType type) {
    auto proxy = m_proxy.lock();
    const bool allowed =
        proxy ? proxy->webView_shouldStartLoadWithRequest_navigationType(webView, request, type) : true;
    // The load asked for will not start.
    if (!allowed && std::exchange(m_requested, false)) completeProgress();
    return allowed;
}

void WebViewProgress::webViewDidRequestLoad(WebView& webView) {
    if (auto proxy = m_proxy.lock()) proxy->webViewDidRequestLoad(webView);
    // A new load starts from nothing, also when the one before did not end.
    m_loading = true;
    m_requested = true;
    m_progress = 0;
    setProgress(kRequestedProgress);
}

void WebViewProgress::webViewDidStartLoad(WebView& webView) {
    // A new load starts from nothing, also when the one before did not end; the one asked for
    // goes on from where it shows.
    m_loading = true;
    if (!std::exchange(m_requested, false)) m_progress = 0;
    if (auto proxy = m_proxy.lock()) proxy->webViewDidStartLoad(webView);
}

void WebViewProgress::webViewDidFinishLoad(WebView& webView) {
    if (auto proxy = m_proxy.lock()) proxy->webViewDidFinishLoad(webView);
    completeProgress();
}

void WebViewProgress::webView_didFailLoadWithError(WebView& webView, const WebError& error) {
    if (auto proxy = m_proxy.lock()) proxy->webView_didFailLoadWithError(webView, error);
    completeProgress();
}

void WebViewProgress::webView_didUpdateProgress(WebView& webView, double progress) {
    if (auto proxy = m_proxy.lock()) proxy->webView_didUpdateProgress(webView, progress);
    // The end is reported once the load has ended, not when the engine's estimate gets there.
    if (m_loading) setProgress(std::min(progress, 0.99));
}

void WebViewProgress::setProgress(double value) {
    if (value <= m_progress) return;
    m_progress = std::min(value, 1.0);
    if (auto delegate = m_progressDelegate.lock())
        delegate->webViewProgress_updateProgress(*this, m_progress);
}

// Also a load that failed before it started (an address the engine cannot read, no engine).
void WebViewProgress::completeProgress() {
    m_loading = false;
    m_requested = false;
    setProgress(1);
}

} // namespace platform
