// Scripts in the page: the ones the view is asked to run (each answered once, within its time
// limit), the probes that tell when the page has acted on the user's input, and the reading of
// the page's lines of text.
#include "platform/web/WebViewPage.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/web/WebEngine.h"

#include <cstdio>

namespace platform {

using namespace webview;

namespace {

// The page's title and the lines of its text (a table's cells each on its own), one line per
// element of a JSON array.
constexpr const char* kPageText = R"JS(
JSON.stringify([document.title].concat((document.body ? document.body.innerText : "").split(/[\n\t]/))
    .map(line => line.trim()).filter(line => line.length > 0))
)JS";

} // namespace

void WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    evaluateScript(script, nullptr, std::move(completion));
}

void WebView::evaluateScript(const std::string& script, const char* world, ScriptCompletion completion) {
    assertMainThread("WebView::evaluateScript");
    if (m_waiting) {
        m_deferred.push_back([this, script, world, completion = std::move(completion)]() mutable {
            evaluateScript(script, world, std::move(completion));
        });
        return;
    }
    if (!m_page) {
        RunLoop::main().post(
            [completion = std::move(completion), reason = WebEngine::shared().unavailableReason()] {
                if (completion) completion(std::nullopt, reason);
            });
        return;
    }
    const std::uint64_t id = m_page->nextScript++;
    const double limit = m_scriptTimeLimit.count();
    PendingScript pending;
    pending.completion = std::move(completion);
    pending.patienceEnd = deadlineIn(kAnswerPatience);
    pending.timeout =
        RunLoop::main().postAfter(m_scriptTimeLimit, [weak = platform::weakFrom<WebView>(this), id, limit] {
            if (auto self = weak.lock()) {
                char why[96];
                std::snprintf(why, sizeof why, "the page did not answer within %g s", limit);
                self->finishScript(id, std::nullopt, why);
            }
        });
    m_page->scripts.emplace(id, std::move(pending));
    ask([script, world, id](EnginePage& page) {
        page.evaluate(
            script, world, [&page, id](const std::optional<std::string>& result, const std::string& error) {
                page.tell([id, result, error](WebView& view) { view.finishScript(id, result, error); });
            });
    });
}

void WebView::EnginePage::evaluate(const std::string& script, const char* world, ScriptAnswer answer) {
    assertEngineThread("EnginePage::evaluate");
    struct Call {
        std::weak_ptr<EnginePage> page;
        ScriptAnswer answer;
        Operation operation;
    };
    if (!web) return answer(std::nullopt, "the view went away");
    webKit().webkit_web_view_evaluate_javascript(
        web.get(), script.c_str(), gssize(script.size()), world, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* failure = nullptr;
            const GObjectRef<JSCValue> value(webKit().webkit_web_view_evaluate_javascript_finish(
                WEBKIT_WEB_VIEW(source), result, &failure));
            const GErrorHandle error(failure);
            std::optional<std::string> answer;
            std::string why;
            if (value) {
                answer = "";
                if (webKit().jsc_value_is_string(value.get()) || webKit().jsc_value_is_number(value.get()) ||
                    webKit().jsc_value_is_boolean(value.get()))
                    answer = text(GMemory<char>(webKit().jsc_value_to_string(value.get())).get());
            } else {
                why = error ? text(error->message) : "the script failed";
            }
            if (call->page.lock()) call->answer(answer, why);
        },
        new Call{weak_from_this(), std::move(answer), Operation(operations)});
}

void WebView::finishScript(std::uint64_t id, const std::optional<std::string>& result,
                           const std::string& error) {
    auto it = m_page->scripts.find(id);
    if (it == m_page->scripts.end()) return; // answered after its time limit
    PendingScript script = std::move(it->second);
    m_page->scripts.erase(it);
    script.timeout.reset();
    if (script.completion) script.completion(result, error);
}

// After input the view counts as busy until the page has acted on it. The engine hands input
// events to the page one at a time, each once the page has taken the one before; what a click
// starts (a navigation) may wait for the page's next turn, and a scroll shows in the page at its
// next drawing. So a probe per event is sent, one after the other, each answering only after the
// page's next drawing and a turn of its timers.
void WebView::EnginePage::awaitPage(int events) {
    assertEngineThread("EnginePage::awaitPage");
    probesLeft += events;
    if (probing) return;
    ++probesLeft;
    sendProbe();
}

void WebView::EnginePage::sendProbe() {
    assertEngineThread("EnginePage::sendProbe");
    if (!web) return; // taken down
    probing = true;
    probeEnd = deadlineIn(kAnswerPatience);
    tellBusy();
    struct Probe {
        std::weak_ptr<EnginePage> page;
        std::uint64_t document;
        Operation operation;
    };
    static constexpr const char* kProbe =
        "await new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 0))); return 0;";
    webKit().webkit_web_view_call_async_javascript_function(
        web.get(), kProbe, -1, nullptr, "vuvar-probe", nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
            // Only that the page answered matters, not what.
            GError* failure = nullptr;
            const GObjectRef<JSCValue> value(webKit().webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &failure));
            const GErrorHandle error(failure);
            auto page = probe->page.lock();
            if (!page || page->document != probe->document) return;
            if (--page->probesLeft > 0) {
                page->sendProbe();
            } else {
                page->probing = false;
                page->tellBusy();
                page->tell([](WebView& view) { view.inputSettled(); });
            }
        },
        new Probe{weak_from_this(), document, Operation(operations)});
}

void WebView::readPageText() {
    evaluateJavaScript(kPageText, [weak = platform::weakFrom<WebView>(this)](
                                      const std::optional<std::string>& result, const std::string&) {
        auto self = weak.lock();
        if (!self || !result) return;
        const auto lines = parseJson(*result);
        if (!lines || !lines->is_array()) return;
        self->m_page->texts.clear();
        for (const auto& line : *lines)
            if (line.is_string()) self->m_page->texts.push_back(line.get<std::string>());
    });
}

} // namespace platform
