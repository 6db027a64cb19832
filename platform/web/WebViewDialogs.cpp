// A page's own dialogs (alert, confirm, prompt) and its file inputs' choosers, shown in the app.
// The engine asks on its thread and the page's script waits; the dialog is held there (referenced)
// while the view shows the app's alert on the main thread, and the view's answer goes back through
// the engine's queue. Nothing of it waits on the page: the main thread shows and answers, and a
// page that is taken down meanwhile has its dialog answered on the engine thread instead.
#include "platform/web/WebView.h"
#include "platform/web/WebViewPage.h"
#include "platform/web/WebViewTestApi.h"

#include "platform/foundation/Log.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

#include <memory>
#include <utility>

namespace platform {

using namespace webview;

namespace webview {

bool DialogGuard::admits(double now, bool anotherShown) {
    m_inARow = now - m_lastEnd < kFollowUp ? m_inARow + 1 : 1;
    if (!anotherShown && m_inARow <= kInARow) return true;
    // Answered at once: the page asks again as soon as it likes, and that counts as a follow-up.
    m_lastEnd = now;
    return false;
}

} // namespace webview

namespace {

// The page whose dialog the app shows now: one at a time across every page. Engine thread.
const void* g_shown = nullptr;

// The page dialogs and file inputs the views have heard of. Main thread.
int g_dialogsHeard = 0;

// Main thread.
WebView::FileChooser& fileChooser() {
    static auto* chooser = new WebView::FileChooser();
    return *chooser;
}

// Whether a file input asks for what the app's chooser gives: pictures, or any file.
bool takesPictures(WebKitFileChooserRequest* asked) {
    const char* const* types = webKit().webkit_file_chooser_request_get_mime_types(asked);
    if (!types || !*types) return true;
    for (; *types; ++types) {
        const std::string type = *types;
        if (type.starts_with("image/") || type == "*/*") return true;
    }
    return false;
}

} // namespace

int WebViewTestApi::pageDialogsHeard() {
    assertMainThread("WebViewTestApi::pageDialogsHeard");
    return g_dialogsHeard;
}

void WebView::setFileChooser(FileChooser chooser) {
    assertMainThread("WebView::setFileChooser");
    fileChooser() = std::move(chooser);
}

// ---- the engine's side ----

void WebView::EnginePage::listenToDialogs() {
    g_signal_connect(web.get(), "script-dialog",
                     G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* asked, gpointer self) -> gboolean {
                         return static_cast<EnginePage*>(self)->scriptDialog(asked);
                     }),
                     this);
    g_signal_connect(
        web.get(), "run-file-chooser",
        G_CALLBACK(+[](WebKitWebView*, WebKitFileChooserRequest* asked, gpointer self) -> gboolean {
            return static_cast<EnginePage*>(self)->runFileChooser(asked);
        }),
        this);
}

gboolean WebView::EnginePage::scriptDialog(WebKitScriptDialog* asked) {
    assertEngineThread("EnginePage::scriptDialog");
    const auto type = webKit().webkit_script_dialog_get_dialog_type(asked);
    // The question asked before the page is left is not the page's to show: a phone's web view lets
    // it go.
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ||
        !dialogs.admits(realNow(), g_shown != nullptr)) {
        answerUnshown(asked);
        return TRUE;
    }
    dialog = webKit().webkit_script_dialog_ref(asked);
    g_shown = this;
    const auto kind = type == WEBKIT_SCRIPT_DIALOG_CONFIRM  ? PageDialogKind::confirm
                      : type == WEBKIT_SCRIPT_DIALOG_PROMPT ? PageDialogKind::prompt
                                                            : PageDialogKind::alert;
    // What the app shows of the page's texts, whatever their length: the message as a label lays it
    // out, the prompt's default text as an input holds a paste (cut so, and the steward told).
    PastedText defaultText;
    if (kind == PageDialogKind::prompt)
        defaultText = pastedText(text(webKit().webkit_script_dialog_prompt_get_default_text(asked)));
    std::string message(TextLayout::layoutInput(text(webKit().webkit_script_dialog_get_message(asked))));
    tell([id = ++dialogId, kind, message = std::move(message), defaultText = std::move(defaultText)](
             WebView& view) { view.showPageDialog(id, int(kind), message, defaultText); });
    return TRUE; // answered later (answerDialog) or as the page goes (closeDialog)
}

gboolean WebView::EnginePage::runFileChooser(WebKitFileChooserRequest* asked) {
    assertEngineThread("EnginePage::runFileChooser");
    if (!takesPictures(asked) || !dialogs.admits(realNow(), g_shown != nullptr)) {
        webKit().webkit_file_chooser_request_cancel(asked);
        return TRUE;
    }
    chooser.reset(static_cast<WebKitFileChooserRequest*>(g_object_ref(asked)));
    g_shown = this;
    tell([id = ++dialogId, multiple = bool(webKit().webkit_file_chooser_request_get_select_multiple(asked))](
             WebView& view) { view.chooseFiles(id, multiple); });
    return TRUE;
}

void WebView::EnginePage::answerDialog(std::uint64_t id, bool confirmed,
                                       const std::optional<std::string>& answer) {
    assertEngineThread("EnginePage::answerDialog");
    if (!dialog || id != dialogId) return; // answered already, as the page went
    switch (webKit().webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        webKit().webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        if (confirmed && answer) webKit().webkit_script_dialog_prompt_set_text(dialog, answer->c_str());
        break;
    default:
        break;
    }
    webKit().webkit_script_dialog_close(dialog);
    webKit().webkit_script_dialog_unref(std::exchange(dialog, nullptr));
    if (g_shown == this) g_shown = nullptr;
    dialogs.ended(realNow());
}

void WebView::EnginePage::filesChosen(std::uint64_t id, const std::vector<std::string>& paths) {
    assertEngineThread("EnginePage::filesChosen");
    if (!chooser || id != dialogId) return;
    if (paths.empty()) {
        webKit().webkit_file_chooser_request_cancel(chooser.get());
    } else {
        std::vector<const char*> files;
        for (const auto& path : paths)
            files.push_back(path.c_str());
        files.push_back(nullptr);
        webKit().webkit_file_chooser_request_select_files(chooser.get(), files.data());
    }
    chooser.reset();
    if (g_shown == this) g_shown = nullptr;
    dialogs.ended(realNow());
}

void WebView::EnginePage::closeDialog() {
    assertEngineThread("EnginePage::closeDialog");
    if (!dialog && !chooser) return;
    if (dialog) {
        answerUnshown(dialog);
        webKit().webkit_script_dialog_close(dialog);
        webKit().webkit_script_dialog_unref(std::exchange(dialog, nullptr));
    }
    if (chooser) {
        webKit().webkit_file_chooser_request_cancel(chooser.get());
        chooser.reset();
    }
    if (g_shown == this) g_shown = nullptr;
    dialogs.ended(realNow());
    tell([id = dialogId](WebView& view) { view.pageDialogClosed(id); });
}

// ---- the view's side ----

void WebView::showPageDialog(std::uint64_t id, int kind, const std::string& message,
                             const PastedText& defaultText) {
    assertMainThread("WebView::showPageDialog");
    ++g_dialogsHeard;
    auto keep = weak_from_this().lock();
    auto window = this->window();
    // A page whose view is not before the steward, or that asks while the app shows an alert of
    // its own, gets the answer of a web view that shows none.
    if (!window || !window->isKeyWindow() || !AlertView::visibleAlerts().empty()) {
        answerPageDialog(id, false, std::nullopt);
        return;
    }
    const bool question = PageDialogKind(kind) != PageDialogKind::alert;
    auto alert = AlertView::create("", message, {}, question ? kDialogCancel : "", {kDialogConfirm});
    if (PageDialogKind(kind) == PageDialogKind::prompt) {
        alert->setAlertViewStyle(AlertViewStyle::plainTextInput);
        alert->textFieldAtIndex(0)->setText(defaultText.text);
    }
    alert->setClickedHandler([weak = platform::weakFrom<WebView>(this), id](AlertView& shown, int index) {
        auto self = weak.lock();
        if (!self) return;
        std::optional<std::string> typed;
        if (auto field = shown.textFieldAtIndex(0)) typed = field->text();
        self->answerPageDialog(id, index != shown.cancelButtonIndex(), typed);
    });
    m_page->dialogId = id;
    m_page->dialog = alert;
    if (!alert->show()) return answerPageDialog(id, false, std::nullopt);
    if (defaultText.cut) Pasteboard::general().tellPasteCut();
}

void WebView::chooseFiles(std::uint64_t id, bool multiple) {
    assertMainThread("WebView::chooseFiles");
    ++g_dialogsHeard;
    auto window = this->window();
    auto answer = [weak = platform::weakFrom<WebView>(this), id,
                   answered = std::make_shared<bool>(false)](const std::vector<std::string>& paths) {
        auto self = weak.lock();
        if (!self || std::exchange(*answered, true) || !self->m_page) return;
        if (self->m_page->dialogId == id) {
            self->m_page->dialogId = 0;
            self->m_page->withdrawChoice.reset();
        }
        self->ask([id, paths](EnginePage& page) { page.filesChosen(id, paths); });
    };
    const auto& chooser = fileChooser();
    if (!chooser || !window || !window->isKeyWindow() || !AlertView::visibleAlerts().empty()) {
        debugLog("web view: a page's file input was refused: " + addressForLog(currentURL()));
        answer({});
        return;
    }
    m_page->dialogId = id;
    FileChoice choice{multiple, answer};
    m_page->withdrawChoice = choice.withdraw;
    chooser(*this, std::move(choice));
}

void WebView::answerPageDialog(std::uint64_t id, bool confirmed, const std::optional<std::string>& typed) {
    assertMainThread("WebView::answerPageDialog");
    if (!m_page) return;
    if (m_page->dialogId == id) {
        m_page->dialogId = 0;
        m_page->dialog.reset();
    }
    ask([id, confirmed, typed](EnginePage& page) { page.answerDialog(id, confirmed, typed); });
}

void WebView::pageDialogClosed(std::uint64_t id) {
    assertMainThread("WebView::pageDialogClosed");
    if (m_page && m_page->dialogId == id) dropPageDialog();
}

void WebView::dropPageDialog() {
    if (!m_page) return;
    m_page->dialogId = 0;
    if (auto alert = std::exchange(m_page->dialog, nullptr)) {
        alert->setClickedHandler(nullptr);
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    }
    // The chooser takes down what it shows; its answer is no longer heard.
    if (auto withdraw = std::exchange(m_page->withdrawChoice, nullptr); withdraw && *withdraw) (*withdraw)();
}

} // namespace platform
