#include "platform/web/WebEngine.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UniqueFd.h"
#include "platform/ui/Device.h"
#include "platform/web/EngineChildren.h"
#include "platform/web/WebView.h"

#include "platform/web/WebKitLibrary.h"
#include "platform/web/WebViewTestApi.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

extern char** environ;

namespace platform {

namespace {

// Real time since the engine's first use; the clock is never destroyed, the exit handler uses it.
double engineNow() {
    static const RealClock* clock = new RealClock();
    return clock->uptime();
}

// How long the exit waits for the engine thread to stop where it is: one turn of its loop, unless a
// call into the engine holds it up; the exit goes on regardless.
constexpr auto kParkLimit = std::chrono::milliseconds(100);

// The most children of this process looked at when its helpers are sought: the engine starts two or
// three, the app a few at most.
constexpr std::size_t kMostChildren = 64;

// This process's live children whose command begins with `name` ("WebKit"): the kernel's list of
// each thread's children is read, not every process of the machine (thousands on a busy one, a
// tenth of a second to read). It is exact only for children that hold still; one it misses is
// found the next time.
std::vector<pid_t> childrenNamed(const std::string& name) {
    webengine::Child children[kMostChildren];
    const std::size_t count = webengine::liveChildren(children, kMostChildren);
    std::vector<pid_t> found;
    for (std::size_t i = 0; i < count; ++i)
        if (std::string_view(children[i].command).starts_with(name)) found.push_back(children[i].pid);
    return found;
}

// The signal that stops the engine thread at the end of the process: one of those left to programs,
// which neither the engine's libraries nor the sanitizers use.
int stopSignal() {
    return SIGRTMIN + 5;
}

// Set by the engine thread once it has stopped where it was at the end of the process
// (stopEngineThread).
std::atomic<bool> g_engineStopped{false};

// A process held by a pidfd: what is signalled through it is that very process, never one the
// system has given its id since it ended. (Called through syscall: this C library's header of the
// two calls cannot be used from C++.)
class HeldProcess {
  public:
    explicit HeldProcess(pid_t pid) : m_fd(int(::syscall(SYS_pidfd_open, pid, 0))) {}
    bool isHeld() const { return bool(m_fd); }
    void signal(int number) const { ::syscall(SYS_pidfd_send_signal, m_fd.get(), number, nullptr, 0); }

  private:
    UniqueFd m_fd;
};

// A process's resident memory in megabytes; 0 once it has gone.
long residentMB(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// What the engine's helper processes are called, and a page's process (the kernel keeps 15 letters
// of a name).
constexpr const char* kHelperProcess = "WebKit";
constexpr const char* kPageProcess = "WebKitWebProces";

constexpr const char* kForkedAway =
    "the engine ran in the process this one was forked from: it cannot run in this one";

} // namespace

WebEngine& WebEngine::shared() {
    static WebEngine* engine = new WebEngine(); // never destroyed: the engine thread still uses it
    return *engine;
}

WebEngine::WebEngine()
    : m_bridge(
          "web engine",
          [] {
              // The engine thread dispatches GLib's default main context.
              g_idle_add_full(
                  G_PRIORITY_DEFAULT,
                  [](gpointer) {
                      WebEngine::shared().m_bridge.runAsked();
                      return G_SOURCE_REMOVE;
                  },
                  nullptr, nullptr);
          },
          [] { return WebEngine::shared().isBusy(); }) {}

bool WebEngine::hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool WebEngine::forkedAway() const {
    return m_launched && m_launchedIn != ::getpid();
}

void WebEngine::leaveForkedEngine() {
    if (!forkedAway()) return;
    m_running = false;
    m_preloading = false;
    if (m_unavailable.empty()) m_unavailable = kForkedAway;
}

bool WebEngine::start() {
    assertMainThread("WebEngine::start");
    leaveForkedEngine();
    if (m_running) return true;
    if (m_unavailable.empty() && !hasDisplay()) m_unavailable = "there is no display: DISPLAY is not set";
    if (!m_unavailable.empty()) {
        debugLog("web engine: " + m_unavailable);
        return false;
    }
    preload();
    {
        std::unique_lock lock(m_startMutex);
        m_started.wait(lock, [&] { return m_startState != StartState::starting; });
    }
    startEnded();
    if (!m_running) debugLog("web engine: " + m_unavailable);
    return m_running;
}

namespace {

// What prepareEnvironment set: each variable with the value it gave, and the desktop's own value
// where it replaced one. Written only before the process starts its threads (and by the tests on
// their own thread).
struct EngineSetting {
    std::string value;
    std::optional<std::string> desktops;
};
std::map<std::string, EngineSetting>& engineSettings() {
    static auto* settings = new std::map<std::string, EngineSetting>();
    return *settings;
}

// Sets the variable for the engine unless the desktop has set it.
void setForEngine(const char* name, const char* value) {
    if (std::getenv(name)) return;
    setenv(name, value, 0);
    engineSettings()[name] = {value, std::nullopt};
}

// Sets the variable for the engine whatever the desktop has set (kept for desktopEnvironment).
void overrideForEngine(const char* name, const char* value) {
    const char* now = std::getenv(name);
    auto& settings = engineSettings();
    if (now && std::string_view(now) == value && settings.count(name)) return; // set by an earlier call
    settings[name] = {value, now ? std::optional<std::string>(now) : std::nullopt};
    setenv(name, value, 1);
}

} // namespace

// What the engine reads from the environment as it starts, where the desktop has not set it
// itself. Each setting is left to the desktop that sets it.
void WebEngine::prepareEnvironment() {
    // Offscreen pages have no one to read them aloud: no accessibility bus.
    setForEngine("NO_AT_BRIDGE", "1");
    // GTK and the engine look up the desktop's session bus as the first page is made. Where the
    // desktop has none, GIO would try to start one (dbus-launch), twice, each time by forking the
    // whole app in the middle of the page's slide, whose next frames then fault on every page of
    // memory they write; and the pages need no bus. So where there is no bus to find (no address,
    // no $XDG_RUNTIME_DIR/bus), the address says so and the lookups fail at once.
    bool sessionBus = std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); !sessionBus && runtime && *runtime) {
        std::error_code ec;
        sessionBus = std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
    }
    if (!sessionBus) setForEngine("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Software GL keeps a shader cache on a thread of its own at the lowest priority. When the
    // process ends on a busy machine, that thread is the last one left to go and gives back the
    // memory of the whole process a little at a time: a quit took a second. The pages' processes
    // compile their few shaders anew instead.
    setForEngine("MESA_SHADER_CACHE_DISABLE", "true");
    // A page's process paints with the processor rather than through GL: the app shows a page only
    // as the pictures it asks of the engine, and without a graphics card GL runs on the processor
    // as well, where every page's process first compiles the painter's shader programs anew (an
    // eighth of all the processor time a page took).
    setForEngine("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1");
    // Nor does a page's process composite its layers through GL: it paints straight into the
    // pictures the app asks for. Its compositor thread would otherwise run software GL on every
    // frame, a fifth of the processor time a page took; a page costs less processor and memory
    // without it.
    setForEngine("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
    // A page's offscreen window keeps its pixels in this process rather than in an X pixmap: there
    // the display server would allocate and paint them, one request at a time with the app's own
    // window, whose pictures then wait behind it while a page is made.
    setForEngine("GDK_RENDERING", "image");
    // The engine would watch the machine's memory from a thread of this process, reading it every
    // one to five seconds for as long as the app runs, even when no page was ever opened: a still
    // window would never rest. The app's pages are few and small, and one whose process the system
    // ends for its memory keeps showing what it last had.
    setForEngine("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1");
    // The engine's own controls in a page (a file input's button and its "no file" line, a form's
    // messages) speak the app's language, whatever the desktop's: the engine's processes take their
    // texts from the translations of the language named first here. (The app's process itself
    // never sets its locale from the desktop, so nothing of its own reads it.)
    overrideForEngine("LANGUAGE", "zh_CN");
}

std::vector<std::string> WebEngine::desktopEnvironment() {
    const auto& settings = engineSettings();
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // A variable the engine set, unless the desktop has given it a value of its own since; the
        // desktop's own value where the engine replaced it.
        auto it = settings.find(std::string(text.substr(0, equals)));
        if (it != settings.end() && equals != text.npos && text.substr(equals + 1) == it->second.value) {
            if (it->second.desktops) entries.push_back(it->first + "=" + *it->second.desktops);
            continue;
        }
        entries.emplace_back(text);
    }
    return entries;
}

void WebEngine::preload() {
    assertMainThread("WebEngine::preload");
    leaveForkedEngine();
    if (m_preloading || m_running || !m_unavailable.empty() || !hasDisplay()) return;
    m_preloading = true;
    {
        std::lock_guard lock(m_startMutex);
        m_startState = StartState::starting;
    }
    if (m_launched) {
        // GTK runs on from an earlier start: only the engine's context is made anew.
        perform([] { WebEngine::shared().startContext(); });
        return;
    }
    m_launched = true;
    m_launchedIn = ::getpid();
    // Before the engine thread that reads it runs (a no-op when the app's start has done it).
    prepareEnvironment();
    // Pages are drawn at the screen's scale, so one point of ours is one CSS pixel of theirs.
    const int scale = std::max(1, int(std::lround(Screen::main().scale())));
    m_bridge.connect();
    std::atexit([] { WebEngine::shared().park(); });
    // The app ends without its exit handlers (platform::endProcess): the engine thread is left
    // where it is, and only the helpers are told to go.
    std::at_quick_exit([] { WebEngine::shared().endHelpers(true); });
    std::thread([this, scale] { engineMain(scale); }).detach();
}

void WebEngine::engineMain(int scale) {
    m_engineThread = ::gettid();
    m_bridge.bindServiceThread();
    std::string failure;
    if (loadWebKit(failure)) {
        // GTK would otherwise switch the whole process to the user's locale (number formats included).
        webKit().gtk_disable_setlocale();
        webKit().gdk_set_allowed_backends("x11");
        const bool opened = webKit().gtk_init_check(nullptr, nullptr);
        if (m_displayOpened) m_displayOpened();
        if (opened)
            webKit().gdk_x11_display_set_window_scale(webKit().gdk_display_get_default(), scale);
        else
            failure = std::string("there is no display: cannot open the display ") + std::getenv("DISPLAY");
    }
    if (!failure.empty()) {
        reportStart(false, failure);
        m_bridge.sendTold();
        // The thread ends: nothing of the engine runs, and no later thread is the engine's.
        m_bridge.unbindServiceThread();
        m_engineThread = 0;
        return;
    }
    startContext();
    m_bridge.sendTold();
    // This thread owns the engine's main context from now on, until the process ends.
    while (!m_parking) {
        g_main_context_iteration(nullptr, TRUE);
        m_bridge.sendTold();
    }
    {
        std::lock_guard lock(m_startMutex);
        m_startState = StartState::parked;
    }
    m_started.notify_all();
    // The process is ending.
    for (;;)
        pause();
}

void WebEngine::startContext() {
    assertEngineThread("WebEngine::startContext");
    if (m_beforeStart) m_beforeStart();
    // A page's caret stands still, as in the app's own inputs: a blinking one would have the
    // window drawn anew twice a second for as long as a field has the focus.
    g_object_set(webKit().gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
    m_context.reset(webKit().webkit_web_context_new_ephemeral());
    // The web view's class is made once, here rather than with the first page.
    g_type_class_unref(g_type_class_ref(WEBKIT_TYPE_WEB_VIEW));
    reportStart(true, "");
}

void WebEngine::reportStart(bool running, const std::string& failure) {
    assertEngineThread("WebEngine::reportStart");
    {
        std::lock_guard lock(m_startMutex);
        m_startState = running ? StartState::running : StartState::failed;
        m_startFailure = failure;
    }
    m_started.notify_all();
    tell([] { WebEngine::shared().startEnded(); });
}

void WebEngine::startEnded() {
    if (!m_preloading) return;
    {
        std::lock_guard lock(m_startMutex);
        if (m_startState == StartState::starting) return; // told by an earlier start
        m_running = m_startState == StartState::running;
        if (!m_running) m_unavailable = m_startFailure;
    }
    // A start fails only as the engine thread begins, which then ends.
    if (!m_running) m_launched = false;
    m_preloading = false;
    tellWaiting();
}

void WebEngine::tellWaiting() {
    // A view's start runs what it was asked meanwhile, and its delegate may take other waiting
    // views down (they leave the list as they go): each leaves the list just before it hears.
    while (!m_waiting.empty()) {
        WebView* view = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        view->engineStarted();
    }
}

void WebEngine::startFor(WebView* view) {
    assertMainThread("WebEngine::startFor");
    leaveForkedEngine();
    m_waiting.push_back(view);
    if (m_preloading) return;
    if (m_running || !canStart()) {
        // Nothing to start: the view hears of it all the same on a later turn.
        RunLoop::main().post([] {
            auto& engine = WebEngine::shared();
            if (engine.m_preloading) return;       // the start under way tells them
            if (!engine.m_running) engine.start(); // keeps the reason
            engine.tellWaiting();
        });
        return;
    }
    preload();
}

bool WebEngine::isBusy() const {
    if (forkedAway()) return false; // nothing of the engine is here to bring news
    return m_preloading || m_bridge.hasMessages() ||
           std::any_of(m_views.begin(), m_views.end(), [](const WebView* view) { return view->isBusy(); });
}

std::vector<int> WebEngine::helperProcesses() const {
    const auto found = childrenNamed(kHelperProcess);
    return {found.begin(), found.end()};
}

void WebEngine::add(WebView* view) {
    assertMainThread("WebEngine::add");
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void WebEngine::remove(WebView* view) {
    assertMainThread("WebEngine::remove");
    std::erase(m_views, view);
    std::erase(m_waiting, view);
}

void WebEngine::addPage(WebKitWebView* page) {
    assertEngineThread("WebEngine::addPage");
    m_pages.push_back(page);
    g_signal_connect(page, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
                         if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
                             ++WebEngine::shared().m_pagesEndedByEngine;
                     }),
                     nullptr);
    watchPageMemory();
}

void WebEngine::removePage(WebKitWebView* page) {
    assertEngineThread("WebEngine::removePage");
    std::erase(m_pages, page);
    if (m_pages.empty() && m_memoryWatch) {
        g_source_remove(m_memoryWatch);
        m_memoryWatch = 0;
    }
}

// The engine's own bound on a page's memory is looked at by the page's process itself, on the
// thread that runs the page's scripts: a script that takes memory in a loop never lets it look. So
// the engine thread looks from outside. It ends the process rather than its page: which page a
// process holds is not told, and each page has a process of its own; the engine hears of it as of
// a crash, and the page's view as of its process ending.
void WebEngine::watchPageMemory() {
    if (m_memoryWatch) return;
    m_memoryWatch = g_timeout_add_full(
        G_PRIORITY_DEFAULT, unsigned(kPageMemoryCheck.count() * 1000),
        [](gpointer) -> gboolean {
            WebEngine::shared().endPagesPastMemoryLimit();
            return G_SOURCE_CONTINUE;
        },
        nullptr, nullptr);
}

namespace {

// kPageMemoryLimitMB unless a test has lowered it (WebViewTestApi). Read on the engine thread.
std::atomic<long> g_pageMemoryLimitMB{WebEngine::kPageMemoryLimitMB};

} // namespace

long WebViewTestApi::setPageMemoryLimitMB(long limit) {
    return g_pageMemoryLimitMB.exchange(limit);
}

void WebEngine::endPagesPastMemoryLimit() const {
    const long limit = g_pageMemoryLimitMB.load();
    const std::string pageProcess = kPageProcess;
    for (pid_t page : childrenNamed(pageProcess)) {
        // Held first, then looked at again: once it is held and still the page's, the signal can
        // reach no other process, even if the page's ends meanwhile and its id is given again.
        const HeldProcess held(page);
        if (!held.isHeld() || !webengine::isLiveChildNamed(page, pageProcess.c_str())) continue;
        const long resident = residentMB(page);
        if (resident <= limit) continue;
        debugLog("web engine: a page's process took " + std::to_string(resident) + " MB, more than the " +
                 std::to_string(limit) + " MB a page may: it is ended");
        held.signal(SIGKILL);
    }
}

void WebEngine::retire(GtkWidget* window, GObjectRef<WebKitWebView> page,
                       std::shared_ptr<const int> operations, bool started) {
    assertEngineThread("WebEngine::retire");
    // A page whose script never ends would keep its process busy after the window is gone.
    if (started) webKit().webkit_web_view_terminate_web_process(page.get());
    const Duration patience = started ? kRetireLimit : kPageStartLimit;
    m_retired.push_back({window, std::move(page), std::move(operations), engineNow() + patience.count()});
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

WebEngine::PagesEnded WebEngine::endPages(bool dropContext, double until) {
    assertEngineThread("WebEngine::endPages");
    // The pages taken down lately end first (their operations end as the engine answers them).
    while (!m_retired.empty() && engineNow() < until)
        g_main_context_iteration(nullptr, TRUE);
    if (m_retireSource) {
        g_source_remove(m_retireSource);
        m_retireSource = 0;
    }
    endRetiredPages(true);
    // Each page's view hears of it on the main thread, later.
    const int endedBefore = m_pagesEndedByEngine;
    for (WebKitWebView* page : m_pages)
        webKit().webkit_web_view_terminate_web_process(page);
    const PagesEnded shown{m_pages.size(), m_pagesEndedByEngine - endedBefore};
    if (dropContext) m_context.reset();
    return shown;
}

bool WebEngine::shutdown(Duration limit) {
    assertMainThread("WebEngine::shutdown");
    return endPagesWithin(limit, false);
}

bool WebEngine::endPagesAndForget(Duration limit) {
    assertMainThread("WebEngine::endPagesAndForget");
    return endPagesWithin(limit, true);
}

bool WebEngine::endPagesWithin(Duration limit, bool forget) {
    leaveForkedEngine();
    if (!m_launched) return true;
    RealClock clock;
    const double end = clock.uptime() + limit.count();
    if (m_preloading && !start()) return true;
    if (!m_running) return true;
    // The context goes, and with it the network process, once no view is left; forgetting keeps both.
    const bool dropContext = !forget && m_views.empty();
    auto ended = std::make_shared<std::promise<void>>();
    auto done = ended->get_future();
    auto pages = std::make_shared<PagesEnded>();
    perform([dropContext, forget, until = engineNow() + limit.count(), ended, pages] {
        auto& engine = WebEngine::shared();
        *pages = engine.endPages(dropContext, until);
        if (forget)
            engine.forgetData(ended);
        else
            ended->set_value();
    });
    if (done.wait_for(std::chrono::duration<double>(std::max(0.0, end - clock.uptime()))) !=
        std::future_status::ready)
        return false;
    if (dropContext) m_running = false;
    const char* gone = forget ? kPageProcess : kHelperProcess;
    // A page's process ends as the engine ends its page, which hears of it at once. When the engine
    // held pages and none of them heard so, the processes left are ended by no one: waiting for
    // them would only hold the caller to the end of its limit.
    if (pages->held > 0 && pages->ended == 0 && !childrenNamed(kPageProcess).empty()) {
        debugLog("web engine: no page heard its process end as the engine ended the pages");
        return false;
    }
    while (!childrenNamed(gone).empty()) {
        if (clock.uptime() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void WebEngine::forgetData(std::shared_ptr<std::promise<void>> forgotten) {
    assertEngineThread("WebEngine::forgetData");
    webKit().webkit_website_data_manager_clear(
        webKit().webkit_web_context_get_website_data_manager(m_context.get()), WEBKIT_WEBSITE_DATA_ALL, 0,
        nullptr,
        [](GObject* manager, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<std::promise<void>>> forgotten(
                static_cast<std::shared_ptr<std::promise<void>>*>(data));
            webKit().webkit_website_data_manager_clear_finish(
                reinterpret_cast<WebKitWebsiteDataManager*>(manager), result, nullptr);
            (*forgotten)->set_value();
        },
        new std::shared_ptr<std::promise<void>>(std::move(forgotten)));
}

void WebEngine::park() {
    if (!m_launched || forkedAway()) return;
    {
        std::lock_guard lock(m_startMutex);
        if (m_startState != StartState::running && m_startState != StartState::starting) return;
    }
    perform([] { WebEngine::shared().m_parking = true; });
    {
        std::unique_lock lock(m_startMutex);
        m_started.wait_for(lock, kParkLimit, [&] { return m_startState == StartState::parked; });
    }
    endHelpers(false);
}

void WebEngine::stopEngineThread() const {
    const pid_t engine = m_engineThread;
    if (engine == 0 || engine == ::gettid() || forkedAway()) return;
    struct sigaction stop {};
    stop.sa_handler = [](int) {
        g_engineStopped = true;
        for (;;)
            ::pause();
    };
    sigfillset(&stop.sa_mask);
    if (::sigaction(stopSignal(), &stop, nullptr) != 0 ||
        ::syscall(SYS_tgkill, ::getpid(), engine, stopSignal()) != 0)
        return;
    // A thread inside a call that holds its signals (the start of a process shares its memory until
    // the new program runs) stops as the call returns.
    const timespec step{0, 1'000'000};
    for (auto waited = std::chrono::milliseconds(0); !g_engineStopped && waited < kParkLimit;
         waited += std::chrono::milliseconds(1))
        ::nanosleep(&step, nullptr);
}

void WebEngine::endHelpers(bool stopEngine) const {
    // Nothing here takes memory once the engine thread may have stopped: it may hold an
    // allocator's lock.
    if (stopEngine) stopEngineThread();
    const pid_t engine = m_engineThread;
    webengine::Child children[kMostChildren];
    const std::size_t count = webengine::liveChildren(children, kMostChildren);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& child = children[i];
        // What the engine thread started is the engine's, also before it has become the helper it
        // was started as (until then it has this program's name). The helpers keep nothing (the
        // engine keeps no data between runs), and they would notice the process gone only a while
        // after it went: they are ended at once.
        const bool engines = engine != 0 && child.thread == engine;
        if (!engines && std::strncmp(child.command, "WebKit", 6) != 0) continue;
        const HeldProcess held(child.pid);
        if (held.isHeld()) held.signal(SIGKILL);
    }
}

} // namespace platform
