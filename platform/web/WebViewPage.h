#pragma once
// The two sides of a WebView, shared by the view's own sources (WebView.cpp and the WebView*.cpp
// beside it):
//  - the Page, on the main thread: what the view knows of its page, as the engine last told it,
//    and what it keeps between the engine's events (loads under way, scripts awaited, the zoom);
//  - the EnginePage, on the engine thread: the offscreen window with the page in it, the count of
//    operations under way that holds the page up, and the probes that await the page's answer
//    to input.
// The view asks its EnginePage for work through ask(), and the EnginePage tells the view of the
// page's events through tell(): each side touches only its own.
//
// Include only in those sources (it pulls in the engine's headers).
#include "platform/foundation/Clock.h"
#include "platform/foundation/GObjectHandle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"

#include "platform/web/WebKitLibrary.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
constexpr double kStartPatience = WebEngine::kPageStartLimit.count();

// Real time an approved navigation counts as on its way (a frame's navigation never starts a load
// of the view's own).
constexpr double kNavigationPatience = 1;

// The script world of the view's own in every frame: the page's scripts cannot reach it, so they
// can neither see nor speak for what the view runs there.
constexpr const char* kInputWorld = "vuvar-input";

// The one judge of "a field that takes typing", for the scripts that ask the page about its focused
// field, each given it as its first argument: `typingField()` is the focused element, looking into the page's
// own frames, when it takes typing (a text area, an editable element, or an input of a text-like type,
// neither disabled nor read-only): {e, type, control, x, y}, where `type` is the input's type ("text" for a
// text area or an editable element), `control` says it keeps its text as a value (an input or a text area)
// and x, y are where its document stands in the page's pixels from the top left of what it shows. Null for
// anything else, or a frame of another site.
constexpr const char* kTypingField = R"JS(
(() => {
  let e = document.activeElement, x = 0, y = 0;
  try {
    while (e && e.contentDocument && e.contentDocument.activeElement) {
      const frame = e.getBoundingClientRect();
      x += frame.left + e.clientLeft;
      y += frame.top + e.clientTop;
      e = e.contentDocument.activeElement;
    }
  } catch (_) { return null; }
  if (!e || e.disabled || e.readOnly) return null;
  const control = e.tagName === "TEXTAREA" || e.tagName === "INPUT";
  let type = "";
  if (e.isContentEditable || e.tagName === "TEXTAREA") type = "text";
  else if (e.tagName === "INPUT" &&
           ["text", "search", "email", "url", "tel", "number", "password"].includes(e.type)) type = e.type;
  return type ? { e, type, control, x, y } : null;
})
)JS";

// Real time since the first page; the same clock on both threads. Never destroyed: the engine
// thread may still read it while the process's exit takes its statics down.
inline double realNow() {
    static const RealClock* clock = new RealClock();
    return clock->uptime();
}

// When a wait that starts now runs out. Whoever waits for the view to be idle looks again at least
// every few milliseconds, so nothing has to wake it then.
inline double deadlineIn(double seconds) {
    return realNow() + seconds;
}

// Debug builds: stops the program, naming `where`, unless called on the engine thread, where the
// engine's side of a page lives.
inline void assertEngineThread(const char* where) {
    WebEngine::shared().assertEngineThread(where);
}

// The engine's text, "" for none.
inline std::string text(const char* s) {
    return s ? s : "";
}

// One operation asked of the page (a script, a picture), counted while it is under way: the page
// is not taken down before its operations have ended (WebEngine::retire). Engine thread.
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

// What the engine says of the page's navigation with each of its events.
struct Navigation {
    std::string uri;
    std::string title;
    bool canGoBack = false;
    bool canGoForward = false;
    bool isLoading = false;
    double progress = 0;
};

// Refuses what a phone's web view never lets a page do: the page's print and every download of the
// engine's context (WebViewGuards.cpp). Engine thread, once the page's view is made.
void guardPage(WebKitWebView* web, WebKitWebContext* context);

// Answers a page's dialog at once, as a web view that shows none does: an alert is dismissed, a
// confirm answers false, a prompt null; the question a page asks before it is left lets it go.
// Engine thread.
void answerUnshown(WebKitScriptDialog* dialog);

// A page's dialogs (and file choosers) shown in the app, one after another: a page that asks for
// more than kInARow of them, each within kFollowUp of the end of the one before, has the rest
// answered at once (answerUnshown) until it has asked for none for that long, or the user has
// touched or typed into the page since, so that a page that asks in a loop cannot keep the app
// behind its dialogs. A dialog asked while another page's shows is answered at once too, and
// counts the same. Engine thread (WebViewDialogs.cpp).
class DialogGuard {
  public:
    static constexpr int kInARow = 3;
    static constexpr double kFollowUp = 2; // real time

    // Whether the dialog the page asks for `now` is shown; `anotherShown`: a dialog of some page is.
    bool admits(double now, bool anotherShown);
    // The page's dialog that was shown has been answered.
    void ended(double now) { m_lastEnd = now; }
    // The user's own input reached the page (the taps on a dialog's buttons are the app's).
    void userActed() { m_inARow = 0; }

  private:
    double m_lastEnd = -1e300; // real time the page's latest dialog ended
    int m_inARow = 0;
};

// The dialogs a page asks the app to show.
enum class PageDialogKind { alert, confirm, prompt };

// A page's moves within its documents, its frames' included: a move (to a new fragment: "#part")
// holds the script that made it until it is answered, and each is put to the view's delegate on
// the main thread, so a script that makes thousands of them would hold its page, the engine and
// the main loop for minutes, and the questions waiting would take gigabytes. The engine says
// neither which frame navigates nor whether a navigation stays within its document: every
// navigation to an address with a fragment counts (an ordinary page asks for a few, as the user
// taps its links). A page may make as many of them in a while as the engine lets a page add
// history entries by script; those beyond are refused at once, unasked. Refused, each still holds
// the engine a moment: a page that keeps on (a loop that never looks at what became of its moves)
// loses its process, as a runaway page does on a phone, and the next page starts afresh. The
// navigation the user's own input makes (a tapped link to a part of the page) is never refused.
// Engine thread (WebViewGuards.cpp).
class MoveGuard {
  public:
    static constexpr int kMoves = 100;
    static constexpr int kRefusedBeforeEnd = 1000;
    static constexpr double kWhile = 10; // real time

    // Whether the navigation to `to` that the page asks for is refused (the engine has been told
    // so, and the page's process is ended once it has refused too many); `usersOwn`: the user's
    // input made it.
    bool refuses(WebKitWebView* web, WebKitPolicyDecision* decision, const std::string& to, bool usersOwn);

  private:
    double m_since = -1e300; // real time the current while began
    int m_moves = 0;
};

} // namespace platform::webview

namespace platform {

struct WebView::PendingScript {
    ScriptCompletion completion;
    DelayedTask timeout;    // owned: dropping the script calls its time limit off
    double patienceEnd = 0; // real time
};

// The engine's side of one view. Made empty by the view on the main thread, which hands it to the
// engine thread at once: from then on it is filled (make), used and destroyed there only, and the
// view holds it only to hand it back there.
struct WebView::EnginePage : std::enable_shared_from_this<WebView::EnginePage> {
    std::weak_ptr<WebView> view;   // locked on the main thread only (tell)
    GtkWidget* window = nullptr;   // GtkOffscreenWindow; destroyed through WebEngine::retire
    GObjectRef<WebKitWebView> web; // handed to WebEngine::retire at the end
    GObjectRef<WebKitUserContentManager> content;
    bool picturing = false;    // a picture is on its way
    bool pictureAgain = false; // the page has changed since that picture was asked for
    double pictureEnd = 0;     // real time until which the picture is awaited
    // The engine's side holds the page's pixels as last drawn, at the window's size: a change of
    // the page is drawn from them (drawPicture). Not before a picture the page drew afresh at the
    // window's present size has come, asked after the latest resize or load (`shapes` counts them).
    bool drawable = false;
    std::uint64_t shapes = 0;
    int drawnWidth = 0; // the size of those pixels, in the window's pixels
    int drawnHeight = 0;
    // The pictures last handed to the view, newest last: one the view has let go of (only this
    // holds it) takes the next picture of its size, so that a page that draws again and again
    // reuses two pictures' memory rather than mapping and touching fresh memory for each.
    std::vector<std::shared_ptr<Image>> handed;
    bool probing = false;
    int probesLeft = 0;
    double probeEnd = 0;           // real time until which the page's answer to input is awaited
    std::uint64_t document = 0;    // counts the loads started: a probe of an earlier one is moot
    bool shown = false;            // a document has begun to show
    bool inputToMainFrame = false; // the user's latest input went to the page's own document
    std::string inputDocumentURL;  // that document's address
    double frameInputAt = -1e300;  // real time the latest input into a frame was reported
    // The user's latest input has not made a navigation yet: the next one that carries a gesture is
    // that input's own. The engine lends an input's gesture on to the timers its handlers start and
    // to the replies of their fetches, so a tap could otherwise make any number of them.
    bool inputUnspent = false;
    webview::MoveGuard moves;
    webview::DialogGuard dialogs;
    // The page's dialog or file chooser that the app shows, until it is answered (one at most: the
    // page's script waits for it). The dialog is referenced while it is open, the chooser held.
    std::uint64_t dialogId = 0;
    WebKitScriptDialog* dialog = nullptr;
    GObjectRef<WebKitFileChooserRequest> chooser;
    std::shared_ptr<int> operations = std::make_shared<int>(0); // under way (Operation)
    std::vector<std::function<void()>> held;                    // asked while screens slide (runAfterSlides)
    unsigned holdSource = 0;                                    // the engine's timer that ends the hold
    bool retired = false;                                       // taken down: nothing asked later runs

    GtkWidget* widget() const { return GTK_WIDGET(web.get()); }
    // Runs fn with the view on the main thread, after what was told before; nothing once the view
    // has gone.
    void tell(std::function<void(WebView&)> fn) const;
    // The page's navigation as the engine has it now.
    webview::Navigation navigation() const;
    // Tells the view what the page has under way (pictures, probes), for its isBusy().
    void tellBusy() const;

    // The engine's events and the view's requests (WebView*.cpp).
    void make(const std::string& styleSheet, std::optional<Color> background, int width, int height);
    void makeContent(const std::string& styleSheet);
    void makeWebView(std::optional<Color> background);
    void listenToLoads();
    void listenToNavigation();
    void listenToProcess();
    void listenToDamage();
    void listenToDialogs();
    void retire();
    // Runs what the view asked now, or once the slides of screens under way end.
    void runAfterSlides(std::function<void()> task);
    void holdUntilSlidesEnd();
    void applyStyleSheet(const std::string& css);
    void setBackground(Color color);
    int decidePolicy(WebKitPolicyDecision* decision, int type);
    void loadChanged(int event);
    void loadFailed(const std::string& url, const GError* error);
    // A page's dialog or file chooser asked for: shown by the view, or answered at once.
    gboolean scriptDialog(WebKitScriptDialog* asked);
    gboolean runFileChooser(WebKitFileChooserRequest* asked);
    // The view's answer to the dialog `id` (nothing once that one is no longer open): confirmed
    // (确定), and the text a prompt was given.
    void answerDialog(std::uint64_t id, bool confirmed, const std::optional<std::string>& text);
    // The files chosen for the file chooser `id`; none cancels it.
    void filesChosen(std::uint64_t id, const std::vector<std::string>& paths);
    // The page is left (the view loads another document, reloads or goes back or forward: a page
    // whose script waits on its dialog would hold that navigation until the dialog is answered),
    // ended or taken down: what is still open is answered as if unshown, and the view takes its
    // alert down.
    void closeDialog();
    void inputTaken(const std::string& report);
    void inputSent();
    // The page drew something new.
    void pageChanged();
    void takePicture();
    void pictureTaken(cairo_surface_t* surface, int scale, std::uint64_t shape);
    // Whether pixels of that size are the page's window at its present size, at that scale.
    bool fillsWindow(int width, int height, int scale) const;
    // Draws the page from the engine's side into the next picture, at once.
    void drawPicture();
    // Hands a picture to the view.
    void hand(std::shared_ptr<Image> picture);
    // The page's size or document changes: its next change is asked of the page afresh.
    void reshaped();
    // A picture handed earlier that the view has let go of, of that size, to be drawn again.
    std::shared_ptr<Image> reusablePicture(int width, int height, int scale);
    void awaitPage(int events);
    void sendProbe();
    using ScriptAnswer =
        std::function<void(const std::optional<std::string>& result, const std::string& error)>;
    // Runs a script in the page's main frame, in the page's own world (nullptr) or the named one;
    // the answer comes on the engine thread.
    void evaluate(const std::string& script, const char* world, ScriptAnswer answer);
};

// The view's side of its page: what the engine last told of it, and what the view keeps track of
// between the engine's events. Main thread only.
struct WebView::Page {
    std::shared_ptr<EnginePage> engine; // handed to the engine thread only
    int asked = 0;                      // requests to the engine it has not done yet
    webview::Navigation navigation;
    std::shared_ptr<Image> picture;
    bool picturing = false;   // the engine awaits a picture
    double pictureEnd = 0;    // real time
    bool probing = false;     // the engine awaits the page's answer to input
    double probeEnd = 0;      // real time
    bool loading = false;     // between the engine's start and end of a load
    bool failed = false;      // the current load has failed
    double startExpected = 0; // real time until which a load is expected to start
    double lastProgress = 0;
    std::map<std::uint64_t, PendingScript> scripts;
    std::uint64_t nextScript = 1;
    std::uint64_t document = 0; // counts the loads started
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
    std::optional<Point> menuAt;    // once the page has taken a long press, where (in the view)
    std::string documentURL;        // the last document that began to show
    bool javaScriptEnabled = true;
    std::uint64_t dialogId = 0;                            // the page's dialog the view shows (0: none)
    std::shared_ptr<AlertView> dialog;                     // its alert (none for a file chooser)
    std::shared_ptr<std::function<void()>> withdrawChoice; // a file chooser's (FileChoice::withdraw)

    void expectStart(double patience) {
        if (webview::realNow() + patience > startExpected) startExpected = webview::deadlineIn(patience);
    }
};

} // namespace platform
