// Setting a view up: its page made (at once, or once the engine runs for the first page of a run)
// and taken down, the notice where there is no engine, the view's settings and what it says of
// its state. The page's input reporter is installed here; WebViewFrames.cpp hears it.
#include "platform/web/WebView.h"
#include "platform/web/WebViewPage.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReadableTexts.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

using namespace webview;

namespace {

// The input reporter: in every frame, in the view's own script world, it says for each of the
// user's input events which document took it (the page's own, or a frame's) before the page's
// scripts hear of it.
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
    assertMainThread("WebView::create");
    auto view = platform::make<WebView>(frame);
    // The engine's side of the page reaches the view through a weak reference, which the view has
    // only once it is made.
    auto& engine = WebEngine::shared();
    if (engine.isRunning()) {
        view->createPage();
    } else if (engine.canStart()) {
        // The first page of a run: the engine starts without holding the window up, and what the
        // page is asked meanwhile waits for it.
        view->m_waiting = true;
        engine.add(view.get());
        engine.startFor(view.get());
    } else {
        engine.start(); // says why in the log
        view->showNoDisplayNotice();
    }
    return view;
}

WebView::WebView(CreateKey key, const Rect& frame) : View(key, frame) {
    addGestureRecognizer(LongPressGestureRecognizer::create(editMenuPressed));
    static const bool readable = [] {
        addReadableTexts([](const View& view) {
            auto* web = dynamic_cast<const WebView*>(&view);
            return web ? web->accessibilityTexts() : std::vector<std::string>();
        });
        return true;
    }();
    (void)readable;
}

void WebView::engineStarted() {
    assertMainThread("WebView::engineStarted");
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

void WebView::ask(std::function<void(EnginePage&)> fn) {
    assertMainThread("WebView::ask");
    ++m_page->asked;
    WebEngine::shared().perform([engine = m_page->engine, fn = std::move(fn)] {
        engine->runAfterSlides([engine, fn] {
            fn(*engine);
            engine->tell([](WebView& view) { --view.m_page->asked; });
        });
    });
}

// Making and loading a page is hundreds of milliseconds of work for the engine's processes (a
// page's process starts with it), and that process asks the display for its own things as it
// starts: done while a screen slides in, it made the display late with the slide's pictures. What
// is asked of a page while a screen slides is done once the slides end, in the order asked: a
// page's first load starts as its screen comes to rest, and the page shows that much later.
void WebView::EnginePage::runAfterSlides(std::function<void()> task) {
    assertEngineThread("EnginePage::runAfterSlides");
    if (retired) return;
    if (held.empty() && ViewController::slidesLeft() <= 0) return task();
    held.push_back(std::move(task));
    holdUntilSlidesEnd();
}

void WebView::EnginePage::holdUntilSlidesEnd() {
    if (holdSource) return;
    const auto ms = unsigned(std::ceil(ViewController::slidesLeft() * 1000));
    holdSource = g_timeout_add_full(
        G_PRIORITY_DEFAULT, ms,
        [](gpointer data) -> gboolean {
            auto& page = **static_cast<std::shared_ptr<EnginePage>*>(data);
            page.holdSource = 0;
            // Another slide may have begun meanwhile.
            if (ViewController::slidesLeft() > 0) {
                page.holdUntilSlidesEnd();
                return G_SOURCE_REMOVE;
            }
            for (auto& task : std::exchange(page.held, {})) {
                if (page.retired) break;
                task();
            }
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<EnginePage>(shared_from_this()),
        [](gpointer data) { delete static_cast<std::shared_ptr<EnginePage>*>(data); });
}

void WebView::createPage() {
    m_page = std::make_unique<Page>();
    m_page->engine = std::make_shared<EnginePage>();
    m_page->engine->view = platform::weakFrom<WebView>(this);
    layOutPage();
    ask([css = styleSheet(), background = backgroundColor(), width = m_page->layoutWidth,
         height = m_page->layoutHeight](EnginePage& page) { page.make(css, background, width, height); });
    WebEngine::shared().add(this);
}

void WebView::EnginePage::tell(std::function<void(WebView&)> fn) const {
    assertEngineThread("EnginePage::tell");
    WebEngine::shared().tell([weak = view, fn = std::move(fn)] {
        if (auto self = weak.lock()) fn(*self);
    });
}

webview::Navigation WebView::EnginePage::navigation() const {
    assertEngineThread("EnginePage::navigation");
    Navigation now;
    now.uri = text(webKit().webkit_web_view_get_uri(web.get()));
    now.title = text(webKit().webkit_web_view_get_title(web.get()));
    now.canGoBack = webKit().webkit_web_view_can_go_back(web.get());
    now.canGoForward = webKit().webkit_web_view_can_go_forward(web.get());
    now.isLoading = webKit().webkit_web_view_is_loading(web.get());
    now.progress = webKit().webkit_web_view_get_estimated_load_progress(web.get());
    return now;
}

void WebView::EnginePage::tellBusy() const {
    tell([picturing = picturing, pictureEnd = pictureEnd, probing = probing,
          probeEnd = probeEnd](WebView& self) {
        self.m_page->picturing = picturing;
        self.m_page->pictureEnd = pictureEnd;
        self.m_page->probing = probing;
        self.m_page->probeEnd = probeEnd;
    });
}

// The page's offscreen window with the engine's view in it, set up in the order the engine needs:
// the content manager (the input reporter, the style sheet) goes into the view as it is made, and
// the view hears its events before it is shown.
void WebView::EnginePage::make(const std::string& styleSheet, std::optional<Color> background, int width,
                               int height) {
    assertEngineThread("EnginePage::make");
    window = webKit().gtk_offscreen_window_new();
    webKit().gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    // No mnemonics: a window that gains the focus would otherwise ask the display for the state of
    // the keys held, which it cannot answer for a window it does not show.
    webKit().gtk_window_set_mnemonic_modifier(GTK_WINDOW(window), GdkModifierType(0));
    makeContent(styleSheet);
    makeWebView(background);
    listenToLoads();
    listenToNavigation();
    listenToProcess();
    listenToDamage();
    listenToDialogs();
    webKit().gtk_widget_show_all(window);
    webKit().gtk_widget_grab_focus(widget());
    WebEngine::shared().addPage(web.get());
}

// What goes into every document of the page: the input reporter and the view's style sheet.
void WebView::EnginePage::makeContent(const std::string& styleSheet) {
    content.reset(webKit().webkit_user_content_manager_new());
    g_signal_connect(
        content.get(), (std::string("script-message-received::") + kInputHandler).c_str(),
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
            const GMemory<char> said(
                webKit().jsc_value_to_string(webKit().webkit_javascript_result_get_js_value(result)));
            static_cast<EnginePage*>(self)->inputTaken(text(said.get()));
        }),
        this);
    webKit().webkit_user_content_manager_register_script_message_handler_in_world(content.get(),
                                                                                  kInputHandler, kInputWorld);
    const UserScript reporter(webKit().webkit_user_script_new_for_world(
        kInputReporter, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        kInputWorld, nullptr, nullptr));
    webKit().webkit_user_content_manager_add_script(content.get(), reporter.get());
    applyStyleSheet(styleSheet);
}

// The engine's view in the page's window, in the engine's context.
void WebView::EnginePage::makeWebView(std::optional<Color> background) {
    web.reset(WEBKIT_WEB_VIEW(
        g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebEngine::shared().context(),
                                       "user-content-manager", content.get(), nullptr))));
    guardPage(web.get(), WebEngine::shared().context());
    WebKitSettings* settings = webKit().webkit_web_view_get_settings(web.get());
    // A finger's drag moves the page at once, as on a phone.
    webKit().webkit_settings_set_enable_smooth_scrolling(settings, FALSE);
    webKit().gtk_container_add(GTK_CONTAINER(window), widget());
    if (background) setBackground(*background);
}

// The page's navigations asked, started, ended and failed.
void WebView::EnginePage::listenToLoads() {
    g_signal_connect(web.get(), "decide-policy",
                     G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer self) -> gboolean {
                         return static_cast<EnginePage*>(self)->decidePolicy(decision, type);
                     }),
                     this);
    g_signal_connect(web.get(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                         static_cast<EnginePage*>(self)->loadChanged(event);
                     }),
                     this);
    g_signal_connect(web.get(), "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                    gpointer self) -> gboolean {
                         static_cast<EnginePage*>(self)->loadFailed(text(uri), error);
                         return TRUE; // keep what is shown rather than the engine's error page
                     }),
                     this);
}

// The load's progress, and the title and address, which may change between loads (a script's
// history entry, a title set late).
void WebView::EnginePage::listenToNavigation() {
    g_signal_connect(web.get(), "notify::estimated-load-progress",
                     G_CALLBACK(+[](WebKitWebView* web, GParamSpec*, gpointer self) {
                         auto* page = static_cast<EnginePage*>(self);
                         page->tell([progress = webKit().webkit_web_view_get_estimated_load_progress(web),
                                     now = page->navigation()](WebView& view) {
                             view.m_page->navigation = now;
                             view.reportProgress(progress);
                         });
                     }),
                     this);
    for (const char* property : {"notify::title", "notify::uri"})
        g_signal_connect(
            web.get(), property, G_CALLBACK(+[](WebKitWebView*, GParamSpec*, gpointer self) {
                auto* page = static_cast<EnginePage*>(self);
                page->tell([now = page->navigation()](WebView& view) { view.m_page->navigation = now; });
            }),
            this);
}

// The page's process ended (it crashed, or a shutdown ended it): the view shows what it last had.
void WebView::EnginePage::listenToProcess() {
    g_signal_connect(web.get(), "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                         auto* page = static_cast<EnginePage*>(self);
                         page->closeDialog();
                         page->probing = false;
                         page->tellBusy();
                         page->tell([now = page->navigation()](WebView& view) {
                             view.m_page->navigation = now;
                             view.pageEnded();
                         });
                     }),
                     this);
}

// The page drew something new: the view gets a new picture. GTK would also paint the page into its
// offscreen window on every frame, filling the window's background and copying the engine's pixels
// at the screen's scale, yet nothing shows that window's pixels: the view draws the pictures made
// of the page (pageChanged). So the window's painting stops before it begins, and its damage events
// still tell of each change.
void WebView::EnginePage::listenToDamage() {
    g_signal_connect(window, "draw",
                     G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer) -> gboolean { return TRUE; }), nullptr);
    g_signal_connect(window, "damage-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         static_cast<EnginePage*>(self)->pageChanged();
                         return FALSE;
                     }),
                     this);
}

void WebView::EnginePage::retire() {
    assertEngineThread("EnginePage::retire");
    // What was held for the end of a slide goes with the page.
    retired = true;
    held.clear();
    closeDialog();
    if (!web) return;
    auto& engine = WebEngine::shared();
    engine.removePage(web.get());
    g_signal_handlers_disconnect_by_data(web.get(), this);
    g_signal_handlers_disconnect_by_data(window, this);
    g_signal_handlers_disconnect_by_data(content.get(), this);
    engine.retire(window, std::move(web), operations, shown);
    window = nullptr;
}

void WebView::EnginePage::setBackground(Color c) {
    assertEngineThread("EnginePage::setBackground");
    GdkRGBA rgba{c.r, c.g, c.b, c.a};
    webKit().webkit_web_view_set_background_color(web.get(), &rgba);
}

WebView::~WebView() {
    assertMainThread("WebView::~WebView");
    // Going away while the keyboard types into the page: the keyboard just disappears.
    if (Keyboard::shared().input() == this) Keyboard::shared().reset();
    auto& engine = WebEngine::shared();
    engine.remove(this);
    if (!m_page) return;
    // Its page's dialog goes with it; the engine answers it as it takes the page down.
    dropPageDialog();
    // The engine's side goes on the engine thread, where it lives.
    engine.perform([page = std::move(m_page->engine)] { page->retire(); });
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
    m_page->javaScriptEnabled = enabled;
    ask([enabled](EnginePage& page) {
        webKit().webkit_settings_set_enable_javascript_markup(
            webKit().webkit_web_view_get_settings(page.web.get()), enabled ? TRUE : FALSE);
    });
}

bool WebView::isJavaScriptEnabled() const {
    return m_page && m_page->javaScriptEnabled;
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
std::string WebView::styleSheet() const {
    std::string css;
    if (!m_showsVerticalScrollIndicator) css += "::-webkit-scrollbar:vertical { display: none; width: 0; }\n";
    if (!m_bounces) css += "html, body { overscroll-behavior-y: none; }\n";
    return css;
}

void WebView::applyStyleSheet() {
    if (m_page) ask([css = styleSheet()](EnginePage& page) { page.applyStyleSheet(css); });
}

void WebView::EnginePage::applyStyleSheet(const std::string& css) {
    assertEngineThread("EnginePage::applyStyleSheet");
    webKit().webkit_user_content_manager_remove_all_style_sheets(content.get());
    if (css.empty()) return;
    const UserStyleSheet sheet(webKit().webkit_user_style_sheet_new(
        css.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
    webKit().webkit_user_content_manager_add_style_sheet(content.get(), sheet.get());
}

void WebView::setBackgroundColor(std::optional<Color> color) {
    View::setBackgroundColor(color);
    if (m_page) ask([c = color.value_or(Color::white())](EnginePage& page) { page.setBackground(c); });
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
    if (m_page->asked > 0) return true;
    const double now = realNow();
    if (m_page->loading || now < m_page->startExpected) return true;
    // The page's script waits for the steward's answer to its dialog: nothing of the page comes
    // before it.
    if (m_page->dialogId != 0) return false;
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

} // namespace platform
