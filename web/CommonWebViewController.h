#pragma once
// A bare web page screen: it loads the address given after creation as it is (no token, no link
// bridge: every load goes ahead) and lays its progress bar on a navigation bar it is given, else on
// its stack's. It does not show the page's title. No screen of the app opens it yet.
//
// Main thread only.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"
#include "platform/web/WebViewProgressView.h"

#include <memory>
#include <string>

namespace vuvar {

class CommonWebViewController : public platform::ViewController,
                                public platform::WebViewDelegate,
                                public platform::WebViewProgressDelegate {
  public:
    static constexpr const char* kBlankPage = "about:blank";
    static constexpr double kProgressTop = 42;
    static constexpr double kProgressHeight = 2;

    static std::shared_ptr<CommonWebViewController> create();
    explicit CommonWebViewController(platform::CreateKey);
    ~CommonWebViewController() override;

    void viewDidLoad() override;
    // The progress bar is on the bar exactly while the screen is shown.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Keeps the address and loads it as it is (the view is loaded first when it is not yet).
    void loadUrl(const std::string& url);
    // The bar that carries the progress bar (held weakly); the stack's bar when none is left.
    void setShowBar(const std::shared_ptr<platform::NavigationBar>& bar) { m_showBar = bar; }
    std::shared_ptr<platform::NavigationBar> showBar() const { return m_showBar.lock(); }

    // ---- WebViewDelegate (through the progress tracker) ----
    // Every load goes ahead.
    bool webView_shouldStartLoadWithRequest_navigationType(platform::WebView& webView,
                                                           const platform::URLRequest& request,
                                                           platform::WebViewNavigationType type) override;
    void webView_didFailLoadWithError(platform::WebView& webView, const platform::WebError& error) override;
    void webViewProgress_updateProgress(platform::WebViewProgress& progress, double value) override;

    const std::shared_ptr<platform::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<platform::WebViewProgressView>& progressView() const { return m_progressView; }
    // The address last given (about:blank for none).
    const std::string& frontPage() const { return m_frontPage; }
    // A load was started and has not failed since.
    bool isLoaded() const { return m_isLoaded; }

  private:
    std::shared_ptr<platform::WebView> m_webView;
    std::shared_ptr<platform::WebViewProgressView> m_progressView;
    std::shared_ptr<platform::WebViewProgress> m_progressProxy;
    std::weak_ptr<platform::NavigationBar> m_showBar;
    std::string m_frontPage;
    bool m_isLoaded = false;
};

} // namespace vuvar
