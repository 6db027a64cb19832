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

    // Starts the engine unless it runs. False when it cannot run here (no display); the reason
    // is kept and every later call gives the same answer.
    bool start();
    bool isRunning() const { return m_context != nullptr; }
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
    WebKitWebContext* context() const { return m_context; }
    void add(WebView* view);
    void remove(WebView* view);
    // Ends a page that is no longer shown: its web process is ended and its window destroyed on
    // the next turn of the engine's loop (never inside one of the page's own callbacks).
    void retire(GtkWidget* window, WebKitWebView* page);

  private:
    WebEngine() = default;
    bool startGtk();
    void endRetiredPages();

    bool m_gtkStarted = false;
    std::string m_unavailable;
    WebKitWebContext* m_context = nullptr;
    std::vector<WebView*> m_views;
    std::vector<std::pair<GtkWidget*, WebKitWebView*>> m_retired;
    unsigned m_retireSource = 0;
};

} // namespace platform
