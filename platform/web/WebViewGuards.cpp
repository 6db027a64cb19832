// What a page may not do in the app, as in a phone's web view: open the engine's print dialog (a
// window of its own beside the app, which also holds the page's process until it is answered),
// save a file anywhere (a response sent as an attachment, a link with a download attribute, a
// script's download), or hold its page and the engine with a flood of moves within its documents.
// Each is refused where the engine would start it, whatever started it. (A page's dialogs and file
// choosers never reach the engine's own, which would show within the page or beside the app: the
// view shows them in the app, or answers them here at once: WebViewDialogs.cpp.)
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

} // namespace

void answerUnshown(WebKitScriptDialog* dialog) {
    switch (webKit().webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        webKit().webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webKit().webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        break;
    default:
        break; // an alert is dismissed; a prompt given no text answers null
    }
}

void guardPage(WebKitWebView* web, WebKitWebContext* context) {
    g_signal_connect(web, "print", G_CALLBACK(refusePrint), nullptr);
    // One handler for the context of every page.
    if (!g_signal_handler_find(context, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                               reinterpret_cast<gpointer>(refuseDownload), nullptr))
        g_signal_connect(context, "download-started", G_CALLBACK(refuseDownload), nullptr);
}

bool MoveGuard::refuses(WebKitWebView* web, WebKitPolicyDecision* decision, const std::string& to,
                        bool usersOwn) {
    if (to.find('#') == std::string::npos) return false;
    const double now = realNow();
    if (now - m_since >= kWhile) {
        m_since = now;
        m_moves = 0;
    }
    if (usersOwn) return false;
    if (++m_moves <= kMoves) return false; // asked as any navigation
    webKit().webkit_policy_decision_ignore(decision);
    if (m_moves == kMoves + 1)
        debugLog("web view: a page's moves within itself beyond " + std::to_string(kMoves) +
                 " are refused for a while: " + addressForLog(text(webKit().webkit_web_view_get_uri(web))));
    if (m_moves == kMoves + kRefusedBeforeEnd) {
        debugLog("web view: a page that keeps on moving within itself is ended: " +
                 addressForLog(text(webKit().webkit_web_view_get_uri(web))));
        endFloodingPage(web);
    }
    return true;
}

} // namespace platform::webview
