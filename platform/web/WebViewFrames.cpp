// The user's input to the page: taps and drags (at the page's scale), typing and the editing keys
// into its focused field, the keyboard that comes and goes with that field, and the input
// reporter's word on which document (the page's own or a frame's) took each input.
#include "platform/web/WebViewPage.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/web/WebInput.h"

#include <cmath>

namespace platform {

using namespace webview;

namespace {

// A finger that moves this far is dragging, not tapping.
constexpr double kDragSlop = 4;

// Which of the page's fields has the focus and where it is (typingField, WebViewPage.h): {"type",
// "x", "y", "width", "height"} in the page's pixels from the top left of what it shows; the place
// is the field's, or the caret's in an editable element (which may be as tall as the page). "" when
// no field that takes typing has the focus.
constexpr const char* kFocusedField = R"JS(
((typingField) => {
  const field = typingField();
  if (!field) return "";
  const e = field.e;
  let r = e.getBoundingClientRect();
  const selection = e.isContentEditable ? e.ownerDocument.getSelection() : null;
  if (selection && selection.rangeCount > 0) {
    const caret = selection.getRangeAt(0).getBoundingClientRect();
    if (caret.height > 0) r = caret;
  }
  return JSON.stringify({ type: field.type, x: field.x + r.left, y: field.y + r.top,
                          width: r.width, height: r.height });
})
)JS";

KeyboardType keyboardTypeOf(const std::string& field) {
    if (field == "email") return KeyboardType::emailAddress;
    if (field == "url") return KeyboardType::url;
    if (field == "tel") return KeyboardType::phonePad;
    if (field == "number") return KeyboardType::numbersAndPunctuation;
    if (field == "password") return KeyboardType::asciiCapable;
    return KeyboardType::defaultType;
}

} // namespace

void WebView::EnginePage::inputTaken(const std::string& report) {
    assertEngineThread("EnginePage::inputTaken");
    const auto parsed = parseJson(report);
    if (!parsed || !parsed->is_object()) return;
    const Json& said = *parsed;
    const bool main = said.value("main", false);
    inputToMainFrame = main;
    inputDocumentURL = main ? said.value("url", "") : "";
    if (!main) frameInputAt = realNow();
    // What the page asks after the user's own input starts a new run of dialogs.
    dialogs.userActed();
}

void WebView::EnginePage::inputSent() {
    assertEngineThread("EnginePage::inputSent");
    // The user's own input starts a new run of dialogs from here on: the page's report of where it
    // went comes over another channel, and may come after a dialog the input made the page ask.
    dialogs.userActed();
    inputUnspent = true;
    inputToMainFrame = false;
    inputDocumentURL.clear();
}

void WebView::sendInput(std::function<int(EnginePage&)> send) {
    ask([send = std::move(send)](EnginePage& page) {
        // Until the page says where the input went, it went to no document of the page's own.
        page.inputSent();
        page.awaitPage(send(page));
    });
}

void WebView::touchesBegan(const std::vector<Touch>& touches) {
    if (!m_page || touches.empty()) return;
    m_page->touchStart = m_page->touchLast = toPage(touches.front().locationInView(this));
    m_page->dragging = false;
}

void WebView::touchesMoved(const std::vector<Touch>& touches) {
    if (!m_page || touches.empty()) return;
    Page& page = *m_page;
    const Point at = toPage(touches.front().locationInView(this));
    if (!page.dragging &&
        std::hypot(at.x - page.touchStart.x, at.y - page.touchStart.y) * page.scale < kDragSlop)
        return;
    page.dragging = true;
    // The content follows the finger: a finger moving up shows what is further down.
    ask([start = page.touchStart, dx = page.touchLast.x - at.x, dy = page.touchLast.y - at.y](
            EnginePage& engine) { engine.awaitPage(webinput::scroll(engine.widget(), start, dx, dy)); });
    page.touchLast = at;
}

void WebView::touchesEnded(const std::vector<Touch>& touches) {
    if (!m_page || touches.empty()) return;
    if (m_page->dragging) {
        touchesMoved(touches);
        m_page->dragging = false;
        return;
    }
    tap(touches.front().locationInView(this), touches.front().tapCount);
}

void WebView::tap(Point inView, int tapCount) {
    // Typing goes to the page from now on; the page decides which of its fields takes it.
    becomeFirstResponder();
    m_page->focusCheck = true;
    sendInput([at = toPage(inView), tapCount](EnginePage& page) {
        return webinput::click(page.widget(), at, tapCount);
    });
}

void WebView::touchesCancelled(const std::vector<Touch>&) {
    if (m_page) m_page->dragging = false;
}

void WebView::inputSettled() {
    if (std::exchange(m_page->focusCheck, false)) checkFocusedField();
    if (auto at = std::exchange(m_page->menuAt, std::nullopt)) editField(std::nullopt, *at);
    readPageText();
}

void WebView::checkFocusedField() {
    evaluateJavaScript(std::string(kFocusedField) + "(" + kTypingField + ")",
                       [weak = platform::weakFrom<WebView>(this)](const std::optional<std::string>& field,
                                                                  const std::string&) {
                           auto self = weak.lock();
                           if (!self) return;
                           const auto said = field ? parseJson(*field) : std::nullopt;
                           if (said && said->is_object() && self->isFirstResponder()) {
                               self->m_keyboardType = keyboardTypeOf(said->value("type", ""));
                               const double scale = self->pageScale();
                               self->m_fieldRect = Rect{
                                   scale * said->value("x", 0.0), scale * said->value("y", 0.0),
                                   scale * said->value("width", 0.0), scale * said->value("height", 0.0)};
                               Keyboard::shared().show(self.get());
                           } else {
                               self->hideKeyboard();
                           }
                       });
}

void WebView::hideKeyboard() {
    if (Keyboard::shared().input() == this) Keyboard::shared().hide(this);
    m_fieldRect.reset();
}

void WebView::didBecomeFirstResponder() {
    View::didBecomeFirstResponder();
    if (m_page) ask([](EnginePage& page) { webinput::focus(page.window, true); });
}

void WebView::didResignFirstResponder() {
    View::didResignFirstResponder();
    if (m_page) ask([](EnginePage& page) { webinput::focus(page.window, false); });
    // When the focus only moves to another input, that input keeps the keyboard up.
    if (!Responder::isTransferringFirstResponder()) hideKeyboard();
}

void WebView::insertText(const std::string& typed) {
    if (!m_page) return;
    m_page->marked.clear();
    sendInput([typed](EnginePage& page) { return webinput::typeText(page.widget(), typed); });
}

// The engine's own insertion of the whole text, as a browser's paste: one change and one input
// event, however long the text (typing it would be a key event per character).
void WebView::paste(const std::string& text) {
    if (!m_page) return;
    // Text being composed goes in first, as the app's own inputs commit it before a paste.
    unmarkText();
    const PastedText pasted = pastedText(text);
    if (pasted.cut) Pasteboard::general().tellPasteCut();
    if (pasted.text.empty()) return;
    // Counted as busy until the page has acted on it; the page has no input event of the person's
    // to report, so which document took the latest input stays as it was.
    ask([text = pasted.text](EnginePage& page) {
        webKit().webkit_web_view_execute_editing_command_with_argument(page.web.get(), "InsertText",
                                                                       text.c_str());
        // The insertion leaves the field scrolled where it was, the caret out of sight past a long
        // text; a step of the caret back and forth brings it into view, as typing would.
        webKit().webkit_web_view_execute_editing_command(page.web.get(), "MoveBackward");
        webKit().webkit_web_view_execute_editing_command(page.web.get(), "MoveForward");
        page.awaitPage(1);
    });
}

// Into the page's selection as it stands when the text comes, while typing still goes to the page.
void WebView::pasteFromPasteboard() {
    Pasteboard::general().readString([weak = platform::weakFrom<WebView>(this)](std::string text) {
        auto self = weak.lock();
        if (self && self->isFirstResponder()) self->paste(text);
    });
}

void WebView::deleteBackward() {
    if (!m_page) return;
    if (!m_page->marked.empty()) {
        m_page->marked.clear();
        return;
    }
    sendInput([](EnginePage& page) { return webinput::pressKey(page.widget(), GDK_KEY_BackSpace); });
}

// The page is not shown the text being composed; it gets the text when it is committed.
void WebView::setMarkedText(const std::string& composing) {
    if (m_page) m_page->marked = composing;
}

void WebView::unmarkText() {
    if (!m_page || m_page->marked.empty()) return;
    insertText(std::string(m_page->marked));
}

void WebView::deleteForward() {
    if (!m_page) return;
    sendInput([](EnginePage& page) { return webinput::pressKey(page.widget(), GDK_KEY_Delete); });
}

void WebView::moveCaret(CaretMovement movement, bool extendSelection) {
    if (!m_page) return;
    unsigned keyval = GDK_KEY_Left;
    switch (movement) {
    case CaretMovement::left:
        keyval = GDK_KEY_Left;
        break;
    case CaretMovement::right:
        keyval = GDK_KEY_Right;
        break;
    case CaretMovement::up:
        keyval = GDK_KEY_Up;
        break;
    case CaretMovement::down:
        keyval = GDK_KEY_Down;
        break;
    case CaretMovement::lineStart:
        keyval = GDK_KEY_Home;
        break;
    case CaretMovement::lineEnd:
        keyval = GDK_KEY_End;
        break;
    }
    sendInput([keyval, extendSelection](EnginePage& page) {
        return webinput::pressKey(page.widget(), keyval, extendSelection);
    });
}

void WebView::selectAll() {
    if (m_page)
        ask([](EnginePage& page) {
            webKit().webkit_web_view_execute_editing_command(page.web.get(),
                                                             WEBKIT_EDITING_COMMAND_SELECT_ALL);
        });
}

void WebView::returnKeyPressed() {
    if (!m_page) return;
    sendInput([](EnginePage& page) { return webinput::pressKey(page.widget(), GDK_KEY_Return); });
}

} // namespace platform
