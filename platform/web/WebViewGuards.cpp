// What a page may not do in the app, as in a phone's web view: open the engine's print dialog (a
// window of its own beside the app, which also holds the page's process until it is answered),
// save a file anywhere (a response sent as an attachment, a link with a download attribute, a
// script's download), or hold its page and the engine with a flood of moves within itself. Each is
// refused where the engine would start it, whatever started it.
#include "platform/web/WebViewPage.h"

#include "platform/foundation/Log.h"

#include <string>

namespace platform::webview {

namespace {

gboolean refusePrint(WebKitWebView* web, WebKitPrintOperation*, gpointer) {
    debugLog("web view: a page's print was refused: " +
             addressForLog(text(webKit().webkit_web_view_get_uri(web))));
    return TRUE; // handled: no dialog
}

// Every download of the engine's context is cancelled when the engine asks where to save it, before
// anything is written, and it gets no place. (Cancelled as it starts, a download can be left half
// made in the engine's network process, which then holds the server's connection and outlives the
// context.)
gboolean refuseDestination(WebKitDownload* download, char*, gpointer) {
    webKit().webkit_download_cancel(download);
    return TRUE;
}

void refuseDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
    const char* uri = webKit().webkit_uri_request_get_uri(webKit().webkit_download_get_request(download));
    debugLog("web view: a page's download was refused: " + addressForLog(text(uri)));
    g_signal_connect(download, "decide-destination", G_CALLBACK(refuseDestination), nullptr);
}

// A move within the page's own document (a new fragment: "#part") holds the page's script until
// it is answered, and each is put to the view's delegate on the main thread: a script that makes
// thousands of them would hold its page, the engine and the main loop for minutes. A page may make
// as many of them in a while as the engine lets a page add history entries by script; those beyond
// are refused at once, unasked. Refused, each still holds the engine a moment: a page that keeps
// on (a loop that never looks at what became of its moves) loses its process, as a runaway page
// does on a phone, and the next page starts afresh.
constexpr int kSameDocumentMoves = 100;
constexpr int kRefusedMovesBeforeEnd = 1000;
constexpr double kSameDocumentWhile = 10; // real time

struct MoveBudget {
    double since = -1e300; // real time the current while began
    int moves = 0;
};

std::string withoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

// Ends the page's process once the engine has answered the move at hand.
void endFloodingPage(WebKitWebView* web) {
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer page) {
            webKit().webkit_web_view_terminate_web_process(static_cast<WebKitWebView*>(page));
            return G_SOURCE_REMOVE;
        },
        g_object_ref(web), g_object_unref);
}

gboolean boundSameDocumentMoves(WebKitWebView* web, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type, gpointer budgetData) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* action = webKit().webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string to =
        text(webKit().webkit_uri_request_get_uri(webKit().webkit_navigation_action_get_request(action)));
    const std::string at = text(webKit().webkit_web_view_get_uri(web));
    if (to.find('#') == std::string::npos || at.empty() || withoutFragment(to) != withoutFragment(at))
        return FALSE;
    auto& budget = *static_cast<MoveBudget*>(budgetData);
    const double now = realNow();
    if (now - budget.since >= kSameDocumentWhile) budget = {now, 0};
    ++budget.moves;
    if (budget.moves <= kSameDocumentMoves) return FALSE; // asked as any navigation
    webKit().webkit_policy_decision_ignore(decision);
    if (budget.moves == kSameDocumentMoves + 1)
        debugLog("web view: a page's moves within itself beyond " + std::to_string(kSameDocumentMoves) +
                 " are refused for a while: " + addressForLog(at));
    if (budget.moves == kSameDocumentMoves + kRefusedMovesBeforeEnd) {
        debugLog("web view: a page that keeps on moving within itself is ended: " + addressForLog(at));
        endFloodingPage(web);
    }
    return TRUE;
}

} // namespace

void guardPage(WebKitWebView* web, WebKitWebContext* context) {
    g_signal_connect(web, "print", G_CALLBACK(refusePrint), nullptr);
    // Ahead of the page's own answer to navigations, which it stops when it refuses one.
    g_signal_connect_data(
        web, "decide-policy", G_CALLBACK(boundSameDocumentMoves), new MoveBudget(),
        [](gpointer budget, GClosure*) { delete static_cast<MoveBudget*>(budget); }, GConnectFlags(0));
    // One handler for the context of every page.
    if (!g_signal_handler_find(context, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                               reinterpret_cast<gpointer>(refuseDownload), nullptr))
        g_signal_connect(context, "download-started", G_CALLBACK(refuseDownload), nullptr);
}

} // namespace platform::webview
