#pragma once
// The app's in-app web page: a plain-bar screen that shows one of the company's web pages. It hands
// the signed-in steward's access token to the page in its address (only to the company's own
// addresses: CompanyAddress), shows the loading progress in a thin bar along the bottom of the
// navigation bar, takes the page's own title once the page has loaded, and lets the page call the
// app through its bridge links (WebPageLinks): "APP://" opens what a configured function names
// through the page-code router, "SHARE://" the share panel. A page whose address carries "share=1"
// gets a share button that asks the page for its share link (its script "pageShare()"). A page
// wider than the screen is zoomed out to fit its width.
//
// The bar: a back button (the page's history first, then the screen leaves), "关闭" (leaves, shown
// while the page has history), "刷新" (reloads, always there) and the share button.
//
// Made by the router (a function's or an advert's web link, a QR code's), the notification landing
// and my page, always pushed onto the caller's stack. It lives while it is on the stack; the page's
// process ends with it. Main thread only.
#include "core/KZQPlainViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"
#include "platform/web/WebViewProgressView.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQPlainWebViewController : public KZQPlainViewController,
                                  public platform::WebViewDelegate,
                                  public platform::WebViewProgressDelegate {
  public:
    // The text in the page's address that asks for the share button.
    static constexpr const char* kShareMarker = "share=1";
    static constexpr const char* kShareScript = "pageShare()";
    static constexpr const char* kTitleScript = "document.title";
    static constexpr const char* kCloseTitle = "关闭";
    static constexpr const char* kRefreshTitle = "刷新";
    // Accessibility identifiers of the picture buttons.
    static constexpr const char* kBackIdentifier = "web_back";
    static constexpr const char* kShareIdentifier = "web_share";
    static constexpr double kBarHeight = platform::NavigationBar::kTopBarsHeight;
    static constexpr double kProgressHeight = 2;

    // initWithPageUrl:defaultTitle: the address as the caller gives it (the token is added when
    // it loads) and the title shown until the page has loaded. Nothing loads before the view does.
    static std::shared_ptr<KZQPlainWebViewController> create(std::string pageUrl, std::string defaultTitle);
    KZQPlainWebViewController(platform::CreateKey, std::string pageUrl, std::string defaultTitle);
    ~KZQPlainWebViewController() override;

    // ---- appearance ----
    // The plain bar, then loadNavigation and loadWebView.
    void viewDidLoad() override;
    // The progress bar is on the navigation bar exactly while the screen is shown.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- loading ----
    // Loads an address in the page, with the access token when it is the company's; decides the
    // share button on the address as given.
    void loadUrl(const std::string& url);
    // Takes over an "APP://" link (the router opens its function) or a "SHARE://" link with a
    // link to share (the share panel opens); true when it did. Whether the link may act at all is
    // decided before (WebPageLinks).
    bool urlOriginFliter(const std::string& link);

    // ---- the bar's controls ----
    void onBackClick();
    void onCloseClick();
    void onShareClick();
    void onRefreshClick();

    // ---- WebViewDelegate (through the progress tracker) ----
    bool webView_shouldStartLoadWithRequest_navigationType(platform::WebView& webView,
                                                           const platform::URLRequest& request,
                                                           platform::WebViewNavigationType type) override;
    // Shows nothing: the page keeps what it shows, and "刷新" reloads it.
    void webView_didFailLoadWithError(platform::WebView& webView, const platform::WebError& error) override;
    // At 1 (a load has ended) the bar takes the page's title and "关闭" follows the page's history.
    void webViewProgress_updateProgress(platform::WebViewProgress& progress, double value) override;

    // ---- what it holds ----
    const std::string& defaultTitle() const { return m_defaultTitle; }
    // The page's address as last given to loadUrl (before the token was added).
    const std::string& frontPage() const { return m_frontPage; }
    const std::shared_ptr<platform::Button>& backButton() const { return m_backButton; }
    const std::shared_ptr<platform::Button>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<platform::Button>& refreshButton() const { return m_refreshButton; }
    const std::shared_ptr<platform::Button>& shareButton() const { return m_shareButton; }
    const std::shared_ptr<platform::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<platform::WebViewProgressView>& progressView() const { return m_progressView; }
    const std::shared_ptr<platform::WebViewProgress>& progressProxy() const { return m_progressProxy; }

  private:
    void loadNavigation();
    void loadWebView();
    // The share button shown or not, and the refresh button beside it.
    void placeShareButton(bool shown);
    void shareLinkAnswered(const std::string& document, const std::optional<std::string>& link,
                           const std::string& error);
    void titleAnswered(const std::optional<std::string>& title, const std::string& error);

    std::string m_defaultTitle;
    std::string m_frontPage;
    std::shared_ptr<platform::Button> m_backButton;
    std::shared_ptr<platform::Button> m_closeButton;
    std::shared_ptr<platform::Button> m_refreshButton;
    std::shared_ptr<platform::Button> m_shareButton;
    std::shared_ptr<platform::WebView> m_webView;
    std::shared_ptr<platform::WebViewProgressView> m_progressView;
    std::shared_ptr<platform::WebViewProgress> m_progressProxy;
};

} // namespace vuvar
