// Setting a view up: its page made (at once, or once the engine runs for the first page of a run)
// and taken down, the notice where there is no engine, the view's settings and what it says of
// its state. The page's input reporter is installed here; WebViewFrames.cpp hears it.
#include "platform/web/WebView.h"
#include "platform/web/WebViewPage.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReadableTexts.h"
#include "platform/web/WebEngine.h"

#include <algorithm>
#include <cstdio>

namespace platform {

using namespace webview;

namespace {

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

} // namespace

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
    if (engine.isRunning()) {
        createPage();
    } else if (engine.canStart()) {
        // The first page of a run: the engine starts without holding the window up, and what the
        // page is asked meanwhile waits for it.
        m_waiting = true;
        engine.add(this);
        engine.startFor(this);
    } else {
        engine.start(); // says why in the log
        showNoDisplayNotice();
    }
}

void WebView::engineStarted() {
    auto keep = weak_from_this().lock();
    m_waiting = false;
    if (WebEngine::shared().isRunning())
        createPage();
    else
        showNoDisplayNotice();
    for (auto& call : std::exchange(m_deferred, {}))
        call();
}

bool WebView::deferred(std::function<void()> call) {
    if (!m_waiting) return false;
    m_deferred.push_back(std::move(call));
    return true;
}

void WebView::createPage() {
    auto& engine = WebEngine::shared();
    m_page = std::make_unique<Page>();
    Page& page = *m_page;
    page.window = webKit().gtk_offscreen_window_new();
    layOutPage();
    page.content.reset(webKit().webkit_user_content_manager_new());
    g_signal_connect(
        page.content.get(), (std::string("script-message-received::") + kInputHandler).c_str(),
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
            const GMemory<char> said(
                webKit().jsc_value_to_string(webKit().webkit_javascript_result_get_js_value(result)));
            static_cast<WebView*>(self)->inputTaken(text(said.get()));
        }),
        this);
    webKit().webkit_user_content_manager_register_script_message_handler_in_world(page.content.get(),
                                                                                  kInputHandler, kInputWorld);
    const UserScript reporter(webKit().webkit_user_script_new_for_world(
        kInputReporter, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kInputWorld, nullptr, nullptr));
    webKit().webkit_user_content_manager_add_script(page.content.get(), reporter.get());
    applyStyleSheet();
    page.web.reset(WEBKIT_WEB_VIEW(
        g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context(),
                                       "user-content-manager", page.content.get(), nullptr))));
    WebKitSettings* settings = webKit().webkit_web_view_get_settings(page.web.get());
    // A finger's drag moves the page at once, as on a phone.
    webKit().webkit_settings_set_enable_smooth_scrolling(settings, FALSE);
    webKit().gtk_container_add(GTK_CONTAINER(page.window), page.widget());
    if (auto color = backgroundColor()) setBackgroundColor(color);

    g_signal_connect(page.web.get(), "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer self) -> gboolean {
                         return static_cast<WebView*>(self)->decidePolicy(decision, type);
                     }),
                     this);
    g_signal_connect(page.web.get(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                         static_cast<WebView*>(self)->loadChanged(event);
                     }),
                     this);
    g_signal_connect(page.web.get(), "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                    gpointer self) -> gboolean {
                         static_cast<WebView*>(self)->loadFailed(text(uri), error);
                         return TRUE; // keep what is shown rather than the engine's error page
                     }),
                     this);
    g_signal_connect(page.web.get(), "notify::estimated-load-progress",
                     G_CALLBACK(+[](WebKitWebView* web, GParamSpec*, gpointer self) {
                         static_cast<WebView*>(self)->reportProgress(
                             webKit().webkit_web_view_get_estimated_load_progress(web));
                     }),
                     this);
    g_signal_connect(page.web.get(), "web-process-terminated",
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
    auto& engine = WebEngine::shared();
    engine.remove(this);
    if (!m_page) return;
    g_signal_handlers_disconnect_by_data(m_page->web.get(), this);
    g_signal_handlers_disconnect_by_data(m_page->window, this);
    g_signal_handlers_disconnect_by_data(m_page->content.get(), this);
    engine.retire(m_page->window, std::move(m_page->web), m_page->operations, !m_page->documentURL.empty());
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

void WebView::setJavaScriptEnabled(bool enabled) {
    if (deferred([this, enabled] { setJavaScriptEnabled(enabled); })) return;
    if (!m_page) return;
    webKit().webkit_settings_set_enable_javascript_markup(
        webKit().webkit_web_view_get_settings(m_page->web.get()), enabled ? TRUE : FALSE);
}

bool WebView::isJavaScriptEnabled() const {
    return m_page && webKit().webkit_settings_get_enable_javascript_markup(
                         webKit().webkit_web_view_get_settings(m_page->web.get()));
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
    webKit().webkit_user_content_manager_remove_all_style_sheets(m_page->content.get());
    std::string css;
    if (!m_showsVerticalScrollIndicator) css += "::-webkit-scrollbar:vertical { display: none; width: 0; }\n";
    if (!m_bounces) css += "html, body { overscroll-behavior-y: none; }\n";
    if (css.empty()) return;
    const UserStyleSheet sheet(webKit().webkit_user_style_sheet_new(
        css.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
    webKit().webkit_user_content_manager_add_style_sheet(m_page->content.get(), sheet.get());
}

void WebView::setBackgroundColor(std::optional<Color> color) {
    View::setBackgroundColor(color);
    if (!m_page) return;
    const Color c = color.value_or(Color::white());
    GdkRGBA rgba{c.r, c.g, c.b, c.a};
    webKit().webkit_web_view_set_background_color(m_page->web.get(), &rgba);
}

std::vector<std::string> WebView::accessibilityTexts() const {
    return m_page ? m_page->texts : std::vector<std::string>();
}

bool WebView::hasEngine() const {
    return m_page != nullptr;
}

bool WebView::isBusy() const {
    if (m_waiting) return true;
    if (!m_page) return false;
    const double now = realNow();
    if (m_page->loading || now < m_page->startExpected) return true;
    if (m_page->probing && now < m_page->probeEnd) return true;
    if (m_page->picturing && now < m_page->pictureEnd) return true;
    if (now < m_page->resizeEnd) {
        const auto& picture = m_page->picture;
        if (!picture || std::lround(picture->size().width) != m_page->layoutWidth ||
            std::lround(picture->size().height) != m_page->layoutHeight)
            return true;
    }
    for (const auto& [id, script] : m_page->scripts)
        if (now < script.patienceEnd) return true;
    return false;
}

void WebView::endPage() {
    if (m_page) webKit().webkit_web_view_terminate_web_process(m_page->web.get());
}

} // namespace platform
