// The edit menu of the page's text fields: a long press taps the point, then one script in the
// view's own world reads the focused field (its text, its selection, whether it hides its text)
// and the menu offers what the app's own inputs offer for the same; each command is one more
// script on that field, and so are the desktop's copy and cut keys. The page's scripts cannot
// reach that world, so they can neither fake a field's answer nor stand in for the commands.
// Pasting, by the menu or the key, is the engine's own insertion of the text (WebViewFrames.cpp).
#include "platform/web/WebViewPage.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

namespace platform {

using namespace webview;

namespace {

// Called with the judge of a field that takes typing (typingField, WebViewPage.h) and the command
// ("" for none); carries the command out on the page's focused field and answers what the field
// holds then: {"hasText", "hasSelection", "secure", "taken"}, where "taken" is the text a copy or a
// cut took. "" when no field that takes typing has the focus.
//
// Choosing takes the word (or the run of spaces or signs) at the caret, which the press's tap put
// where the finger is; just past a word's end, that word. E-mail and number fields keep no caret
// offsets of their own: there the whole text is chosen. Cutting goes through the page's editing
// commands, so that the page hears of it as of typing.
constexpr const char* kEditField = R"JS(
((typingField, command) => {
  const field = typingField();
  if (!field) return "";
  const e = field.e, control = field.control;
  const doc = e.ownerDocument, selection = doc.getSelection(), secure = e.type === "password";
  let offsets = false;
  try { offsets = control && e.selectionStart !== null; } catch (_) {}
  const selected = () => offsets ? e.value.substring(e.selectionStart, e.selectionEnd)
                                 : (selection ? String(selection) : "");
  const wordAt = (value, at) => {
    const segments = new Intl.Segmenter(undefined, { granularity: "word" }).segment(value);
    let s = segments.containing(at);
    const before = at > 0 ? segments.containing(at - 1) : undefined;
    if ((!s || !s.isWordLike) && before && before.isWordLike || !s) s = before;
    return s ? [s.index, s.index + s.segment.length] : [at, at];
  };
  let taken = "";
  if (command === "select" && !secure) {
    if (offsets) {
      const [from, to] = wordAt(e.value, e.selectionStart);
      e.setSelectionRange(from, to);
    } else if (control) {
      e.select();
    } else if (selection && selection.focusNode && selection.focusNode.nodeType === 3) {
      const node = selection.focusNode, [from, to] = wordAt(node.data, selection.focusOffset);
      selection.setBaseAndExtent(node, from, node, to);
    }
  } else if (command === "selectAll") {
    if (control) e.select();
    else if (selection) selection.selectAllChildren(e);
  } else if ((command === "copy" || command === "cut") && !secure) {
    taken = selected();
    if (command === "cut" && taken) doc.execCommand("delete");
  }
  return JSON.stringify({ hasText: (control ? e.value : e.textContent).length > 0,
                          hasSelection: selected().length > 0, secure, taken });
})
)JS";

// The command as the script knows it.
const char* scriptName(EditCommand command) {
    // In the order of EditCommand.
    static constexpr const char* kNames[] = {"select", "selectAll", "cut", "copy", "paste"};
    return kNames[static_cast<int>(command)];
}

bool flag(const Json& said, const char* key) {
    const auto it = said.find(key);
    return it != said.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

void WebView::editMenuPressed(GestureRecognizer& press) {
    auto* self = dynamic_cast<WebView*>(press.view());
    if (press.state() != GestureRecognizer::State::began || !self || !self->m_page) return;
    const Point at = press.locationInView(self);
    // The press is a tap first: it focuses the field and puts the caret under the finger.
    self->tap(at, 1);
    self->m_page->menuAt = at;
}

bool WebView::copy() {
    if (!m_page) return false;
    editField(EditCommand::copy);
    return true;
}

bool WebView::cut() {
    if (!m_page) return false;
    editField(EditCommand::cut);
    return true;
}

void WebView::editField(std::optional<EditCommand> command, Point inView) {
    const std::string script = std::string(kEditField) + "(" + kTypingField + ", " +
                               writeJson(command ? scriptName(*command) : "") + ")";
    evaluateScript(
        script, kInputWorld,
        [weak = platform::weakFrom<WebView>(this), command, inView](const std::optional<std::string>& result,
                                                                    const std::string&) {
            auto self = weak.lock();
            const auto said = result ? parseJson(*result) : std::nullopt;
            if (!self || !said || !said->is_object()) return;
            if (command == EditCommand::copy || command == EditCommand::cut) {
                const auto taken = said->find("taken");
                if (taken != said->end() && taken->is_string() && !taken->get<std::string>().empty())
                    Pasteboard::general().setString(taken->get<std::string>());
            } else {
                // After choosing, the menu comes again with the commands for the selection.
                self->showEditMenu(
                    {flag(*said, "hasText"), flag(*said, "hasSelection"), flag(*said, "secure")}, inView);
            }
        });
}

void WebView::showEditMenu(const EditableText& field, Point inView) {
    // Only while typing still goes to the page (the person has not moved on meanwhile).
    if (!isFirstResponder()) return;
    // The keyboard may have moved the screen since the press: the menu points at the finger's place
    // on the view as it is now.
    const Point at = convertPointToView(inView, nullptr);
    platform::showEditMenu(*this, {at.x, at.y - kEditMenuTargetHalfHeight, 0, 2 * kEditMenuTargetHalfHeight},
                           field, [inView](View& view, EditCommand which) {
                               auto* self = dynamic_cast<WebView*>(&view);
                               if (!self) return;
                               // Copying, cutting and pasting go the way of the desktop's keys.
                               if (which == EditCommand::copy)
                                   self->copy();
                               else if (which == EditCommand::cut)
                                   self->cut();
                               else if (which == EditCommand::paste)
                                   self->pasteFromPasteboard();
                               else
                                   self->editField(which, inView);
                           });
}

} // namespace platform
