#pragma once
// The engine's side of a WebView, shared by the view's own sources (WebView.cpp and the
// WebView*.cpp beside it): the Page each view with an engine keeps, the count of operations under
// way that holds the page up, and the real-time helpers with which the view waits for the page.
//
// Include only in those sources (it pulls in the engine's headers). Main thread only.
#include "platform/foundation/Clock.h"
#include "platform/foundation/GObjectHandle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebView.h"

#include "platform/web/WebKitLibrary.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::webview {

// Real time an answer from the page counts as on its way: answers come in milliseconds, and in
// tens of seconds on a machine running several times as many processes as it has processors, so a
// page past this is busy with itself and waiting for it gains nothing.
constexpr double kAnswerPatience = 60;

// Real time a load asked for counts as on its way before the engine says it started (the page's
// process may have to start first: a second idle, over a minute on a loaded machine). The engine
// says at once when it refuses or fails a load, so only a page that never starts waits it out.
constexpr double kStartPatience = 120;

// Real time an approved navigation counts as on its way (a frame's navigation never starts a load
// of the view's own).
constexpr double kNavigationPatience = 1;

// Real time since the first page.
inline double realNow() {
    static const RealClock clock;
    return clock.uptime();
}

// Whoever waits for the view to be idle waits on the engine's events; when a wait for the page
// runs out by time alone, an event of its own says so.
inline double deadlineIn(double seconds) {
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, guint(std::ceil(seconds * 1000)), [](gpointer) { return G_SOURCE_REMOVE; },
        nullptr, nullptr);
    return realNow() + seconds;
}

// The engine's text, "" for none.
inline std::string text(const char* s) {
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

// The engine's user scripts and style sheets are counted, not GObjects.
struct UserScriptUnref {
    void operator()(WebKitUserScript* script) const { webKit().webkit_user_script_unref(script); }
};
using UserScript = std::unique_ptr<WebKitUserScript, UserScriptUnref>;
struct UserStyleSheetUnref {
    void operator()(WebKitUserStyleSheet* sheet) const { webKit().webkit_user_style_sheet_unref(sheet); }
};
using UserStyleSheet = std::unique_ptr<WebKitUserStyleSheet, UserStyleSheetUnref>;

// A picture the engine hands over.
struct CairoSurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy>;

} // namespace platform::webview

namespace platform {

struct WebView::PendingScript {
    ScriptCompletion completion;
    DelayedTask timeout;    // owned: dropping the script calls its time limit off
    double patienceEnd = 0; // real time
};

// The engine's side of one view: the offscreen window with the page in it, and what the view
// keeps track of between the engine's events.
struct WebView::Page {
    GtkWidget* window = nullptr;   // GtkOffscreenWindow; destroyed through WebEngine::retire
    GObjectRef<WebKitWebView> web; // handed to WebEngine::retire at the end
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
    double contentWidth = 0; // the page's width to fit into the view, once measured (fitPage)
    double scale = 1;        // view points per page pixel (layOutPage)
    int layoutWidth = 0;     // the size the page's window was given, in page pixels
    int layoutHeight = 0;
    double resizeEnd = 0;           // real time until which a picture at the zoom's new size is awaited
    std::vector<std::string> texts; // the page's lines of text (readPageText)
    bool focusCheck = false;        // once the page has taken a tap, whether a field has the focus
    std::string documentURL;        // the last document that began to show
    bool inputToMainFrame = false;  // the user's latest input went to the page's own document
    std::string inputDocumentURL;   // that document's address
    double frameInputAt = -1e300;   // real time the latest input into a frame was reported
    GObjectRef<WebKitUserContentManager> content;
    std::shared_ptr<int> operations = std::make_shared<int>(0); // under way (Operation)

    GtkWidget* widget() const { return GTK_WIDGET(web.get()); }
    void expectStart(double patience) {
        if (webview::realNow() + patience > startExpected) startExpected = webview::deadlineIn(patience);
    }
};

} // namespace platform
