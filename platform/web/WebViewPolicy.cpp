// Loads and what becomes of them: the loads the view is asked for, every navigation put to the
// delegate (the policy decision) with the gesture it carries, and the engine's load events passed
// on in the order WebViewDelegate promises.
#include "platform/web/WebViewPage.h"

#include "platform/web/WebEngine.h"

#include <utility>

namespace platform {

using namespace webview;

namespace {

WebViewNavigationType navigationTypeOf(WebKitNavigationType type) {
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
        return WebViewNavigationType::linkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
        return WebViewNavigationType::formSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        return WebViewNavigationType::backForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
        return WebViewNavigationType::reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        return WebViewNavigationType::formResubmitted;
    default:
        return WebViewNavigationType::other;
    }
}

WebError::Kind errorKindOf(const GError* error) {
    if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED)
        return WebError::Kind::cancelled;
    if (error->domain == WEBKIT_POLICY_ERROR &&
        error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
        return WebError::Kind::interrupted;
    return WebError::Kind::network;
}

} // namespace

void WebView::requestLoad() {
    auto keep = weak_from_this().lock();
    if (auto delegate = this->delegate()) delegate->webViewDidRequestLoad(*this);
}

void WebView::loadRequest(const std::string& url) {
    assertMainThread("WebView::loadRequest");
    requestLoad();
    if (deferred([this, url] { loadRequest(url); })) return;
    if (!m_page) return failWithoutEngine(url);
    m_page->expectStart(kStartPatience);
    ask([url](EnginePage& page) {
        page.closeDialog();
        webKit().webkit_web_view_load_uri(page.web.get(), url.c_str());
    });
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    assertMainThread("WebView::loadHTMLString");
    const std::string shown = baseURL.empty() ? "about:blank" : baseURL;
    requestLoad();
    if (deferred([this, html, baseURL] { loadHTMLString(html, baseURL); })) return;
    if (!m_page) return failWithoutEngine(shown);
    m_page->expectStart(kStartPatience);
    ask([html, baseURL](EnginePage& page) {
        page.closeDialog();
        webKit().webkit_web_view_load_html(page.web.get(), html.c_str(),
                                           baseURL.empty() ? nullptr : baseURL.c_str());
    });
}

void WebView::reload() {
    assertMainThread("WebView::reload");
    requestLoad();
    if (deferred([this] { reload(); })) return;
    if (!m_page) return failWithoutEngine(currentURL());
    m_page->expectStart(kStartPatience);
    ask([](EnginePage& page) {
        page.closeDialog();
        webKit().webkit_web_view_reload(page.web.get());
    });
}

void WebView::stopLoading() {
    assertMainThread("WebView::stopLoading");
    if (deferred([this] { stopLoading(); })) return;
    if (m_page) ask([](EnginePage& page) { webKit().webkit_web_view_stop_loading(page.web.get()); });
}

void WebView::goBack() {
    assertMainThread("WebView::goBack");
    if (!canGoBack()) return;
    m_page->expectStart(kStartPatience);
    ask([](EnginePage& page) {
        page.closeDialog();
        webKit().webkit_web_view_go_back(page.web.get());
    });
}

void WebView::goForward() {
    assertMainThread("WebView::goForward");
    if (!canGoForward()) return;
    m_page->expectStart(kStartPatience);
    ask([](EnginePage& page) {
        page.closeDialog();
        webKit().webkit_web_view_go_forward(page.web.get());
    });
}

bool WebView::canGoBack() const {
    return m_page && m_page->navigation.canGoBack;
}

bool WebView::canGoForward() const {
    return m_page && m_page->navigation.canGoForward;
}

bool WebView::isLoading() const {
    return m_page && m_page->navigation.isLoading;
}

std::string WebView::currentURL() const {
    return m_page ? m_page->navigation.uri : "";
}

std::string WebView::documentURL() const {
    return m_page ? m_page->documentURL : "";
}

std::string WebView::title() const {
    return m_page ? m_page->navigation.title : "";
}

double WebView::estimatedProgress() const {
    return m_page ? m_page->navigation.progress : 0;
}

// Every navigation waits for the view's delegate, which is asked on the main thread; the engine
// goes on meanwhile and hears the answer once it is given.
gboolean WebView::EnginePage::decidePolicy(WebKitPolicyDecision* decision, int type) {
    assertEngineThread("EnginePage::decidePolicy");
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE; // the engine shows what it can show
    auto* action = webKit().webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webKit().webkit_navigation_action_get_request(action);
    // The first navigation with a gesture since the user's input is that input's own, and spends it:
    // one tap makes one, however many timers its handlers start with its gesture.
    const bool gesture = webKit().webkit_navigation_action_is_user_gesture(action);
    const bool usersOwn = gesture && std::exchange(inputUnspent, false);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // A phone's page has no other windows: a link or a form that targets a new one ("_blank")
        // loads here instead, and is asked about as that load. (A script's window.open never comes
        // here: the engine asks for a new view, which no one gives, and the script gets null.)
        webKit().webkit_policy_decision_ignore(decision);
        webKit().webkit_web_view_load_request(web.get(), request);
        tell([](WebView& view) { view.m_page->expectStart(kStartPatience); });
        return TRUE;
    }
    URLRequest asked;
    asked.URL = text(webKit().webkit_uri_request_get_uri(request));
    if (moves.refuses(web.get(), decision, asked.URL, usersOwn)) return TRUE;
    asked.HTTPMethod = text(webKit().webkit_uri_request_get_http_method(request));
    if (asked.HTTPMethod.empty()) asked.HTTPMethod = "GET";
    asked.isRedirect = webKit().webkit_navigation_action_is_redirect(action);
    asked.isUserGesture = gesture;
    asked.isMainFrameGesture =
        usersOwn && inputToMainFrame && realNow() - frameInputAt >= kGestureLifetime.count();
    if (asked.isMainFrameGesture) asked.gestureDocumentURL = inputDocumentURL;
    const auto navigationType =
        navigationTypeOf(webKit().webkit_navigation_action_get_navigation_type(action));
    // Held until the view has answered; the answer goes back when the question is dropped, so a
    // view gone meanwhile refuses it.
    struct Pending {
        WebKitPolicyDecision* decision = nullptr;
        bool allowed = false;
        ~Pending() {
            WebEngine::shared().perform([decision = decision, allowed = allowed] {
                if (allowed)
                    webKit().webkit_policy_decision_use(decision);
                else
                    webKit().webkit_policy_decision_ignore(decision);
                g_object_unref(decision);
            });
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->decision = static_cast<WebKitPolicyDecision*>(g_object_ref(decision));
    tell([pending, asked, navigationType](WebView& view) {
        pending->allowed = view.decidePolicy(asked, navigationType);
    });
    return TRUE;
}

bool WebView::decidePolicy(const URLRequest& asked, WebViewNavigationType type) {
    auto keep = weak_from_this().lock();
    bool allowed = true;
    if (auto delegate = this->delegate())
        allowed = delegate->webView_shouldStartLoadWithRequest_navigationType(*this, asked, type);
    if (allowed) {
        m_page->expectStart(kNavigationPatience);
    } else {
        // The load this view asked for, if it was this one, will not start.
        m_page->startExpected = 0;
    }
    return allowed;
}

void WebView::EnginePage::loadChanged(int event) {
    assertEngineThread("EnginePage::loadChanged");
    // A new document may be drawn by a new process of its own, whose pixels the engine's side
    // holds only once it has drawn: its first drawing is asked of the page.
    if (event == WEBKIT_LOAD_COMMITTED) reshaped();
    // A load that has ended is pictured as it shows then.
    if (event == WEBKIT_LOAD_FINISHED) takePicture();
    if (event == WEBKIT_LOAD_COMMITTED) shown = true;
    if (event == WEBKIT_LOAD_STARTED) {
        // The page that was to answer the probes is going away, and its dialog with it.
        closeDialog();
        ++document;
        probing = false;
        probesLeft = 0;
        tellBusy();
    }
    tell([event, now = navigation()](WebView& view) {
        view.m_page->navigation = now;
        view.loadChanged(event);
    });
}

void WebView::loadChanged(int event) {
    auto keep = weak_from_this().lock();
    Page& page = *m_page;
    if (event == WEBKIT_LOAD_COMMITTED) {
        page.documentURL = currentURL();
        page.texts.clear();
        // A new document is laid out at the view's width until it is measured.
        page.contentWidth = 0;
        layOutPage();
        // The field that had the keyboard went with the document before.
        hideKeyboard();
    }
    if (event == WEBKIT_LOAD_STARTED) {
        page.loading = true;
        page.failed = false;
        page.startExpected = 0;
        ++page.document;
        // A tap that starts a load (a link) is asked about the focus at once, in the page it hit.
        if (std::exchange(page.focusCheck, false)) checkFocusedField();
        if (auto delegate = this->delegate()) delegate->webViewDidStartLoad(*this);
    } else if (event == WEBKIT_LOAD_FINISHED) {
        page.loading = false;
        page.startExpected = 0;
        if (page.lastProgress < 1) reportProgress(1);
        if (page.failed) return;
        readPageText();
        if (m_scalesPageToFit) fitPage();
        if (auto delegate = this->delegate()) delegate->webViewDidFinishLoad(*this);
    }
}

void WebView::EnginePage::loadFailed(const std::string& url, const GError* error) {
    assertEngineThread("EnginePage::loadFailed");
    tell([failure = WebError{errorKindOf(error), text(error->message), url},
          now = navigation()](WebView& view) {
        view.m_page->navigation = now;
        view.loadFailed(failure);
    });
}

void WebView::loadFailed(const WebError& error) {
    auto keep = weak_from_this().lock();
    m_page->failed = true;
    m_page->startExpected = 0;
    if (auto delegate = this->delegate()) delegate->webView_didFailLoadWithError(*this, error);
}

void WebView::reportProgress(double progress) {
    auto keep = weak_from_this().lock();
    m_page->lastProgress = progress;
    if (auto delegate = this->delegate()) delegate->webView_didUpdateProgress(*this, progress);
}

// The page's process ended by itself (crashed, out of memory): a load under way fails; a reload
// starts a new process.
void WebView::pageEnded() {
    auto keep = weak_from_this().lock();
    Page& page = *m_page;
    page.startExpected = 0;
    page.probing = false;
    if (!page.loading) return;
    page.loading = false;
    page.failed = true;
    if (auto delegate = this->delegate())
        delegate->webView_didFailLoadWithError(
            *this, WebError{WebError::Kind::engine, "the page's process ended", currentURL()});
}

} // namespace platform
