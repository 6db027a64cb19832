#pragma once
// The progress of a web view's loads, for a screen that shows it: the tracker is the web view's
// delegate and passes every delegate call on to the screen, and tells its progress delegate how far
// the current load is, from 0 to 1. Within a load the value only rises; it reaches 1 exactly once,
// when the load has ended (finished or failed). A load the web view is asked for shows at once, at
// kRequestedProgress, also while the engine is still starting; should the screen refuse it, it
// ends there. Any other navigation that is refused starts no load and moves nothing.
//
// Main thread only. Both delegates are held weakly.
#include "platform/foundation/Lifetime.h"
#include "platform/web/WebViewDelegate.h"

#include <memory>

namespace platform {

class WebViewProgress;

class WebViewProgressDelegate {
  public:
    virtual ~WebViewProgressDelegate() = default;
    virtual void webViewProgress_updateProgress(WebViewProgress& progress, double value) = 0;
};

class WebViewProgress : public WebViewDelegate {
  public:
    static std::shared_ptr<WebViewProgress> create() { return make<WebViewProgress>(); }
    // A tracker made the web view's delegate, passing its calls on to the screen's delegate.
    static std::shared_ptr<WebViewProgress> create(WebView& webView, std::weak_ptr<WebViewDelegate> proxy,
                                                   std::weak_ptr<WebViewProgressDelegate> progressDelegate);
    explicit WebViewProgress(CreateKey) {}

    // Where a load asked of the web view stands until the engine's estimates pass it.
    static constexpr double kRequestedProgress = 0.1;

    // Where every web view delegate call goes on to.
    void setWebViewProxyDelegate(std::weak_ptr<WebViewDelegate> delegate) { m_proxy = std::move(delegate); }
    void setProgressDelegate(std::weak_ptr<WebViewProgressDelegate> delegate) {
        m_progressDelegate = std::move(delegate);
    }
    // The last value reported (0 before the first load).
    double progress() const { return m_progress; }

    // ---- WebViewDelegate ----
    bool webView_shouldStartLoadWithRequest_navigationType(WebView& webView, const URLRequest& request,
                                                           WebViewNavigationType type) override;
    void webViewDidRequestLoad(WebView& webView) override;
    void webViewDidStartLoad(WebView& webView) override;
    void webViewDidFinishLoad(WebView& webView) override;
    void webView_didFailLoadWithError(WebView& webView, const WebError& error) override;
    void webView_didUpdateProgress(WebView& webView, double progress) override;

  private:
    // Reports a value above the last one (1 at most).
    void setProgress(double value);
    void completeProgress();

    std::weak_ptr<WebViewDelegate> m_proxy;
    std::weak_ptr<WebViewProgressDelegate> m_progressDelegate;
    double m_progress = 0;
    bool m_loading = false;
    bool m_requested = false; // a load asked of the web view has not started yet
};

} // namespace platform
