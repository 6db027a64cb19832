#include "platform/web/WebView.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReadableTexts.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebInput.h"

#include "platform/web/WebKitLibrary.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

namespace platform {

namespace {

// A finger that moves this far is dragging, not tapping.
constexpr double kDragSlop = 4;
// Real time an answer from the page counts as on its way: answers come in milliseconds, so a page
// past this is busy with itself and waiting for it gains nothing.
constexpr double kAnswerPatience = 2;
// Real time a load asked for counts as on its way before the engine says it started (the page's
// process may have to start first).
constexpr double kStartPatience = 10;
// Real time an approved navigation counts as on its way (a frame's navigation never starts a load
// of the view's own).
constexpr double kNavigationPatience = 1;

// The input reporter: in every frame, in a script world of the view's own, it says for each of the
// user's input events which document took it (the page's own, or a frame's) before the page's
// scripts hear of it. The page cannot reach that world, so it cannot speak for the reporter.
constexpr const char* kInputWorld = "vuvar-input";
constexpr const char* kInputHandler = "vuvarInput";
constexpr const char* kInputReporter = R"JS(
(() => {
  const report = event => {
    if (!event.isTrusted) return;
    window.webkit.messageHandlers.vuvarInput.postMessage(
        JSON.stringify({ main: window === window.top, url: document.URL }));
  };
  for (const type of ["pointerdown", "mousedown", "touchstart", "keydown",
                      "pointerup", "mouseup", "touchend", "keyup", "click"])
    window.addEventListener(type, report, true);
})();
)JS";

// Which of the page's fields has the focus, looking into the page's own frames: its input type
// ("text", "email", "url", "tel", "number", "password", "search"), "text" for a text area or an
// editable element, or "" when no field that takes typing has it.
constexpr const char* kFocusedField = R"JS(
(() => {
  let e = document.activeElement;
  try {
    while (e && e.contentDocument && e.contentDocument.activeElement)
      e = e.contentDocument.activeElement;
  } catch (_) { return ""; }
  if (!e || e.disabled || e.readOnly) return "";
  if (e.isContentEditable || e.tagName === "TEXTAREA") return "text";
  if (e.tagName !== "INPUT") return "";
  return ["text", "search", "email", "url", "tel", "number", "password"].includes(e.type) ? e.type : "";
})()
)JS";

// The page's title and the lines of its text (a table's cells each on its own), one line per
// element of a JSON array.
constexpr const char* kPageText = R"JS(
JSON.stringify([document.title].concat((document.body ? document.body.innerText : "").split(/[\n\t]/))
    .map(line => line.trim()).filter(line => line.length > 0))
)JS";

KeyboardType keyboardTypeOf(const std::string& field) {
    if (field == "email") return KeyboardType::emailAddress;
    if (field == "url") return KeyboardType::url;
    if (field == "tel") return KeyboardType::phonePad;
    if (field == "number") return KeyboardType::numbersAndPunctuation;
    if (field == "password") return KeyboardType::asciiCapable;
    return KeyboardType::defaultType;
}

double realNow() {
    static const RealClock clock;
    return clock.uptime();
}

// Whoever waits for the view to be idle waits on the engine's events; when a wait for the page
// runs out by time alone, an event of its own says so.
double deadlineIn(double seconds) {
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, guint(std::ceil(seconds * 1000)), [](gpointer) { return G_SOURCE_REMOVE; },
        nullptr, nullptr);
    return realNow() + seconds;
}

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

std::string text(const char* s) {
    return s ? s : "";
}

// One operation asked of the page (a script, a picture), counted while it is under way: the page
// is not taken down before its operations have ended (WebEngine::retire).
class Operation {
  public:
    explicit Operation(std::shared_ptr<int> count) : m_count(std::move(count)) { ++*m_count; }
    ~Operation() { --*m_count; }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

  private:
    std::shared_ptr<int> m_count;
};

} // namespace

struct WebView::PendingScript {
    ScriptCompletion completion;
    DelayedTask timeout;    // owned: dropping the script calls its time limit off
    double patienceEnd = 0; // real time
};

// The engine's side of one view: the offscreen window with the page in it, and what the view
// keeps track of between the engine's events.
struct WebView::Page {
    GtkWidget* window = nullptr;  // GtkOffscreenWindow; destroyed through WebEngine::retire
    WebKitWebView* web = nullptr; // a reference of ours
    std::shared_ptr<Image> picture;
    bool picturing = false;    // a picture is on its way
    bool pictureAgain = false; // the page has changed since that picture was asked for
    double pictureEnd = 0;     // real time until which the picture is awaited
    bool loading = false;      // between the engine's start and end of a load
    bool failed = false;       // the current load has failed
    double startExpected = 0;  // real time until which a load is expected to start
    double lastProgress = 0;
    std::map<std::uint64_t, PendingScript> scripts;
    std::uint64_t nextScript = 1;
    double probeEnd = 0; // real time until which the page's answer to input is awaited
    bool probing = false;
    int probesLeft = 0;
    std::uint64_t document = 0; // counts the loads started: a probe of an earlier one is moot
    Point touchStart;
    Point touchLast;
    bool dragging = false;
    std::string marked;
    std::vector<std::string> texts; // the page's lines of text (readPageText)
    bool focusCheck = false;        // once the page has taken a tap, whether a field has the focus
    std::string documentURL;        // the last document that began to show
    bool inputToMainFrame = false;  // the user's latest input went to the page's own document
    std::string inputDocumentURL;   // that document's address
    double frameInputAt = -1e300;   // real time the latest input into a frame was reported
    WebKitUserContentManager* content = nullptr;                // a reference of ours
    std::shared_ptr<int> operations = std::make_shared<int>(0); // under way (Operation)

    GtkWidget* widget() const { return GTK_WIDGET(web); }
    void expectStart(double patience) {
        if (realNow() + patience > startExpected) startExpected = deadlineIn(patience);
    }
};

std::shared_ptr<WebView> WebView::create(const Rect& frame) {
    return platform::make<WebView>(frame);
}

WebView::WebView(CreateKey key, const Rect& frame) : View(key, frame) {
    static const bool readable = [] {
        addReadableTexts([](const View& view) {
            auto* web = dynamic_cast<const WebView*>(&view);
            return web ? web->accessibilityTexts() : std::vector<std::string>();
        });
        return true;
    }();
    (void)readable;
    auto& engine = WebEngine::shared();
    if (!engine.start()) {
        showNoDisplayNotice();
        return;
    }
    m_page = std::make_unique<Page>();
    Page& page = *m_page;
    page.window = webKit().gtk_offscreen_window_new();
    webKit().gtk_window_set_default_size(GTK_WINDOW(page.window), std::max(1, int(std::lround(frame.width))),
                                         std::max(1, int(std::lround(frame.height))));
    page.content = webKit().webkit_user_content_manager_new();
    g_signal_connect(
        page.content, (std::string("script-message-received::") + kInputHandler).c_str(),
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
            char* text = webKit().jsc_value_to_string(webKit().webkit_javascript_result_get_js_value(result));
            static_cast<WebView*>(self)->inputTaken(text ? text : "");
            g_free(text);
        }),
        this);
    webKit().webkit_user_content_manager_register_script_message_handler_in_world(page.content, kInputHandler,
                                                                                  kInputWorld);
    WebKitUserScript* reporter = webKit().webkit_user_script_new_for_world(
        kInputReporter, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kInputWorld, nullptr, nullptr);
    webKit().webkit_user_content_manager_add_script(page.content, reporter);
    webKit().webkit_user_script_unref(reporter);
    applyStyleSheet();
    page.web =
        WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context(),
                                                       "user-content-manager", page.content, nullptr)));
    WebKitSettings* settings = webKit().webkit_web_view_get_settings(page.web);
    // A finger's drag moves the page at once, as on a phone.
    webKit().webkit_settings_set_enable_smooth_scrolling(settings, FALSE);
    webKit().gtk_container_add(GTK_CONTAINER(page.window), page.widget());

    g_signal_connect(page.web, "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer self) -> gboolean {
                         return static_cast<WebView*>(self)->decidePolicy(decision, type);
                     }),
                     this);
    g_signal_connect(page.web, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                         static_cast<WebView*>(self)->loadChanged(event);
                     }),
                     this);
    g_signal_connect(page.web, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                    gpointer self) -> gboolean {
                         static_cast<WebView*>(self)->loadFailed(text(uri), error);
                         return TRUE; // keep what is shown rather than the engine's error page
                     }),
                     this);
    g_signal_connect(page.web, "notify::estimated-load-progress",
                     G_CALLBACK(+[](WebKitWebView* web, GParamSpec*, gpointer self) {
                         static_cast<WebView*>(self)->reportProgress(
                             webKit().webkit_web_view_get_estimated_load_progress(web));
                     }),
                     this);
    g_signal_connect(page.web, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                         static_cast<WebView*>(self)->pageEnded();
                     }),
                     this);
    g_signal_connect(page.window, "damage-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         static_cast<WebView*>(self)->takePicture();
                         return FALSE;
                     }),
                     this);
    webKit().gtk_widget_show_all(page.window);
    webKit().gtk_widget_grab_focus(page.widget());
    engine.add(this);
}

WebView::~WebView() {
    // Going away while the keyboard types into the page: the keyboard just disappears.
    if (Keyboard::shared().input() == this) Keyboard::shared().reset();
    if (!m_page) return;
    auto& engine = WebEngine::shared();
    engine.remove(this);
    g_signal_handlers_disconnect_by_data(m_page->web, this);
    g_signal_handlers_disconnect_by_data(m_page->window, this);
    g_signal_handlers_disconnect_by_data(m_page->content, this);
    g_object_unref(m_page->content);
    engine.retire(m_page->window, m_page->web, m_page->operations, !m_page->documentURL.empty());
}

void WebView::showNoDisplayNotice() {
    m_notice = Label::create(kNoDisplayNotice, Font::system(15));
    m_notice->setTextAlignment(TextAlignment::center);
    m_notice->setNumberOfLines(0);
    m_notice->setTextColor(Color::fromRGB255(120, 120, 120));
    m_notice->setFrame(bounds());
    m_notice->setAutoresizingMask(AutoresizingFlexibleSize);
    addSubview(m_notice);
}

void WebView::failWithoutEngine(const std::string& url) {
    const std::string reason = WebEngine::shared().unavailableReason();
    // Said on the standard error too, so that a headless run that opens a page says why it shows none.
    const std::string address = addressForLog(url);
    std::fprintf(stderr, "web view: %s cannot be shown: %s\n", address.c_str(), reason.c_str());
    debugLog("web view: " + address + " cannot be shown: " + reason);
    RunLoop::main().post([weak = platform::weakFrom<WebView>(this), url, reason] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->delegate())
            delegate->webView_didFailLoadWithError(*self, WebError{WebError::Kind::noDisplay, reason, url});
    });
}

// ---- loading ----

void WebView::loadRequest(const std::string& url) {
    if (!m_page) return failWithoutEngine(url);
    m_page->expectStart(kStartPatience);
    webKit().webkit_web_view_load_uri(m_page->web, url.c_str());
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    const std::string shown = baseURL.empty() ? "about:blank" : baseURL;
    if (!m_page) return failWithoutEngine(shown);
    m_page->expectStart(kStartPatience);
    webKit().webkit_web_view_load_html(m_page->web, html.c_str(),
                                       baseURL.empty() ? nullptr : baseURL.c_str());
}

void WebView::setJavaScriptEnabled(bool enabled) {
    if (!m_page) return;
    webKit().webkit_settings_set_enable_javascript_markup(webKit().webkit_web_view_get_settings(m_page->web),
                                                          enabled ? TRUE : FALSE);
}

void WebView::setShowsVerticalScrollIndicator(bool shows) {
    m_showsVerticalScrollIndicator = shows;
    applyStyleSheet();
}

void WebView::setBounces(bool bounces) {
    m_bounces = bounces;
    applyStyleSheet();
}

// The view's own style sheet, in the top document of every page: what the scroll indicator and
// the bounce settings take away.
void WebView::applyStyleSheet() {
    if (!m_page) return;
    webKit().webkit_user_content_manager_remove_all_style_sheets(m_page->content);
    std::string css;
    if (!m_showsVerticalScrollIndicator) css += "::-webkit-scrollbar:vertical { display: none; width: 0; }\n";
    if (!m_bounces) css += "html, body { overscroll-behavior-y: none; }\n";
    if (css.empty()) return;
    WebKitUserStyleSheet* sheet = webKit().webkit_user_style_sheet_new(
        css.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webKit().webkit_user_content_manager_add_style_sheet(m_page->content, sheet);
    webKit().webkit_user_style_sheet_unref(sheet);
}

void WebView::readPageText() {
    evaluateJavaScript(kPageText, [weak = platform::weakFrom<WebView>(this)](
                                      const std::optional<std::string>& result, const std::string&) {
        auto self = weak.lock();
        if (!self || !self->m_page || !result) return;
        const Json lines = Json::parse(*result, nullptr, false);
        if (!lines.is_array()) return;
        self->m_page->texts.clear();
        for (const auto& line : lines)
            if (line.is_string()) self->m_page->texts.push_back(line.get<std::string>());
    });
}

std::vector<std::string> WebView::accessibilityTexts() const {
    return m_page ? m_page->texts : std::vector<std::string>();
}

bool WebView::isJavaScriptEnabled() const {
    return m_page && webKit().webkit_settings_get_enable_javascript_markup(
                         webKit().webkit_web_view_get_settings(m_page->web));
}

void WebView::reload() {
    if (!m_page) return failWithoutEngine(currentURL());
    m_page->expectStart(kStartPatience);
    webKit().webkit_web_view_reload(m_page->web);
}

void WebView::stopLoading() {
    if (m_page) webKit().webkit_web_view_stop_loading(m_page->web);
}

void WebView::goBack() {
    if (!canGoBack()) return;
    m_page->expectStart(kStartPatience);
    webKit().webkit_web_view_go_back(m_page->web);
}

void WebView::goForward() {
    if (!canGoForward()) return;
    m_page->expectStart(kStartPatience);
    webKit().webkit_web_view_go_forward(m_page->web);
}

bool WebView::canGoBack() const {
    return m_page && webKit().webkit_web_view_can_go_back(m_page->web);
}

bool WebView::canGoForward() const {
    return m_page && webKit().webkit_web_view_can_go_forward(m_page->web);
}

bool WebView::isLoading() const {
    return m_page && webKit().webkit_web_view_is_loading(m_page->web);
}

std::string WebView::currentURL() const {
    return m_page ? text(webKit().webkit_web_view_get_uri(m_page->web)) : "";
}

std::string WebView::documentURL() const {
    return m_page ? m_page->documentURL : "";
}

std::string WebView::title() const {
    return m_page ? text(webKit().webkit_web_view_get_title(m_page->web)) : "";
}

double WebView::estimatedProgress() const {
    return m_page ? webKit().webkit_web_view_get_estimated_load_progress(m_page->web) : 0;
}

bool WebView::hasEngine() const {
    return m_page != nullptr;
}

bool WebView::isBusy() const {
    if (!m_page) return false;
    const double now = realNow();
    if (m_page->loading || now < m_page->startExpected) return true;
    if (m_page->probing && now < m_page->probeEnd) return true;
    if (m_page->picturing && now < m_page->pictureEnd) return true;
    for (const auto& [id, script] : m_page->scripts)
        if (now < script.patienceEnd) return true;
    return false;
}

// ---- the engine's events ----

gboolean WebView::decidePolicy(WebKitPolicyDecision* decision, int type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE; // the engine shows what it can show
    auto keep = weak_from_this().lock();
    auto* action = webKit().webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webKit().webkit_navigation_action_get_request(action);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // A phone's page has no other windows: what would open one (a link to "_blank", a script's
        // window) loads here instead, and is asked about as that load.
        webKit().webkit_policy_decision_ignore(decision);
        m_page->expectStart(kStartPatience);
        webKit().webkit_web_view_load_request(m_page->web, request);
        return TRUE;
    }
    URLRequest asked;
    asked.URL = text(webKit().webkit_uri_request_get_uri(request));
    asked.HTTPMethod = text(webKit().webkit_uri_request_get_http_method(request));
    if (asked.HTTPMethod.empty()) asked.HTTPMethod = "GET";
    asked.isRedirect = webKit().webkit_navigation_action_is_redirect(action);
    asked.isUserGesture = webKit().webkit_navigation_action_is_user_gesture(action);
    asked.isMainFrameGesture = asked.isUserGesture && m_page->inputToMainFrame &&
                               realNow() - m_page->frameInputAt >= kGestureLifetime.count();
    if (asked.isMainFrameGesture) asked.gestureDocumentURL = m_page->inputDocumentURL;
    const auto navigationType =
        navigationTypeOf(webKit().webkit_navigation_action_get_navigation_type(action));
    bool allowed = true;
    if (auto delegate = this->delegate())
        allowed = delegate->webView_shouldStartLoadWithRequest_navigationType(*this, asked, navigationType);
    if (allowed) {
        m_page->expectStart(kNavigationPatience);
        webKit().webkit_policy_decision_use(decision);
    } else {
        // The load this view asked for, if it was this one, will not start.
        m_page->startExpected = 0;
        webKit().webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

void WebView::loadChanged(int event) {
    auto keep = weak_from_this().lock();
    Page& page = *m_page;
    if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) takePicture();
    if (event == WEBKIT_LOAD_COMMITTED) {
        page.documentURL = currentURL();
        page.texts.clear();
        // The field that had the keyboard went with the document before.
        hideKeyboard();
    }
    if (event == WEBKIT_LOAD_STARTED) {
        page.loading = true;
        page.failed = false;
        page.startExpected = 0;
        // The page that was to answer the probes is going away.
        ++page.document;
        page.probing = false;
        page.probesLeft = 0;
        // A tap that starts a load (a link) is asked about the focus at once, in the page it hit.
        if (std::exchange(page.focusCheck, false)) checkFocusedField();
        if (auto delegate = this->delegate()) delegate->webViewDidStartLoad(*this);
    } else if (event == WEBKIT_LOAD_FINISHED) {
        page.loading = false;
        page.startExpected = 0;
        if (page.lastProgress < 1) reportProgress(1);
        if (!page.failed) readPageText();
        if (!page.failed)
            if (auto delegate = this->delegate()) delegate->webViewDidFinishLoad(*this);
    }
}

void WebView::loadFailed(const std::string& url, const GError* error) {
    auto keep = weak_from_this().lock();
    m_page->failed = true;
    m_page->startExpected = 0;
    if (auto delegate = this->delegate())
        delegate->webView_didFailLoadWithError(*this,
                                               WebError{errorKindOf(error), text(error->message), url});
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

void WebView::inputTaken(const std::string& report) {
    const Json said = Json::parse(report, nullptr, false);
    if (!said.is_object()) return;
    Page& page = *m_page;
    const bool main = said.value("main", false);
    page.inputToMainFrame = main;
    page.inputDocumentURL = main ? said.value("url", "") : "";
    if (!main) page.frameInputAt = realNow();
}

void WebView::inputSent() {
    m_page->inputToMainFrame = false;
    m_page->inputDocumentURL.clear();
}

void WebView::endPage() {
    if (m_page) webKit().webkit_web_view_terminate_web_process(m_page->web);
}

// ---- scripts ----

void WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    if (!m_page) {
        RunLoop::main().post(
            [completion = std::move(completion), reason = WebEngine::shared().unavailableReason()] {
                if (completion) completion(std::nullopt, reason);
            });
        return;
    }
    const std::uint64_t id = m_page->nextScript++;
    const double limit = m_scriptTimeLimit.count();
    PendingScript pending;
    pending.completion = std::move(completion);
    pending.patienceEnd = deadlineIn(kAnswerPatience);
    pending.timeout =
        RunLoop::main().postAfter(m_scriptTimeLimit, [weak = platform::weakFrom<WebView>(this), id, limit] {
            if (auto self = weak.lock()) {
                char why[96];
                std::snprintf(why, sizeof why, "the page did not answer within %g s", limit);
                self->finishScript(id, std::nullopt, why);
            }
        });
    m_page->scripts.emplace(id, std::move(pending));
    struct Call {
        std::weak_ptr<View> view;
        std::uint64_t id;
        Operation operation;
    };
    webKit().webkit_web_view_evaluate_javascript(
        m_page->web, script.c_str(), gssize(script.size()), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            JSCValue* value =
                webKit().webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            std::optional<std::string> answer;
            std::string why;
            if (value) {
                answer = "";
                if (webKit().jsc_value_is_string(value) || webKit().jsc_value_is_number(value) ||
                    webKit().jsc_value_is_boolean(value)) {
                    char* s = webKit().jsc_value_to_string(value);
                    answer = text(s);
                    g_free(s);
                }
                g_object_unref(value);
            } else {
                why = error ? text(error->message) : "the script failed";
            }
            if (error) g_error_free(error);
            if (auto self = std::static_pointer_cast<WebView>(call->view.lock()))
                self->finishScript(call->id, answer, why);
        },
        new Call{weak_from_this(), id, Operation(m_page->operations)});
}

void WebView::finishScript(std::uint64_t id, const std::optional<std::string>& result,
                           const std::string& error) {
    if (!m_page) return;
    auto it = m_page->scripts.find(id);
    if (it == m_page->scripts.end()) return; // answered after its time limit
    PendingScript script = std::move(it->second);
    m_page->scripts.erase(it);
    script.timeout.reset();
    if (script.completion) script.completion(result, error);
}

// After input the view counts as busy until the page has acted on it. The engine hands input
// events to the page one at a time, each once the page has taken the one before; what a click
// starts (a navigation) may wait for the page's next turn, and a scroll shows in the page at its
// next drawing. So a probe per event is sent, one after the other, each answering only after the
// page's next drawing and a turn of its timers.
void WebView::awaitPage(int events) {
    if (!m_page) return;
    m_page->probesLeft += events;
    if (m_page->probing) return;
    ++m_page->probesLeft;
    sendProbe();
}

void WebView::sendProbe() {
    m_page->probing = true;
    m_page->probeEnd = deadlineIn(kAnswerPatience);
    struct Probe {
        std::weak_ptr<View> view;
        std::uint64_t document;
        Operation operation;
    };
    static constexpr const char* kProbe =
        "await new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0))); return 0;";
    webKit().webkit_web_view_call_async_javascript_function(
        m_page->web, kProbe, -1, nullptr, "vuvar-probe", nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
            GError* error = nullptr;
            if (JSCValue* value = webKit().webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(source), result, &error))
                g_object_unref(value);
            if (error) g_error_free(error);
            auto self = std::static_pointer_cast<WebView>(probe->view.lock());
            if (!self || !self->m_page || self->m_page->document != probe->document) return;
            if (--self->m_page->probesLeft > 0) {
                self->sendProbe();
            } else {
                self->m_page->probing = false;
                if (std::exchange(self->m_page->focusCheck, false)) self->checkFocusedField();
                self->readPageText();
            }
        },
        new Probe{weak_from_this(), m_page->document, Operation(m_page->operations)});
}

// ---- pictures ----

std::shared_ptr<Image> WebView::snapshot() {
    return m_page ? m_page->picture : nullptr;
}

// Asks the engine for a picture of what the page shows now (it draws one on demand, also of a
// page that has not been put on its window yet); one at a time, and once more when the page
// changed meanwhile.
void WebView::takePicture() {
    if (!m_page) return;
    Page& page = *m_page;
    if (page.picturing) {
        page.pictureAgain = true;
        return;
    }
    page.picturing = true;
    page.pictureAgain = false;
    page.pictureEnd = deadlineIn(kAnswerPatience);
    struct Call {
        std::weak_ptr<View> view;
        int scale;
        Operation operation;
    };
    webKit().webkit_web_view_get_snapshot(
        page.web, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            cairo_surface_t* surface =
                webKit().webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            auto self = std::static_pointer_cast<WebView>(call->view.lock());
            if (self && self->m_page) self->pictureTaken(surface, call->scale);
            if (surface) cairo_surface_destroy(surface);
        },
        new Call{weak_from_this(), webKit().gtk_widget_get_scale_factor(page.window),
                 Operation(page.operations)});
}

void WebView::pictureTaken(cairo_surface_t* surface, int scale) {
    Page& page = *m_page;
    page.picturing = false;
    if (surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        cairo_surface_flush(surface);
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        if (auto picture = Image::create(width, height, scale)) {
            const int stride = cairo_image_surface_get_stride(surface);
            const unsigned char* from = cairo_image_surface_get_data(surface);
            for (int row = 0; row < height; ++row)
                std::memcpy(picture->mutableData() + std::size_t(row) * picture->stride(),
                            from + std::size_t(row) * stride, std::size_t(picture->stride()));
            page.picture = std::move(picture);
        }
    }
    if (page.pictureAgain) takePicture();
}

void WebView::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    // Until the page has drawn at a new size, its last picture keeps its own size.
    if (auto picture = snapshot())
        canvas.drawImage(*picture, Rect{0, 0, picture->size().width, picture->size().height});
}

void WebView::setBackgroundColor(std::optional<Color> color) {
    View::setBackgroundColor(color);
    if (!m_page) return;
    const Color c = color.value_or(Color::white());
    GdkRGBA rgba{c.r, c.g, c.b, c.a};
    webKit().webkit_web_view_set_background_color(m_page->web, &rgba);
}

void WebView::boundsSizeDidChange(Size) {
    if (!m_page) return;
    // An offscreen window takes its default size (or its content's, when larger).
    webKit().gtk_window_set_default_size(GTK_WINDOW(m_page->window),
                                         std::max(1, int(std::lround(bounds().width))),
                                         std::max(1, int(std::lround(bounds().height))));
    webKit().gtk_widget_queue_resize(m_page->window);
}

// ---- touches ----

void WebView::touchesBegan(const std::vector<Touch>& touches) {
    if (!m_page || touches.empty()) return;
    m_page->touchStart = m_page->touchLast = touches.front().locationInView(this);
    m_page->dragging = false;
}

void WebView::touchesMoved(const std::vector<Touch>& touches) {
    if (!m_page || touches.empty()) return;
    Page& page = *m_page;
    const Point at = touches.front().locationInView(this);
    if (!page.dragging && std::hypot(at.x - page.touchStart.x, at.y - page.touchStart.y) < kDragSlop) return;
    page.dragging = true;
    // The content follows the finger: a finger moving up shows what is further down.
    const int events =
        webinput::scroll(page.widget(), page.touchStart, page.touchLast.x - at.x, page.touchLast.y - at.y);
    page.touchLast = at;
    awaitPage(events);
}

void WebView::touchesEnded(const std::vector<Touch>& touches) {
    if (!m_page || touches.empty()) return;
    if (m_page->dragging) {
        touchesMoved(touches);
        m_page->dragging = false;
        return;
    }
    // Typing goes to the page from now on; the page decides which of its fields takes it.
    becomeFirstResponder();
    inputSent();
    m_page->focusCheck = true;
    awaitPage(
        webinput::click(m_page->widget(), touches.front().locationInView(this), touches.front().tapCount));
}

void WebView::touchesCancelled(const std::vector<Touch>&) {
    if (m_page) m_page->dragging = false;
}

// ---- typing ----

void WebView::checkFocusedField() {
    evaluateJavaScript(kFocusedField, [weak = platform::weakFrom<WebView>(this)](
                                          const std::optional<std::string>& field, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        if (field && !field->empty() && self->isFirstResponder()) {
            self->m_keyboardType = keyboardTypeOf(*field);
            Keyboard::shared().show(self.get());
        } else {
            self->hideKeyboard();
        }
    });
}

void WebView::hideKeyboard() {
    if (Keyboard::shared().input() == this) Keyboard::shared().hide(this);
}

void WebView::didResignFirstResponder() {
    View::didResignFirstResponder();
    // When the focus only moves to another input, that input keeps the keyboard up.
    if (!Responder::isTransferringFirstResponder()) hideKeyboard();
}

void WebView::insertText(const std::string& typed) {
    if (!m_page) return;
    m_page->marked.clear();
    inputSent();
    awaitPage(webinput::typeText(m_page->widget(), typed));
}

void WebView::deleteBackward() {
    if (!m_page) return;
    if (!m_page->marked.empty()) {
        m_page->marked.clear();
        return;
    }
    inputSent();
    awaitPage(webinput::pressKey(m_page->widget(), GDK_KEY_BackSpace));
}

// The page is not shown the text being composed; it gets the text when it is committed.
void WebView::setMarkedText(const std::string& composing) {
    if (m_page) m_page->marked = composing;
}

void WebView::unmarkText() {
    if (!m_page || m_page->marked.empty()) return;
    insertText(std::string(m_page->marked));
}

void WebView::deleteForward() {
    if (!m_page) return;
    inputSent();
    awaitPage(webinput::pressKey(m_page->widget(), GDK_KEY_Delete));
}

void WebView::moveCaret(CaretMovement movement, bool extendSelection) {
    if (!m_page) return;
    unsigned keyval = GDK_KEY_Left;
    switch (movement) {
    case CaretMovement::left:
        keyval = GDK_KEY_Left;
        break;
    case CaretMovement::right:
        keyval = GDK_KEY_Right;
        break;
    case CaretMovement::up:
        keyval = GDK_KEY_Up;
        break;
    case CaretMovement::down:
        keyval = GDK_KEY_Down;
        break;
    case CaretMovement::lineStart:
        keyval = GDK_KEY_Home;
        break;
    case CaretMovement::lineEnd:
        keyval = GDK_KEY_End;
        break;
    }
    inputSent();
    awaitPage(webinput::pressKey(m_page->widget(), keyval, extendSelection));
}

void WebView::selectAll() {
    if (m_page)
        webKit().webkit_web_view_execute_editing_command(m_page->web, WEBKIT_EDITING_COMMAND_SELECT_ALL);
}

void WebView::returnKeyPressed() {
    if (!m_page) return;
    inputSent();
    awaitPage(webinput::pressKey(m_page->widget(), GDK_KEY_Return));
}

} // namespace platform
