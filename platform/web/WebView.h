#pragma once
// A web page in the view tree, shown by the browser engine (WebEngine): the page runs in the
// engine's offscreen window the size of this view, and the view draws the engine's latest picture
// of it. Taps become clicks on the page, drags scroll it, typed text and the return and delete
// keys go to the page's focused field while the view is first responder (a tap makes it so). A
// tap that leaves a text field of the page focused brings up the on-screen keyboard, whose keys
// then type into that field; a tap elsewhere, or a new document, sends it away. A long press taps
// the point, and in a text field brings up the edit menu the app's own text inputs show
// (EditMenu.h), whose commands act on the field's text and selection. The desktop's copy, cut and
// paste keys do what the menu's commands do; cutting reaches the page as a deletion, pasting as one
// insertion of the whole text (one input event, as a browser pastes), at most kPasteLimit of it.
//
// A view that scales pages to fit shows a page wider than itself zoomed out to its width, as a
// phone's browser does: after each load the page's width is measured, the page is laid out at that
// width (and at the view's height scaled alike), and its picture is drawn scaled down by the view's
// width over the page's; taps and drags reach the page at the same scale. A page that sets its
// viewport to the device's width (or its scale) is shown as it is.
//
// Every navigation (the first address, each redirect hop, links, frames, script navigations)
// is put to the delegate first; see WebViewDelegate for the order of its calls.
//
// The first page of a run does not wait for the engine to start: the view is made at once, and
// its loads, scripts and settings go to the engine once it runs (the delegate hears of a load
// asked for at once, webViewDidRequestLoad, so a progress bar shows from the start).
//
// A page's alert, confirm and prompt show as the app's own alert over the key window (the page's
// text, as much of it as a label lays out; 确定, or 取消 and 确定; a text field holding the prompt's
// default text, cut as a paste is at kPasteLimit, with the same tip), one at a time across every
// page, each answered once, while the page's script waits for the answer: meanwhile the view is not
// busy with that page (it waits for the steward, not the page). A file input that takes pictures
// (or any file) is handed to the app's file chooser (setFileChooser), whose files the input then
// holds. What a page asks for too often (webview::DialogGuard), while another dialog shows, or
// while its view is not in the key window, is answered at once as a web view without dialogs does
// (an alert dismissed, a confirm false, a prompt null, no file chosen); so is what is still open
// when the page is taken down, loads another document or ends, and its alert or chooser goes.
//
// Without a display the engine cannot run: the view then shows a plain notice instead of the
// page, every load fails with WebError::Kind::noDisplay (and a line on the standard error), and
// the app goes on.
//
// Main thread only: the engine's side of the page lives on the engine's thread (WebEngine), so
// nothing the view does waits for the engine. The page's process ends when the view goes away.
#include "platform/gfx/Image.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/View.h"
#include "platform/web/WebViewDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GestureRecognizer;
class Label;

class WebView : public View, public KeyInput {
  public:
    // The text the view shows when there is no display to run the engine on.
    static constexpr const char* kNoDisplayNotice = "此页面需要显示器才能打开";
    // How long a script may run before its evaluation ends with an error.
    static constexpr Duration kScriptTimeLimit = Duration(10);
    // How long after the user's input to a frame the frame's scripts may still navigate with that
    // input's gesture, in real time: the engine hands a gesture on to the timers a script starts
    // (up to a second) and to the replies of its fetches (up to ten seconds). Until then no
    // navigation counts as the main frame's gesture (URLRequest).
    static constexpr Duration kGestureLifetime = Duration(10);

    // The buttons of a page's dialog.
    static constexpr const char* kDialogConfirm = "确定";
    static constexpr const char* kDialogCancel = "取消";

    // A page's file input asks the app for files: `done` runs once, on the main thread, with the
    // paths of the files chosen (none: the choice was given up). `multiple`: the input takes
    // several.
    // The chooser puts into `withdraw` how to take down what it shows for the choice: the view runs
    // it when the page no longer waits for the choice (the view goes, the page is left or ends),
    // and `done` is no longer heard then.
    struct FileChoice {
        bool multiple = false;
        std::function<void(const std::vector<std::string>& paths)> done;
        std::shared_ptr<std::function<void()>> withdraw = std::make_shared<std::function<void()>>();
    };
    using FileChooser = std::function<void(WebView& view, FileChoice choice)>;
    // The app's chooser for every page's file inputs (none: a file input is refused, as by a web
    // view that has no chooser).
    static void setFileChooser(FileChooser chooser);

    static std::shared_ptr<WebView> create(const Rect& frame = {});
    explicit WebView(CreateKey, const Rect& frame = {});
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // ---- loading ----
    // Starts loading an address (the delegate is asked first). The engine reads the text as it is
    // given; an address it cannot load fails through the delegate.
    void loadRequest(const std::string& url);
    // Shows a document given as text. Its address is the base address given, or "about:blank"
    // without one; relative addresses in it are taken against that base.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    // The address of the page shown (empty before the first load); while a new page is being
    // loaded, that page's.
    std::string currentURL() const;
    // The address of the document the page shows: the last one that began to show (empty before
    // the first), also while another is being loaded.
    std::string documentURL() const;
    // The page's title as the engine last heard it (empty when it has none). The engine may hear
    // of it just after didFinishLoad; the script "document.title" always answers the current one.
    std::string title() const;
    // The engine's estimate of the current load, 0 to 1.
    double estimatedProgress() const;

    // ---- scripts ----
    // `result` holds the value as text (a string as it is, a number or a boolean written out,
    // anything else the empty text); without a result `error` says why (the script threw, the
    // page did not answer within the time limit, no engine).
    using ScriptCompletion =
        std::function<void(const std::optional<std::string>& result, const std::string& error)>;
    // Runs a script in the page's main frame; the completion runs at most once, on the main run
    // loop, and never after the view has gone away: it goes with the view, unanswered, and what it
    // holds is let go then.
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion);
    // On the main run loop's clock.
    void setScriptTimeLimit(Duration limit) { m_scriptTimeLimit = limit; }

    // ---- settings ----
    // Whether the page's own scripts run: its script elements, event handlers and "javascript:"
    // links (on unless turned off). Scripts the view itself evaluates run either way.
    void setJavaScriptEnabled(bool enabled);
    bool isJavaScriptEnabled() const;
    // Whether the page shows a vertical scroll indicator, and whether its content bounces at its
    // ends (both on unless turned off); a style sheet of the view's own says so in every document.
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsVerticalScrollIndicator() const { return m_showsVerticalScrollIndicator; }
    void setBounces(bool bounces);
    bool bounces() const { return m_bounces; }
    // Whether a page wider than the view is zoomed out to fit its width (off unless turned on);
    // takes effect at the next load.
    void setScalesPageToFit(bool scales);
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    // Points of the view per CSS pixel of the page: below 1 while a wide page is zoomed out, else 1.
    double pageScale() const;

    // ---- state ----
    // Whether the engine runs this view's page (false without a display, and while the engine
    // starts for the first page of a run).
    bool hasEngine() const;
    // The page as the engine last pictured it, at the screen's scale (nullptr before the first
    // picture). A new picture is asked for whenever the page has drawn something new.
    std::shared_ptr<Image> snapshot();
    // A load, a script's answer or a picture is on its way (the page's answers are not awaited while
    // its dialog or file chooser shows: the page waits for the steward then).
    bool isBusy() const;
    // The page's lines of text (its title first), as they were after its latest load or the
    // user's latest input: what a screen reader reads of it (see ReadableTexts).
    std::vector<std::string> accessibilityTexts() const;

    // ---- View ----
    void draw(Canvas& canvas, const Rect& rect) override;
    void setBackgroundColor(std::optional<Color> color) override;
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;
    bool canBecomeFirstResponder() const override { return true; }

    // ---- KeyInput: typing goes to the page's focused field ----
    bool hasText() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void unmarkText() override;
    void returnKeyPressed() override;
    // The focused field's keyboard: an address, e-mail, telephone or number field gets its own.
    KeyboardType keyboardType() const override { return m_keyboardType; }
    // The page's focused field (the caret, in an editable element), as the page placed it when the
    // keyboard came up for it.
    std::optional<Rect> editedRect() const override { return m_fieldRect; }
    // The desktop's caret and delete keys go to the page as the keys themselves. Copying and
    // cutting are the edit menu's commands on the focused field: the pasteboard has the copied
    // text once the page has answered. A paste is the engine's own insertion of the text at the
    // page's selection, as a browser's paste: one change, which the page hears of as one input.
    void deleteForward() override;
    void moveCaret(CaretMovement movement, bool extendSelection) override;
    void selectAll() override;
    bool copy() override;
    bool cut() override;
    void paste(const std::string& text) override;
    void pasteFromPasteboard() override;

  protected:
    void boundsSizeDidChange(Size oldSize) override;
    // The page has the keyboard's focus while typing goes to it, as a desktop window the person
    // clicked into: only then does the engine draw its field's caret and selection.
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

  private:
    friend class WebEngine;
    struct Page;
    struct EnginePage;
    struct PendingScript;

    void createPage();
    // The engine this view waited for runs, or cannot run: the page is made (or the notice shown)
    // and what waited for it goes ahead.
    void engineStarted();
    // Keeps a call for when the engine runs, while the view waits for it; false otherwise.
    bool deferred(std::function<void()> call);
    // Has the engine thread run fn with the page, after what was asked before; the view counts as
    // busy until it has.
    void ask(std::function<void(EnginePage&)> fn);
    // A load was asked for: the delegate hears of it at once.
    void requestLoad();
    void showNoDisplayNotice();
    void failWithoutEngine(const std::string& url);
    // What the engine told of the page.
    bool decidePolicy(const URLRequest& asked, WebViewNavigationType type);
    void loadChanged(int event);
    void loadFailed(const WebError& error);
    void reportProgress(double progress);
    void pageEnded();
    // The page has acted on the user's input (the engine's probes have answered).
    void inputSettled();
    // Counts the view busy until the page has acted on the input events the engine is asked to send.
    void sendInput(std::function<int(EnginePage&)> send);
    // A finger's tap at a point of the view: a click there, and typing goes to the page.
    void tap(Point inView, int tapCount);
    // Runs a script in the page's main frame, in the page's own script world (nullptr) or one of
    // the view's.
    void evaluateScript(const std::string& script, const char* world, ScriptCompletion completion);
    // The edit menu: the long press's point (in the view) is tapped, then the page's focused field
    // is asked for its text and selection and the menu shows the commands for them.
    static void editMenuPressed(GestureRecognizer& press);
    void showEditMenu(const EditableText& field, Point inView);
    // Carries out a command on the page's focused field (none: only reads the field; not a paste),
    // then acts on the answer: the menu again at `inView` after selecting, the pasteboard after
    // copying or cutting.
    void editField(std::optional<EditCommand> command, Point inView = {});
    void finishScript(std::uint64_t id, const std::optional<std::string>& result, const std::string& error);
    // Once the page has taken a tap: the keyboard comes up when a text field has the focus, and
    // goes otherwise.
    void checkFocusedField();
    void hideKeyboard();
    void applyStyleSheet();
    std::string styleSheet() const;
    // Measures the page's width once it has loaded, and zooms it out when it is wider than the view.
    void fitPage();
    // Sizes the page's window: the view's size, or wider and taller alike for a page zoomed out.
    void layOutPage();
    // A point of the view on the page.
    Point toPage(Point inView) const;
    // Reads the page's lines of text anew.
    void readPageText();
    // A page's dialog the engine asked the view to show (WebViewDialogs.cpp); `kind` is a
    // webview::PageDialogKind.
    void showPageDialog(std::uint64_t id, int kind, const std::string& message,
                        const PastedText& defaultText);
    void chooseFiles(std::uint64_t id, bool multiple);
    // Answers the page's dialog (once: its alert is forgotten).
    void answerPageDialog(std::uint64_t id, bool confirmed, const std::optional<std::string>& text);
    // The engine has answered it itself: its alert goes.
    void pageDialogClosed(std::uint64_t id);
    // Takes down the alert or the file chooser shown for the page, unanswered.
    void dropPageDialog();

    std::weak_ptr<WebViewDelegate> m_delegate;
    // Made once the engine runs the view's page, and kept until the view goes: whatever the engine
    // tells the view finds it there. Null without an engine.
    std::unique_ptr<Page> m_page;
    bool m_waiting = false; // for the engine to start (the first page of a run)
    std::vector<std::function<void()>> m_deferred;
    std::shared_ptr<Label> m_notice;
    Duration m_scriptTimeLimit = kScriptTimeLimit;
    bool m_showsVerticalScrollIndicator = true;
    bool m_bounces = true;
    bool m_scalesPageToFit = false;
    KeyboardType m_keyboardType = KeyboardType::defaultType;
    std::optional<Rect> m_fieldRect; // in the view, while the keyboard types into the page
};

} // namespace platform
