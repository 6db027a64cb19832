#include "web/KZQPlainWebViewController.h"

#include "core/CompanyAddress.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "share/ShareHelper.h"
#include "share/ShareView.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIDeviceCommon.h"
#include "web/WebPageLinks.h"

namespace vuvar {

using platform::Rect;

namespace {

// The controls on the bar: 10 points in from its edges, their centre 10 points below the bar's.
constexpr double kEdgeInset = 10;
constexpr double kBackWidth = 35;
constexpr double kButtonWidth = 30;
constexpr double kButtonHeight = 40;
constexpr double kButtonTop = KZQPlainWebViewController::kBarHeight / 2 + 10 - kButtonHeight / 2;
// The refresh button's distance from the bar's right edge while the share button is shown.
constexpr double kRefreshInsetBesideShare = 50;

const platform::Color kControlTitleColor = platform::Color::fromRGB255(53, 171, 232);

std::shared_ptr<platform::Button> titleButton(const char* title, const Rect& frame,
                                              std::function<void()> action) {
    auto button = platform::Button::create(platform::ButtonType::custom, frame);
    button->setTitle(title);
    button->setTitleColor(kControlTitleColor);
    button->titleLabel()->setFont(platform::Font::system(14));
    button->addTarget(std::move(action), platform::ControlEventTouchUpInside);
    return button;
}

std::shared_ptr<platform::Button> pictureButton(const char* picture, const char* identifier,
                                                const Rect& frame, std::function<void()> action) {
    auto button = platform::Button::create(platform::ButtonType::custom, frame);
    auto image = platform::Image::named(picture);
    button->setImage(image, platform::ControlStateNormal);
    button->setImage(image, platform::ControlStateHighlighted);
    button->setAccessibilityIdentifier(identifier);
    button->addTarget(std::move(action), platform::ControlEventTouchUpInside);
    return button;
}

} // namespace

std::shared_ptr<KZQPlainWebViewController> KZQPlainWebViewController::create(std::string pageUrl,
                                                                             std::string defaultTitle) {
    return platform::make<KZQPlainWebViewController>(std::move(pageUrl), std::move(defaultTitle));
}

KZQPlainWebViewController::KZQPlainWebViewController(platform::CreateKey key, std::string pageUrl,
                                                     std::string defaultTitle)
    : KZQPlainViewController(key), m_defaultTitle(std::move(defaultTitle)), m_frontPage(std::move(pageUrl)) {}

KZQPlainWebViewController::~KZQPlainWebViewController() {
    if (m_progressView) m_progressView->removeFromSuperview();
}

// ---- appearance ----

void KZQPlainWebViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    loadNavigation();
    loadWebView();
}

void KZQPlainWebViewController::viewWillAppear(bool animated) {
    KZQPlainViewController::viewWillAppear(animated);
    if (plainNavigationBar()) plainNavigationBar()->addSubview(m_progressView);
}

void KZQPlainWebViewController::viewWillDisappear(bool animated) {
    KZQPlainViewController::viewWillDisappear(animated);
    m_progressView->removeFromSuperview();
}

void KZQPlainWebViewController::loadNavigation() {
    // The default title until the page has its own.
    setNaviBarTitle(m_defaultTitle);
    // The screen's four controls in place of the bar's own back button.
    setNaviBarLeftBtn(nullptr);
    auto bar = plainNavigationBar();
    const double width = bar->bounds().width;
    m_backButton = pictureButton(Pictures::kNavigationBarBack, kBackIdentifier,
                                 Rect{kEdgeInset, kButtonTop, kBackWidth, kButtonHeight},
                                 platform::weakCall(this, &KZQPlainWebViewController::onBackClick));
    m_closeButton =
        titleButton(kCloseTitle, Rect{kEdgeInset + kBackWidth, kButtonTop, kButtonWidth, kButtonHeight},
                    platform::weakCall(this, &KZQPlainWebViewController::onCloseClick));
    m_closeButton->setHidden(true);
    m_shareButton =
        pictureButton(Pictures::kShare, kShareIdentifier,
                      Rect{width - kEdgeInset - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight},
                      platform::weakCall(this, &KZQPlainWebViewController::onShareClick));
    m_refreshButton = titleButton(kRefreshTitle, Rect{0, kButtonTop, kButtonWidth, kButtonHeight},
                                  platform::weakCall(this, &KZQPlainWebViewController::onRefreshClick));
    for (const auto& button : {m_backButton, m_closeButton, m_shareButton, m_refreshButton})
        bar->addSubview(button);
    placeShareButton(false);
}

void KZQPlainWebViewController::loadWebView() {
    // The page under the bar, down to the bottom.
    const Rect bounds = view()->bounds();
    m_webView = platform::WebView::create(Rect{0, kBarHeight, bounds.width, bounds.height - kBarHeight});
    m_webView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_webView->setScalesPageToFit(true);
    view()->addSubview(m_webView);
    // Its background.
    m_webView->setBackgroundColor(UIColorCommon::colorForR(247, 247, 247));
    // The tracker between the page and the screen.
    auto self = platform::sharedFrom<KZQPlainWebViewController>(this);
    m_progressProxy =
        platform::WebViewProgress::create(*m_webView, std::weak_ptr<platform::WebViewDelegate>(self),
                                          std::weak_ptr<platform::WebViewProgressDelegate>(self));
    // The progress bar along the bottom of the navigation bar.
    m_progressView = platform::WebViewProgressView::create(
        Rect{0, kBarHeight - kProgressHeight, UIDeviceCommon::deviceWidth(), kProgressHeight});
    m_progressView->progressBarView()->setBackgroundColor(UIColorCommon::colorForDefaultColor());
    m_progressView->setProgress(0, false);
    // Last, the page, when there is one (the tracker is in place before it starts).
    if (!m_frontPage.empty()) loadUrl(m_frontPage);
}

// ---- loading ----

void KZQPlainWebViewController::loadUrl(const std::string& url) {
    // The address as given is kept; the company's addresses get the token.
    m_frontPage = url;
    m_webView->loadRequest(addressWithAccessToken(url));
    // The share button, decided on the address as given.
    placeShareButton(m_frontPage.find(kShareMarker) != std::string::npos);
}

void KZQPlainWebViewController::placeShareButton(bool shown) {
    m_shareButton->setHidden(!shown);
    const double inset = shown ? kRefreshInsetBesideShare : kEdgeInset;
    Rect frame = m_refreshButton->frame();
    frame.x = plainNavigationBar()->bounds().width - inset - kButtonWidth;
    m_refreshButton->setFrame(frame);
}

bool KZQPlainWebViewController::urlOriginFliter(const std::string& link) {
    switch (WebPageLinks::kindOf(link)) {
    case WebPageLinks::Kind::app: {
        // A configured function: the router opens it.
        auto model = WebPageLinks::appModel(link);
        if (!model) return false;
        pushByFuncsModel(*model);
        return true;
    }
    case WebPageLinks::Kind::share: {
        // Something to share, when it names a link.
        auto model = WebPageLinks::shareModel(link);
        if (!model || !model->h5 || model->h5->empty()) return false;
        model->fillData();
        // The steward's token, which the page may have copied from its own address, is not shared.
        ShareView::shareTitle(model->title, model->content, ShareHelper::withoutAccessToken(model->picurl),
                              ShareHelper::withoutAccessToken(*model->h5), sharedSelf());
        return true;
    }
    case WebPageLinks::Kind::none:
        break;
    }
    // Any other link does nothing here.
    return false;
}

// ---- the bar's controls ----

void KZQPlainWebViewController::onBackClick() {
    if (m_webView->canGoBack())
        m_webView->goBack();
    else
        backButtonAction();
}

void KZQPlainWebViewController::onCloseClick() {
    backButtonAction();
}

void KZQPlainWebViewController::onShareClick() {
    // The answer counts for the page that was asked, when it is a company page.
    m_webView->evaluateJavaScript(
        kShareScript,
        platform::weakCall(this, &KZQPlainWebViewController::shareLinkAnswered, m_webView->documentURL()));
}

void KZQPlainWebViewController::shareLinkAnswered(const std::string& document,
                                                  const std::optional<std::string>& link,
                                                  const std::string& error) {
    if (!link) {
        platform::debugLog("web page: no share link: " + error);
        return;
    }
    if (link->empty()) return;
    if (m_webView->documentURL() != document || !WebPageLinks::showsCompanyPage(*m_webView)) {
        platform::debugLog("web page: a share link of a page that is not the company's is not followed");
        return;
    }
    urlOriginFliter(*link);
}

void KZQPlainWebViewController::onRefreshClick() {
    m_webView->reload();
}

// ---- the page's delegate ----

bool KZQPlainWebViewController::webView_shouldStartLoadWithRequest_navigationType(
    platform::WebView& webView, const platform::URLRequest& request, platform::WebViewNavigationType) {
    // Nothing to load.
    if (request.URL.empty()) return false;
    // A bridge link is never loaded; it acts, on the next turn of the main loop, when it comes
    // from the company page's own document by the user's hand.
    if (WebPageLinks::isBridgeLink(request.URL)) {
        if (WebPageLinks::mayAct(request, webView))
            platform::RunLoop::main().post(
                platform::weakCall(this, &KZQPlainWebViewController::urlOriginFliter, request.URL));
        else
            platform::debugLog("web page: a bridge link that is not the company page's own is refused");
        return false;
    }
    return WebPageLinks::mayLoad(request.URL);
}

void KZQPlainWebViewController::webView_didFailLoadWithError(platform::WebView&,
                                                             const platform::WebError& error) {
    platform::debugLog("web page: " + platform::addressForLog(error.failingURL) +
                       " did not load: " + error.message);
}

void KZQPlainWebViewController::webViewProgress_updateProgress(platform::WebViewProgress&, double value) {
    m_progressView->setProgress(value, true);
    if (value < 1) return;
    m_webView->evaluateJavaScript(kTitleScript,
                                  platform::weakCall(this, &KZQPlainWebViewController::titleAnswered));
    m_closeButton->setHidden(!m_webView->canGoBack());
}

void KZQPlainWebViewController::titleAnswered(const std::optional<std::string>& title, const std::string&) {
    // Also an empty title replaces the default one; no answer (no engine) leaves it.
    if (title) setNaviBarTitle(*title);
}

} // namespace vuvar
