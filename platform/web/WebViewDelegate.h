#pragma once
// What a web view asks and tells about its page. Held weakly by the web view; every call comes on
// the main thread, from the engine's events or, without an engine, from posted tasks.
//
// For one load the order is: didRequestLoad (only for the loads the view is asked for: loadRequest,
// loadHTMLString, reload), shouldStartLoadWithRequest (the first address, then once more for
// every redirect hop), didStartLoad, progress reports up to 1, then didFinishLoad or
// didFailLoadWithError (exactly one of the two). Frames, links and script navigations are asked
// about too; a refused navigation does not load (and fails the load it interrupts, if any).
#include <string>

namespace platform {

class WebView;

enum class WebViewNavigationType { linkClicked, formSubmitted, backForward, reload, formResubmitted, other };

// What the page is about to load, as the engine describes the navigation. The engine does not say
// whether it is the page's own navigation or a frame's (both are asked about, the same way). The
// scheme is written in lower case, however the page wrote it ("APP://x" comes as "app://x").
//
// What the engine does not say, the view finds out from the user's input: a navigation that a
// tap or a key started carries that input's gesture, and the view knows which document took the
// input, the page's own (its main frame) or a frame inside it. A small script in every frame, in
// a script world of the view's own that the page's scripts can neither see nor imitate, tells it,
// in the order the page took the input (the same order in which its navigations are asked about).
struct URLRequest {
    std::string URL;         // absolute text
    std::string HTTPMethod;  // "GET", "POST"
    bool isRedirect = false; // a hop of a server redirect (each hop is asked about on its own)
    bool isUserGesture = false;
    // The navigation is the user's latest input's own, and that input went to the page's own
    // document: not into a frame, and no input went into a frame shortly before
    // (WebView::kGestureLifetime), whose scripts could still be using that gesture. An input's own
    // navigation is the first that carries its gesture: the engine lends the gesture on to the
    // timers the input's handlers start, but one tap makes one navigation its own.
    bool isMainFrameGesture = false;
    // The address of the document that took that input (empty unless isMainFrameGesture).
    std::string gestureDocumentURL;
};

struct WebError {
    enum class Kind {
        network,     // the address could not be loaded (refused, unknown host, unknown scheme ...)
        cancelled,   // a newer load or stopLoading ended it
        interrupted, // a navigation the delegate refused (a redirect hop) ended it
        engine,      // the page's engine process ended
        noDisplay,   // there is no display to run the engine on
    };
    Kind kind = Kind::network;
    std::string message; // clear, for people and the log
    std::string failingURL;
};

class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    // True lets the navigation go ahead (the default).
    virtual bool webView_shouldStartLoadWithRequest_navigationType(WebView&, const URLRequest&,
                                                                   WebViewNavigationType) {
        return true;
    }
    // The view was asked to load: the load is under way from now on, though the engine may take a
    // moment to start it (it may still be refused, or fail).
    virtual void webViewDidRequestLoad(WebView&) {}
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webView_didFailLoadWithError(WebView&, const WebError&) {}
    // The engine's estimate of the current load, 0 to 1; 1 once it has ended.
    virtual void webView_didUpdateProgress(WebView&, double /*progress*/) {}
};

} // namespace platform
