#pragma once
// A web page under the system navigation bar of its stack, with a fixed title: the access token
// goes with the company's addresses as on the in-app web page, "APP://" links open through the
// page-code router (under the same rule: WebPageLinks), "SHARE://" links and other schemes are
// refused. Back (the page's history only), "关闭" and a refresh item; while no load has finished
// yet, a failed load shows a large "重新加载" button that repeats the first load.
//
// The stacks of the tab bar hide the system bar: the screen shows it while it is on top and puts
// it back as it was when it leaves. Main thread only.
#include "core/KZQBaseViewController.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"
#include "platform/web/WebViewProgressView.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQWebViewController : public KZQBaseViewController,
                             public platform::WebViewDelegate,
                             public platform::WebViewProgressDelegate {
  public:
    static constexpr const char* kBlankPage = "about:blank";
    static constexpr const char* kCloseTitle = "关闭";
    static constexpr const char* kReloadTitle = "重新加载";
    static constexpr double kProgressTop = 42;
    static constexpr double kProgressHeight = 2;
    static constexpr double kReloadSide = 180;

    // initWithTitleString:linkUrl:
    static std::shared_ptr<KZQWebViewController> create(std::string titleString, std::string linkUrl);
    KZQWebViewController(platform::CreateKey, std::string titleString, std::string linkUrl);
    ~KZQWebViewController() override;

    // The base screen's set-up, then loadNav and loadWebView.
    void viewDidLoad() override;
    // The system bar shows, with the progress bar on it, exactly while the screen is shown.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadNav();
    void loadWebView();
    // The first load (and the reload button's): the address given at creation, with the token
    // when it is the company's.
    void loadRequestWithURL();
    // Takes over an "APP://" link: the router opens its function; true when it did.
    bool urlOriginFliter(const std::string& link);

    // ---- the bar's items ----
    // Back in the page's history; at the first page it leaves the screen.
    void goBackItemAction();
    void closeItemAction();
    void refreshItemAction();

    // ---- WebViewDelegate (through the progress tracker) ----
    bool webView_shouldStartLoadWithRequest_navigationType(platform::WebView& webView,
                                                           const platform::URLRequest& request,
                                                           platform::WebViewNavigationType type) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void webView_didFailLoadWithError(platform::WebView& webView, const platform::WebError& error) override;
    void webViewProgress_updateProgress(platform::WebViewProgress& progress, double value) override;

    // ---- what it holds ----
    const std::string& titleString() const { return m_titleString; }
    // The address given at creation; about:blank for none.
    const std::string& linkUrl() const { return m_linkUrl; }
    const std::shared_ptr<platform::WebView>& mainWebView() const { return m_mainWebView; }
    const std::shared_ptr<platform::BarButtonItem>& goBackItem() const { return m_goBackItem; }
    const std::shared_ptr<platform::BarButtonItem>& closeItem() const { return m_closeItem; }
    const std::shared_ptr<platform::BarButtonItem>& refreshItem() const { return m_refreshItem; }
    const std::shared_ptr<platform::Button>& reloadBtn() const { return m_reloadBtn; }
    const std::shared_ptr<platform::WebViewProgressView>& progressView() const { return m_progressView; }
    const std::shared_ptr<platform::WebViewProgress>& progressProxy() const { return m_progressProxy; }
    // A load of this screen has finished at least once.
    bool isDidFinish() const { return m_isDidFinish; }

  private:
    std::string m_titleString;
    std::string m_linkUrl;
    std::shared_ptr<platform::WebView> m_mainWebView;
    std::shared_ptr<platform::BarButtonItem> m_goBackItem;
    std::shared_ptr<platform::BarButtonItem> m_closeItem;
    std::shared_ptr<platform::BarButtonItem> m_refreshItem;
    std::shared_ptr<platform::Button> m_reloadBtn;
    std::shared_ptr<platform::WebViewProgressView> m_progressView;
    std::shared_ptr<platform::WebViewProgress> m_progressProxy;
    bool m_isDidFinish = false;
    // Whether the stack's bar was hidden before this screen showed it.
    bool m_barWasHidden = false;
};

} // namespace vuvar
