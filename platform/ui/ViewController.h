#pragma once
// A screen: it owns a view (made on first use), hears when that view appears and disappears, and
// takes part in the containment tree (navigation stacks, tab bars, child screens) and in modal
// presentation.
//
// Lifetime: controllers are shared_ptr-owned. A parent holds its children strongly and a child
// its parent weakly; a presenting screen holds what it presents strongly and the presented one
// holds its presenter weakly. So a screen goes away as soon as nothing shows or keeps it. Its
// view's layout hooks and next responder refer back to it weakly. Do not call view() from a
// constructor: the hooks need weak_from_this().
//
// Transitions: an animated push, pop, presentation or dismissal finishes after
// transitionDuration on the main RunLoop (the manual clock in tests); an unanimated one finishes
// at once, all callbacks synchronous. The appearance callbacks come in the platform's order: the
// screen leaving hears viewWillDisappear, the screen coming hears viewDidLoad (first time) and
// viewWillAppear; when the transition finishes the leaving one hears viewDidDisappear and the
// coming one viewDidAppear.
#include "platform/foundation/Clock.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Application.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
  public:
    using Completion = std::function<void()>;
    enum class Appearance { disappeared, appearing, appeared, disappearing };
    static constexpr Duration transitionDuration{0.35};
    // The slides of screens (a push or pop, a presentation or dismissal) are drawn by the main
    // thread at the display's cadence; work that would compete with them for the processor and the
    // display, and can wait a moment (the web engine making and loading a page), waits until they
    // end. The real time, in seconds, until the slides begun so far end; 0 once they have. Any
    // thread.
    static double slidesLeft();

    static std::shared_ptr<ViewController> create();
    ViewController(CreateKey);
    ~ViewController() override;

    // The screen's class name without its namespace ("LoginViewController"), as the platform
    // names classes in its log.
    virtual std::string className() const;

    // ---- the view ----
    // Loads the view on first use: loadView(), then viewDidLoad() once.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    // Installs a view (from loadView or from outside); the controller becomes its next responder.
    void setView(std::shared_ptr<View> view);
    // Makes a plain view as large as the screen's application frame.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // Around the layout of the view.
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // ---- what bars show ----
    const std::string& title() const { return m_title; }
    // Also the title of the navigation item and of the tab item.
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem();
    // The same item as shared_ptr, for the bar that shows it.
    std::shared_ptr<NavigationItem> sharedNavigationItem();
    // Made on first use, titled like the screen. A navigation stack shows its root's item.
    virtual std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    // Whether the tab bar hides while this screen is on a navigation stack.
    // How a presentation of this screen would move in; root replacements and unanimated
    // presentations show it at once whatever the style.
    enum class ModalTransitionStyle { coverVertical, flipHorizontal, crossDissolve, partialCurl };
    ModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_modalTransitionStyle = style; }
    // Which edges the content may extend under bars (RectEdge bits), and whether under opaque
    // bars too.
    enum RectEdge : unsigned {
        RectEdgeNone = 0,
        RectEdgeTop = 1,
        RectEdgeLeft = 2,
        RectEdgeBottom = 4,
        RectEdgeRight = 8,
        RectEdgeAll = 15
    };
    unsigned edgesForExtendedLayout() const { return m_edgesForExtendedLayout; }
    void setEdgesForExtendedLayout(unsigned edges) { m_edgesForExtendedLayout = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return m_extendedLayoutIncludesOpaqueBars; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes) { m_extendedLayoutIncludesOpaqueBars = includes; }

    // What the navigation stack's toolbar shows while this screen is on top.
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return m_toolbarItems; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    // ---- family ----
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    // The nearest navigation stack or tab bar above this screen.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>& /*parent*/) {}
    virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>& /*parent*/) {}

    // ---- modal presentation ----
    // The screen that presented this one (or one of its ancestors), and the one it presents.
    std::shared_ptr<ViewController> presentingViewController() const;
    std::shared_ptr<ViewController> presentedViewController() const;
    // Full screen, above everything in the window. The top-most ancestor presents. Refused (and
    // logged, and counted) when it already presents one or is not in a window; the completion of
    // a refused presentation never runs.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               Completion completion = {});
    // Dismisses what this screen presents (its whole chain), or, when it presents nothing, the
    // chain it belongs to.
    void dismissViewControllerAnimated(bool animated, Completion completion = {});
    static int refusedPresentations();
    static void resetRefusedPresentations();

    // ---- status bar ----
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::defaultStyle; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // Recorded; the host may ask the top screen for its preferences afterwards.
    void setNeedsStatusBarAppearanceUpdate() { ++m_statusBarUpdates; }
    int statusBarAppearanceUpdates() const { return m_statusBarUpdates; }

    // ---- appearance bookkeeping (containers and the window drive this) ----
    // Starts or ends an appearance change: calls the callback when the state really changes
    // and forwards to the children that show (a stack's top, a tab bar's selected tab).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    Appearance appearance() const { return m_appearance; }
    bool isOnScreen() const {
        return m_appearance == Appearance::appearing || m_appearance == Appearance::appeared;
    }

    // The view's superview (a controller comes after its view in the responder chain).
    std::shared_ptr<Responder> nextResponder() const override;

  protected:
    // The children that hear this screen's appearance callbacks; by default every child whose
    // view is inside this screen's view.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;
    // Containers place their children's views here; runs after the view laid out its subviews and
    // before viewDidLayoutSubviews.
    virtual void layoutChildViews() {}
    // A presented screen that moves itself in and out (from viewWillAppear and viewWillDisappear,
    // within transitionDuration) instead of sliding up from and down to the bottom edge.
    virtual bool presentsItself() const { return false; }
    // Runs finish now, or after transitionDuration on the main RunLoop when animated.
    static void afterTransition(bool animated, std::function<void()> finish);
    // A slide of transitionDuration starts now (or is about to, once the incoming screen is made
    // and laid out): slidesLeft() counts it from now.
    static void slideBegins();
    // The top of this screen's chain of parents (itself when it has none).
    std::shared_ptr<ViewController> rootAncestor();
    bool hasOwnTabBarItem() const { return m_tabBarItem != nullptr; }

  private:
    void finishPresentation(const std::shared_ptr<ViewController>& presented, bool animated,
                            Completion completion);

    std::shared_ptr<View> m_view;
    bool m_loadingView = false;
    std::string m_title;
    std::shared_ptr<NavigationItem> m_navigationItem;
    std::shared_ptr<TabBarItem> m_tabBarItem;
    std::vector<std::shared_ptr<BarButtonItem>> m_toolbarItems;
    bool m_hidesBottomBarWhenPushed = false;
    ModalTransitionStyle m_modalTransitionStyle = ModalTransitionStyle::coverVertical;
    unsigned m_edgesForExtendedLayout = RectEdgeAll;
    bool m_extendedLayoutIncludesOpaqueBars = false;
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    bool m_presentationBusy = false;
    Appearance m_appearance = Appearance::disappeared;
    bool m_transitionAnimated = false;
    int m_statusBarUpdates = 0;
};

} // namespace platform
