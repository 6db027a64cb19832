#pragma once
// The browser engine behind every WebView: WebKitGTK. It needs GTK on an X display (each page
// lives in an offscreen window); each page runs in a web process of its own and the loads go
// through one network process. The engine starts on first use and keeps no data between runs (an
// ephemeral context: no cookies, caches or storage on disk).
//
// GTK and the engine run on a thread of their own, the engine thread, which dispatches their GLib
// main context (on real time, also when the main run loop is on the manual clock). So nothing of
// the engine holds the window up: not its libraries loading, GTK starting, a page being made or
// loading, nor the engine drawing. A web view has its page's side do the engine's work there
// (perform), and hears of the page's events through the main run loop (tell), in the order they
// happened: the two go through a ServiceBridge, whose messages are a source of the main run loop.
//
// Main thread only, unless a call says otherwise; debug builds check the engine thread's calls
// (assertEngineThread) as they check the main thread's.
#include "platform/foundation/Clock.h"
#include "platform/foundation/GObjectHandle.h"
#include "platform/foundation/ServiceBridge.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWidget GtkWidget;

namespace platform {

class WebView;

class WebEngine {
  public:
    static WebEngine& shared();

    // Whether there is an X display named for the engine to start on (it may still fail to open).
    static bool hasDisplay();

    // Starts the engine unless it runs, and waits until it does. False when it cannot run here (no
    // display); the reason is kept and every later call gives the same answer.
    bool start();
    bool isRunning() const { return m_running && !forkedAway(); }
    // Starts the engine ahead of the first page, on the engine thread: the window goes on meanwhile.
    // Nothing where there is no display.
    void preload();
    // Sets what the engine reads from the environment, where the desktop has not: best called
    // before the process starts any thread (the environment is not safe to change beside threads
    // that read it); preload() calls it too.
    static void prepareEnvironment();
    // The process's environment ("NAME=value" entries) as the desktop gave it, without what
    // prepareEnvironment set for the engine: what a desktop program the app starts (the browser)
    // is given, so that it runs as it would from the desktop.
    static std::vector<std::string> desktopEnvironment();
    // A start is under way.
    bool isPreloading() const { return m_preloading; }
    // Whether start() may still succeed here: there is a display and no start has failed.
    bool canStart() const { return isRunning() || (m_unavailable.empty() && hasDisplay() && !forkedAway()); }
    // Why the engine cannot run ("there is no display: DISPLAY is not set"); empty otherwise.
    const std::string& unavailableReason() const { return m_unavailable; }

    // The resident memory a page's process may take, in megabytes: past it the engine ends the
    // process (its view keeps what it last showed, and a load under way fails), as a phone ends a
    // runaway page, so that a page that takes memory without end costs its own page and nothing
    // else. Several times what a large ordinary page takes.
    static constexpr long kPageMemoryLimitMB = 1024;
    // How often the engine looks at its pages' processes while a page is alive, in real time.
    static constexpr Duration kPageMemoryCheck = Duration(0.25);

    // Whether the engine has work under way: it is starting, a page has a load, a script's answer or
    // a picture on its way, or what it told has not been heard yet.
    bool isBusy() const;
    // The engine's helper processes that are still alive (process ids). Any thread.
    std::vector<int> helperProcesses() const;

    // Ends every helper process: the pages of web views still alive are ended too (they stay
    // blank), and with no web view left the network process goes as well. Waits up to `limit` of
    // real time for them to be gone; true when they are. A later start() begins anew.
    bool shutdown(Duration limit = Duration(5));

    // Ends every page's process as shutdown() does, and has the engine forget what its pages kept
    // (cookies, caches, storage), but keeps the engine running with its network process: the next
    // page starts as on a fresh engine without waiting for that process to start again (a
    // hundred tests in a row each start from a clean engine at a fraction of the cost). Waits up
    // to `limit` of real time; true when the data is forgotten and no page's process is left.
    bool endPagesAndForget(Duration limit = Duration(5));

    // For tests: runs on the engine thread at each start, before the engine's context is made, so
    // that a test can hold the start for as long as it needs. Set and cleared while no start is
    // under way.
    void setBeforeStart(std::function<void()> hook) { m_beforeStart = std::move(hook); }
    // Runs on the engine thread as soon as GTK has opened (or failed to open) the engine's
    // display, before the engine does anything there: the window host puts its handlers of the
    // display's errors back in place of GTK's. Set before the engine first starts.
    void setDisplayOpened(std::function<void()> hook) { m_displayOpened = std::move(hook); }
    // ---- for WebView ----
    void add(WebView* view);
    void remove(WebView* view);
    // Starts the engine as preload() does, for a view made while it does not run yet. The view hears
    // engineStarted() once the engine runs or has failed to start (on a later turn of the run loop,
    // never within this call).
    void startFor(WebView* view);
    // Any thread: runs fn on the engine thread, after what was asked of it before. Only once the
    // engine runs.
    void perform(std::function<void()> fn) { m_bridge.perform(std::move(fn)); }
    // Engine thread: runs fn on the main run loop, after what the engine told before; what one turn
    // of the engine's loop tells runs in one turn of the main loop.
    void tell(std::function<void()> fn) { m_bridge.tell(std::move(fn)); }

    // ---- engine thread only ----
    // Debug builds: stops the program, naming `where`, unless called on the engine thread.
    void assertEngineThread(const char* where) const { m_bridge.assertServiceThread(where); }
    WebKitWebContext* context() const {
        assertEngineThread("WebEngine::context");
        return m_context.get();
    }
    // The pages alive, whose processes a shutdown ends.
    void addPage(WebKitWebView* page);
    void removePage(WebKitWebView* page);
    std::size_t pageCount() const {
        assertEngineThread("WebEngine::pageCount");
        return m_pages.size();
    }
    // Ends a page that is no longer shown: its web process is ended and its window destroyed on
    // the next turn of the engine's loop (never inside one of the page's own callbacks). The
    // engine would never end an operation (a script, a picture) asked of a page whose process is
    // still starting, and the page would keep the engine up for the rest of the run: so a page
    // that has not shown a document yet is taken down only once its `operations` have ended, which
    // they do as soon as its process has started and answered them. That start takes a second on
    // an idle machine and over a minute on a loaded one, so such a page waits for them as long as
    // a load may take to start (kPageStartLimit); a page that has shown one ends at once, and waits
    // at most kRetireLimit for the operations its end answers.
    void retire(GtkWidget* window, GObjectRef<WebKitWebView> page, std::shared_ptr<const int> operations,
                bool started);
    static constexpr Duration kRetireLimit = Duration(5);
    // Real time a page's process may take to start, and a load asked for to start with it.
    static constexpr Duration kPageStartLimit = Duration(120);

  private:
    enum class StartState { idle, starting, running, failed, parked };
    struct Retired {
        GtkWidget* window;
        GObjectRef<WebKitWebView> page;
        std::shared_ptr<const int> operations;
        double until; // real time
    };

    WebEngine();
    // This process is a fork of the one the engine ran in (a test's child process): the engine
    // thread is not in it, and GTK's connection to the display is the other process's, so nothing
    // of the engine can run here. Any thread.
    bool forkedAway() const;
    // In such a process: the engine is as one that failed to start, so that nothing waits for it.
    void leaveForkedEngine();
    // Engine thread: GTK on the display, then the loop until the process ends.
    void engineMain(int scale);
    // Engine thread: the engine's context, and the web view's class made once for the first page.
    void startContext();
    void reportStart(bool running, const std::string& failure);
    // The start has ended: the views waiting for the engine hear of it. Nothing while it goes on.
    void startEnded();
    // The views waiting for the engine hear whether it runs.
    void tellWaiting();
    // Engine thread: takes down the retired pages whose operations have ended (all of them when
    // forced); looks again a moment later while some are left.
    void endRetiredPages(bool force);
    void scheduleRetirement(unsigned delayMs);
    // Engine thread: the engine's part of shutdown(). Ends every page's process; says how many
    // pages were shown (the pages taken down before had theirs ended then) and how many of them
    // heard their process end at the engine's asking.
    struct PagesEnded {
        std::size_t held = 0;
        int ended = 0;
    };
    PagesEnded endPages(bool dropContext, double until);
    // shutdown(), or with `forget` endPagesAndForget().
    bool endPagesWithin(Duration limit, bool forget);
    // Engine thread: the context forgets what its pages kept; `forgotten` is set once it has.
    void forgetData(std::shared_ptr<std::promise<void>> forgotten);
    // Engine thread: while a page is alive, its process is ended once it takes more memory than
    // kPageMemoryLimitMB (or the bound a test set).
    void watchPageMemory();
    void endPagesPastMemoryLimit() const;
    // At exit: the engine thread stops at its next turn and waits there for the process to end, so
    // that it touches nothing the exit takes down; the helper processes are ended.
    void park();
    // At the end of the process (and the exit handlers' last step): the engine thread stops
    // wherever it is (a signal holds it in its handler), so that it starts no helper after the
    // helpers were sought, and every helper is ended, the one it may just have begun to start
    // included. Waits at most kParkLimit for a thread whose signals are held. Any thread.
    void stopEngineThread() const;
    // The helper processes are ended; `stopEngine`: the engine thread is stopped first. Takes no
    // memory. Any thread.
    void endHelpers(bool stopEngine) const;

    // Set by the engine thread as it begins, 0 when it has ended: its id.
    std::atomic<pid_t> m_engineThread{0};

    // Main thread.
    bool m_running = false;
    bool m_preloading = false;
    bool m_launched = false; // the engine thread runs
    int m_launchedIn = 0;    // in this process (its id)
    std::string m_unavailable;
    std::vector<WebView*> m_views;
    std::vector<WebView*> m_waiting; // startFor
    std::function<void()> m_beforeStart;
    std::function<void()> m_displayOpened;

    // What the main thread asks of the engine thread, and what the engine thread tells it.
    ServiceBridge m_bridge;

    // Shared: how the latest start went.
    std::mutex m_startMutex;
    std::condition_variable m_started;
    StartState m_startState = StartState::idle;
    std::string m_startFailure;

    // Engine thread.
    GObjectRef<WebKitWebContext> m_context;
    std::vector<WebKitWebView*> m_pages;
    std::vector<Retired> m_retired;
    // How many pages have heard their process end because the engine asked it to.
    int m_pagesEndedByEngine = 0;
    unsigned m_retireSource = 0;
    unsigned m_memoryWatch = 0;
    bool m_parking = false;
};

} // namespace platform
