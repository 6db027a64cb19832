#pragma once
// The root of a view tree on the screen. Window coordinates are the window's own bounds.
//
// Besides the ordinary subviews (the root controller's view, presented screens) a window holds
// overlays (alerts, HUDs over everything, the keyboard over those): subviews with a higher
// stacking level, so they stay on top, are drawn last and hit first.
//
// The window is also where input arrives: tap, drag, typing and return, for tests, tours and the
// window host alike. Each input event first lays out whatever needs it, then hit-tests, feeds the
// gesture recognisers, then the views; afterwards the tree is laid out again.
#include "platform/ui/Device.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ViewController;
class GestureRecognizer;
class KeyInput;

class Window : public View {
  public:
    static constexpr int kNormalLevel = 0;
    static constexpr int kStatusBarLevel = 1000;
    static constexpr int kAlertLevel = 2000;
    // The on-screen keyboard, above everything (see Keyboard).
    static constexpr int kKeyboardLevel = 3000;

    static std::shared_ptr<Window> create(const Rect& frame = Screen::main().bounds());
    explicit Window(CreateKey, const Rect& frame = Screen::main().bounds());
    ~Window() override;

    // Makes this the key window (the one keyWindow() returns, where alerts go) and shows it.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // The key window, if it still exists.
    static std::shared_ptr<Window> keyWindow();

    // The root screen. Implemented with the view controllers (WindowRoot.cpp), which keep it in
    // m_rootViewController.
    std::shared_ptr<ViewController> rootViewController() const;
    void setRootViewController(std::shared_ptr<ViewController> vc);

    // Adds a view above every ordinary subview (alerts, HUDs); removeFromSuperview takes it away.
    void addOverlay(const std::shared_ptr<View>& view, int level = kAlertLevel);
    std::vector<std::shared_ptr<View>> overlays() const;
    // A popup that goes away when a finger comes down anywhere outside it (the edit menu): the
    // dismiss runs once, before the touch goes on to what it touches. Forgotten once the popup
    // has left the window.
    void dismissOnTouchOutside(const std::shared_ptr<View>& popup, std::function<void()> dismiss);

    // The first responder if it is in this window.
    std::shared_ptr<View> firstResponder() const;
    // The text input being edited in this window, if any.
    KeyInput* keyInput() const;

    // ---- input (window coordinates) ----
    // A finger down and up at the point. Returns false when nothing there takes touches.
    bool tap(Point point);
    // A finger down at `from`, moved in `steps` equal moves to `to`, lifted.
    void drag(Point from, Point to, int steps = 10);
    // A finger held at the point for `duration`, moving the RunLoop's (manual) clock meanwhile.
    void longPress(Point point, Duration duration = Duration(1));
    // The parts of a touch, for drivers that move the finger themselves.
    bool touchDown(Point point);
    void touchMove(Point point);
    void touchUp(Point point);
    void touchCancel();
    bool isTouchDown() const { return m_active != nullptr; }

    // Types into the first responder, one character at a time as a person would (each through
    // the input's delegate and notifications); "\n" presses return. False when no text input is
    // first responder.
    bool typeText(const std::string& text);
    // The return key of the keyboard.
    bool pressReturn();
    // The delete key.
    bool deleteBackward();
    // Composing with an input method: provisional text, then the commit.
    bool setMarkedText(const std::string& text);
    bool unmarkText();

    // ---- finding what is shown ----
    // A visible view showing exactly that text: a label, a button's title, a text field's text or
    // placeholder, a text view's text. Visible: not hidden (nor any ancestor), alpha >= 0.01,
    // at least partly inside the window and inside every clipping ancestor. Overlays first, then
    // front to back.
    std::shared_ptr<View> findViewWithText(const std::string& text);
    std::shared_ptr<View> findViewWithAccessibilityIdentifier(const std::string& id);
    // Taps the centre of the visible part of that view. False when there is none.
    bool tapViewWithText(const std::string& text);
    bool tapViewWithAccessibilityIdentifier(const std::string& id);
    bool tapView(const std::shared_ptr<View>& view);
    // Every visible text, in drawing order (back to front).
    std::vector<std::string> visibleTexts();

    // One visible text or control, for dumps.
    struct Element {
        std::string kind; // "label", "button", "textField", "textView", "control"
        std::string text;
        std::string accessibilityIdentifier;
        Rect frame; // window coordinates
        bool enabled = true;
        bool selected = false;
    };
    std::vector<Element> visibleElements();
    // The part of a view that is visible on screen, in window coordinates (empty when none).
    Rect visibleRect(const View& view) const;

  private:
    struct ActiveTouch;
    struct OutsideTouchWatch {
        std::weak_ptr<View> popup;
        std::function<void()> dismiss;
    };
    void dismissPopupsOutside(Point point);
    void recognizerStateChanged(GestureRecognizer& recognizer);
    void deliverToView(Touch::Phase phase);
    void finishTouch();
    Touch makeTouch(Touch::Phase phase, Point location);

    // Set and read by setRootViewController / rootViewController (WindowRoot.cpp).
    std::shared_ptr<ViewController> m_rootViewController;
    std::unique_ptr<ActiveTouch> m_active;
    std::vector<OutsideTouchWatch> m_outsideTouchWatches;
    Point m_lastTapPoint;
    double m_lastTapTime = -1;
    int m_lastTapCount = 0;
};

} // namespace platform
