#pragma once
// A stack of screens with a navigation bar: the top screen fills the area below the bar (all of
// the view when the bar is hidden). Pushing and popping run the appearance callbacks of the two
// screens involved; a popped screen is released once its transition finished. While an animated
// push or pop runs, another push, pop or replacement of the stack is ignored and logged.
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

class NavigationBar;
class NavigationController;
class PanGestureRecognizer;
class Toolbar;

class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationController_willShowViewController(NavigationController&, ViewController&,
                                                             bool /*animated*/) {}
    virtual void navigationController_didShowViewController(NavigationController&, ViewController&,
                                                            bool /*animated*/) {}
};

class NavigationController : public ViewController {
  public:
    using Stack = std::vector<std::shared_ptr<ViewController>>;

    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root = nullptr);
    NavigationController(CreateKey);
    ~NavigationController() override;
    // Puts the first screen on an empty stack (what create(root) does); subclasses made with
    // platform::make call it themselves.
    void initWithRootViewController(std::shared_ptr<ViewController> root);

    const Stack& viewControllers() const { return m_stack; }
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what it (or the stack) presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Returns the popped screen; nothing when only the root is left. Every pop of the top screen
    // (a back button, the bar's back, the edge swipe) goes through here, so a stack may change it.
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    Stack popToRootViewControllerAnimated(bool animated);
    Stack popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    void setViewControllers(Stack controllers, bool animated = false);
    // True while an animated push or pop has not finished.
    bool isTransitioning() const { return m_transitioning; }

    NavigationBar& navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The toolbar over the bottom of the stack's view, hidden until a screen shows it; it shows
    // the top screen's toolbar items. It starts 44 points high at the bottom; a screen may give it
    // another frame, which it keeps.
    Toolbar& toolbar();
    bool isToolbarHidden() const { return m_toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false);

    // The edge swipe that pops: a pan on the stack's view starting at its left edge. It begins only
    // while enabled, with more than one screen on the stack, no transition running, a top screen
    // that shows its back button, and when its delegate (GestureRecognizer::setDelegate) agrees.
    // The pop it starts follows the finger: the top screen moves with it over the screen below;
    // let go past half the width, or flicked to the right, the pop finishes, otherwise the top
    // screen returns and the stack is as it was. It goes before the recognisers inside the stack's
    // view: a drag from the edge to the right is the swipe's even over a paging or sideways
    // scrolling area or a row; any other drag goes on to them.
    PanGestureRecognizer& interactivePopGestureRecognizer();

    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return m_delegate.lock(); }

    // Until set, a stack shows its root screen's tab item.
    std::shared_ptr<TabBarItem> tabBarItem() override;

    // The area a screen of the stack gets, in the stack's view.
    Rect contentFrame();

    void loadView() override;
    void viewDidLoad() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
    void layoutChildViews() override;

  private:
    // What a transition has left to do once its screens are in place.
    struct Finish {
        std::shared_ptr<ViewController> from;
        std::shared_ptr<View> fromView;
        std::shared_ptr<ViewController> to;
        Stack removed;
        Stack added;
        bool animated = false;
    };
    // A pop that follows the finger: what finishes it, and the stack to go back to.
    struct Swipe {
        Finish finish;
        Stack before;
    };

    // Moves from the current top to `to` with the given stack, running the callbacks when the
    // stack is on screen; screens no longer on the stack are released when it finishes.
    void transition(Stack newStack, bool animated, bool popping);
    void finishTransition(const Finish& finish);
    void releaseControllers(const Stack& controllers);
    void slide(const std::shared_ptr<View>& toView, const std::shared_ptr<View>& fromView, bool popping);
    // The shade over the screen underneath while another covers it.
    void placeDim(const std::shared_ptr<View>& under);
    void handleBackSwipe(PanGestureRecognizer& pan);
    // Places the two screens of the swipe for the finger `distance` points to the right.
    void followFinger(double distance);
    // Lets the swiped screen go: it slides off and the pop finishes, or it returns.
    void releaseSwipe(bool complete);
    // How far the screen underneath moves while another slides over it, in screen widths.
    static constexpr double kParallax = 0.3;
    // How dark the shade over a fully covered screen is.
    static constexpr double kDimAlpha = 0.1;
    bool refuseWhileTransitioning(const char* operation);
    void updateBar();
    void updateBottomBar();
    void popFromBar();

    Stack m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    bool m_barHidden = false;
    std::shared_ptr<Toolbar> m_toolbar;
    bool m_toolbarHidden = true;
    bool m_transitioning = false;
    std::shared_ptr<PanGestureRecognizer> m_popGesture;
    bool m_swipeStarting = false; // the pop being asked for comes from the edge swipe
    std::unique_ptr<Swipe> m_swipe;
    std::shared_ptr<View> m_dim;
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
};

} // namespace platform
