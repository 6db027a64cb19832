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
    // while enabled, with more than one screen on the stack, no transition running, and when its
    // delegate (GestureRecognizer::setDelegate) agrees.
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
    // Moves from the current top to `to` with the given stack, running the callbacks when the
    // stack is on screen; screens no longer on the stack are released when it finishes.
    void transition(Stack newStack, bool animated, bool popping);
    void slide(const std::shared_ptr<View>& toView, const std::shared_ptr<View>& fromView, bool popping);
    // How far the screen underneath moves while another slides over it, in screen widths.
    static constexpr double kParallax = 0.3;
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
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
};

} // namespace platform
