#include "platform/web/WebEngine.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/web/GLibPump.h"
#include "platform/web/WebView.h"

#include "platform/web/WebKitLibrary.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace platform {

namespace {

// Real time since the engine's first use; the clock is never destroyed, the exit handler uses it.
double engineNow() {
    static const RealClock* clock = new RealClock();
    return clock->uptime();
}

} // namespace

WebEngine& WebEngine::shared() {
    static WebEngine* engine = new WebEngine(); // never destroyed: the exit handler still uses it
    return *engine;
}

bool WebEngine::hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool WebEngine::startGtk() {
    if (m_gtkStarted) return true;
    if (!hasDisplay()) {
        m_unavailable = "there is no display: DISPLAY is not set";
        return false;
    }
    if (!loadWebKit(m_unavailable)) return false;
    // GTK would otherwise switch the whole process to the user's locale (number formats included).
    webKit().gtk_disable_setlocale();
    // Offscreen pages have no one to read them aloud: no accessibility bus.
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    webKit().gdk_set_allowed_backends("x11");
    if (!webKit().gtk_init_check(nullptr, nullptr)) {
        m_unavailable = std::string("there is no display: cannot open the display ") + std::getenv("DISPLAY");
        return false;
    }
    // Pages are drawn at the screen's scale, so one point of ours is one CSS pixel of theirs.
    webKit().gdk_x11_display_set_window_scale(webKit().gdk_display_get_default(),
                                              std::max(1, int(std::lround(Screen::main().scale()))));
    RunLoop::main().setSource(
        std::make_shared<GLibPump>(g_main_context_default(), [] { return WebEngine::shared().isBusy(); }));
    std::atexit([] { WebEngine::shared().shutdown(Duration(2)); });
    m_gtkStarted = true;
    return true;
}

bool WebEngine::start() {
    if (m_context) return true;
    if (!m_unavailable.empty() || !startGtk()) {
        debugLog("web engine: " + m_unavailable);
        return false;
    }
    m_context.reset(webKit().webkit_web_context_new_ephemeral());
    return true;
}

void WebEngine::preload() {
    if (m_preloading || m_context || !m_unavailable.empty() || !hasDisplay()) return;
    m_preloading = true;
    DispatchQueue::global().async([] {
        std::string failure; // kept by loadWebKit: start() says it
        loadWebKit(failure);
        DispatchQueue::main().async([] { WebEngine::shared().preloadStep(0); });
    });
}

// Each step is one of the engine's start-up calls that must run on the main thread; the window
// draws between them.
void WebEngine::preloadStep(int step) {
    bool more = false;
    switch (step) {
    case 0: // GTK on the display
        more = startGtk();
        break;
    case 1: // the engine's context and its network settings
        more = start();
        break;
    case 2: // the web view's class, made once for the first page
        g_type_class_unref(g_type_class_ref(WEBKIT_TYPE_WEB_VIEW));
        break;
    }
    if (more)
        DispatchQueue::main().async([step] { WebEngine::shared().preloadStep(step + 1); });
    else
        preloadEnded();
}

void WebEngine::preloadEnded() {
    m_preloading = false;
    // A failure to start is kept; asking start() once more gives every waiting view the same answer.
    if (!m_context) start();
    // A view's start runs what it was asked meanwhile, and its delegate may take other waiting
    // views down (they leave the list as they go): each leaves the list just before it hears.
    while (!m_waiting.empty()) {
        WebView* view = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        view->engineStarted();
    }
}

void WebEngine::startFor(WebView* view) {
    m_waiting.push_back(view);
    if (m_preloading) return;
    if (m_context || !canStart()) {
        // Nothing to load: the view hears of it all the same on a later turn.
        DispatchQueue::main().async([] { WebEngine::shared().preloadEnded(); });
        return;
    }
    preload();
}

bool WebEngine::isBusy() const {
    return std::any_of(m_views.begin(), m_views.end(), [](const WebView* view) { return view->isBusy(); });
}

std::vector<int> WebEngine::helperProcesses() const {
    std::vector<int> found;
    const std::string parent = std::to_string(::getpid());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (command) state ppid ...": the command may hold spaces, so read from its end.
        auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == parent && state != "Z" && stat.compare(open + 1, 6, "WebKit") == 0)
            found.push_back(std::stoi(name));
    }
    return found;
}

void WebEngine::add(WebView* view) {
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void WebEngine::remove(WebView* view) {
    std::erase(m_views, view);
    std::erase(m_waiting, view);
}

void WebEngine::retire(GtkWidget* window, GObjectRef<WebKitWebView> page,
                       std::shared_ptr<const int> operations, bool started) {
    // A page whose script never ends would keep its process busy after the window is gone.
    if (started) webKit().webkit_web_view_terminate_web_process(page.get());
    m_retired.push_back({window, std::move(page), std::move(operations), engineNow() + kRetireLimit.count()});
    scheduleRetirement(0);
}

void WebEngine::scheduleRetirement(unsigned delayMs) {
    if (m_retireSource) return;
    auto run = [](gpointer) -> gboolean {
        auto& engine = WebEngine::shared();
        engine.m_retireSource = 0;
        engine.endRetiredPages(false);
        return G_SOURCE_REMOVE;
    };
    m_retireSource = delayMs == 0 ? g_idle_add_full(G_PRIORITY_HIGH_IDLE, run, nullptr, nullptr)
                                  : g_timeout_add_full(G_PRIORITY_DEFAULT, delayMs, run, nullptr, nullptr);
}

void WebEngine::endRetiredPages(bool force) {
    const double now = engineNow();
    std::vector<Retired> waiting;
    for (auto& retired : std::exchange(m_retired, {})) {
        if (!force && *retired.operations > 0 && now < retired.until) {
            waiting.push_back(std::move(retired));
            continue;
        }
        if (*retired.operations > 0)
            debugLog("web engine: a page was taken down with an operation still under way");
        webKit().webkit_web_view_terminate_web_process(retired.page.get());
        webKit().gtk_widget_destroy(retired.window);
        retired.page.reset();
    }
    m_retired = std::move(waiting);
    if (!m_retired.empty()) scheduleRetirement(50);
}

bool WebEngine::shutdown(Duration limit) {
    if (!m_gtkStarted) return true;
    // The pages taken down lately end first (their operations end as the engine answers them).
    {
        RealClock clock;
        const double end = clock.uptime() + limit.count();
        GLibPump pump(g_main_context_default(), nullptr);
        while (!m_retired.empty() && clock.uptime() < end)
            pump.waitAndDispatch(Duration(0.01));
    }
    if (m_retireSource) {
        g_source_remove(m_retireSource);
        m_retireSource = 0;
    }
    endRetiredPages(true);
    // A page that ends tells its delegate, which may take views down: each view is looked for anew.
    for (auto* view : std::vector<WebView*>(m_views))
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) view->endPage();
    if (m_context && m_views.empty()) m_context.reset();
    RealClock clock;
    const double end = clock.uptime() + limit.count();
    GLibPump pump(g_main_context_default(), nullptr);
    while (!helperProcesses().empty()) {
        if (clock.uptime() >= end) return false;
        pump.waitAndDispatch(Duration(0.01));
    }
    return true;
}

} // namespace platform
