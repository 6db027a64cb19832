#pragma once
// The browser engine behind every WebView: WebKitGTK. In this process it needs GTK on an X
// display (each page lives in an offscreen window); each page runs in a web process of its own
// and the loads go through one network process. The engine starts on first use and keeps no data
// between runs (an ephemeral context: no cookies, caches or storage on disk). Its GLib main
// context is dispatched by the main run loop, so page events arrive with the app's other events,
// also on the manual clock (the engine itself always runs on real time).
//
// Main thread only.
#include "platform/foundation/Clock.h"
#include "platform/foundation/GObjectHandle.h"

#include <memory>
#include <string>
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

    // Starts the engine unless it runs. False when it cannot run here (no display); the reason
    // is kept and every later call gives the same answer.
    bool start();
    bool isRunning() const { return m_context != nullptr; }
    // Gets the engine ready ahead of the first page, so that opening it does not hold the window
    // up: its libraries load on a worker thread, then GTK and the engine start on the main thread
    // in small steps, one per turn of the run loop. Nothing where there is no display. A page
    // needed meanwhile starts the engine itself and waits only for what is left.
    void preload();
    // A preload is under way.
    bool isPreloading() const { return m_preloading; }
    // Whether start() may still succeed here: there is a display and no start has failed.
    bool canStart() const { return isRunning() || (m_unavailable.empty() && hasDisplay()); }
    // Why the engine cannot run ("there is no display: DISPLAY is not set"); empty otherwise.
    const std::string& unavailableReason() const { return m_unavailable; }

    // Whether a page has work under way: a load, or a script's answer on its way.
    bool isBusy() const;
    // The engine's helper processes that are still alive (process ids).
    std::vector<int> helperProcesses() const;

    // Ends every helper process: the pages of web views still alive are ended too (they stay
    // blank), and with no web view left the network process goes as well. Waits up to `limit` of
    // real time for them to be gone; true when they are. A later start() begins anew. Runs by
    // itself when the process exits.
    bool shutdown(Duration limit = Duration(5));

    // ---- for WebView ----
    WebKitWebContext* context() const { return m_context.get(); }
    void add(WebView* view);
    void remove(WebView* view);
    // Starts the engine as preload() does, for a view made while it does not run yet: the window
    // goes on drawing meanwhile. The view hears engineStarted() once the engine runs or has failed
    // to start (on a later turn of the run loop, never within this call).
    void startFor(WebView* view);
    // Ends a page that is no longer shown: its web process is ended and its window destroyed on
    // the next turn of the engine's loop (never inside one of the page's own callbacks). The
    // engine would never end an operation (a script, a picture) asked of a page whose process is
    // still starting, and the page would keep the engine up for the rest of the run: so a page
    // that has not shown a document yet is taken down only once its `operations` have ended
    // (at most kRetireLimit later). A page that has shown one ends at once.
    void retire(GtkWidget* window, GObjectRef<WebKitWebView> page, std::shared_ptr<const int> operations,
                bool started);
    static constexpr Duration kRetireLimit = Duration(5);

  private:
    struct Retired {
        GtkWidget* window;
        GObjectRef<WebKitWebView> page;
        std::shared_ptr<const int> operations;
        double until; // real time
    };

    WebEngine() = default;
    bool startGtk();
    void preloadStep(int step);
    // The preload has ended: the views waiting for the engine hear of it.
    void preloadEnded();
    // Takes down the retired pages whose operations have ended (all of them when forced); looks
    // again a moment later while some are left.
    void endRetiredPages(bool force);
    void scheduleRetirement(unsigned delayMs);

    bool m_gtkStarted = false;
    bool m_preloading = false;
    std::string m_unavailable;
    GObjectRef<WebKitWebContext> m_context;
    std::vector<WebView*> m_views;
    std::vector<WebView*> m_waiting; // startFor
    std::vector<Retired> m_retired;
    unsigned m_retireSource = 0;
};

} // namespace platform
