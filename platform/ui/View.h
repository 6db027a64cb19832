#pragma once
// A rectangle on screen that draws itself and holds ordered subviews.
//
// Ownership: a view owns its subviews; its superview is a non-owning back pointer that is cleared
// when the view is removed or the superview goes away (superview() returns nullptr then). Views
// are shared_ptr-owned: make them with create() (a subclass's create() uses platform::make, and its
// constructors pass the CreateKey on to the base). Because the back pointer is not a weak_ptr, a
// constructor may already add subviews.
//
// Geometry: frame is in the superview's coordinates; bounds is the view's own coordinate space
// (its origin is the scroll offset of a scroll view); center and transform place the bounds in
// the superview: frame = center + translation -/+ bounds.size x scale / 2.
#include "platform/foundation/Clock.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GestureRecognizer;
class Window;
struct ViewAnimations;

// A scale and a translation (the only transforms screens use), applied around the centre.
struct AffineTransform {
    double sx = 1;
    double sy = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, sy, 0, 0}; }
    static AffineTransform translation(double tx, double ty) { return {1, 1, tx, ty}; }
    bool isIdentity() const { return *this == AffineTransform{}; }
    bool operator==(const AffineTransform&) const = default;
};

// How a view follows its superview's bounds when they change size. Combine with |.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1u << 0,
    AutoresizingFlexibleWidth = 1u << 1,
    AutoresizingFlexibleRightMargin = 1u << 2,
    AutoresizingFlexibleTopMargin = 1u << 3,
    AutoresizingFlexibleHeight = 1u << 4,
    AutoresizingFlexibleBottomMargin = 1u << 5,
};
constexpr unsigned AutoresizingFlexibleSize = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;

// Options of the block animations: the curve (ease in and out unless another is named); the
// others are accepted as the phone's are (an animation always starts from what is on screen).
enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1u << 1,
    AnimationOptionBeginFromCurrentState = 1u << 2,
    AnimationOptionCurveEaseInOut = 0,
    AnimationOptionCurveEaseIn = 1u << 16,
    AnimationOptionCurveEaseOut = 2u << 16,
    AnimationOptionCurveLinear = 3u << 16,
    AnimationOptionTransitionNone = 0,
    AnimationOptionTransitionFlipFromLeft = 1u << 20,
    AnimationOptionTransitionFlipFromRight = 2u << 20,
    AnimationOptionTransitionCrossDissolve = 5u << 20,
};

class View : public Responder, public std::enable_shared_from_this<View> {
  public:
    using DrawHook = std::function<void(View&, Canvas&, const Rect&)>;

    static std::shared_ptr<View> create(const Rect& frame = {});
    explicit View(CreateKey, const Rect& frame = {});
    ~View() override;

    // ---- geometry ----
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return m_bounds; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    AffineTransform transform() const { return m_transform; }
    void setTransform(const AffineTransform& t);

    // ---- look ----
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden);
    std::optional<Color> backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(std::optional<Color> color) { m_backgroundColor = color; }
    bool clipsToBounds() const { return m_layer.masksToBounds(); }
    void setClipsToBounds(bool clips) { m_layer.setMasksToBounds(clips); }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode) { m_contentMode = mode; }
    // Tint inherited from the superview unless set here.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color) { m_tintColor = color; }
    Layer& layer() { return m_layer; }
    const Layer& layer() const { return m_layer; }

    // ---- identity ----
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    const std::string& accessibilityIdentifier() const { return m_accessibilityIdentifier; }
    void setAccessibilityIdentifier(std::string id) { m_accessibilityIdentifier = std::move(id); }
    const std::string& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label) { m_accessibilityLabel = std::move(label); }

    // ---- hierarchy ----
    std::shared_ptr<View> superview() const;
    View* superviewPtr() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    // The window this view is in, if any.
    std::shared_ptr<Window> window() const;
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviewAtIndex(std::size_t a, std::size_t b);
    bool isDescendantOfView(const View* view) const;
    // Views on the same superview stack by level first (overlays of a window: alerts, HUDs),
    // then by order. Ordinary views are level 0.
    int stackingLevel() const { return m_stackingLevel; }
    void setStackingLevel(int level) { m_stackingLevel = level; }

    // Hooks run when the hierarchy changes.
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}

    // ---- layout ----
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool a) { m_autoresizesSubviews = a; }
    // Lays out the subviews; runs after the subviews' constraints were applied, so an override
    // need not call this one.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Lays out this view if it needs it, then every descendant that needs it.
    void layoutIfNeeded();
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    // The constraint builder for this view (created on first use).
    LayoutConstraints& constraints();
    bool hasConstraints() const;
    // What the view's controller hears around layoutSubviews (viewWillLayoutSubviews ...).
    void setWillLayoutSubviewsHook(std::function<void()> hook) { m_willLayoutHook = std::move(hook); }
    void setDidLayoutSubviewsHook(std::function<void()> hook) { m_didLayoutHook = std::move(hook); }

    // ---- drawing ----
    // Draws the view's own content (not the subviews) in its bounds coordinates; rect is the
    // bounds. The background colour is already filled.
    virtual void draw(Canvas& canvas, const Rect& rect);
    // Drawing over the subviews (separator lines and such), before the layer's border.
    virtual void drawOverSubviews(Canvas& /*canvas*/, const Rect& /*rect*/) {}
    // Extra drawing run after draw(), for screens that draw without subclassing.
    void setDrawHook(DrawHook hook) { m_drawHook = std::move(hook); }
    const DrawHook& drawHook() const { return m_drawHook; }
    void setNeedsDisplay();

    // ---- touches ----
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool e) { m_userInteractionEnabled = e; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool e) { m_multipleTouchEnabled = e; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool e) { m_exclusiveTouch = e; }
    // The deepest visible, interactive descendant (or this view) containing the point (in this
    // view's bounds coordinates). Hidden views, views with alpha < 0.01 and views with
    // interaction disabled are skipped with everything in them; a point outside a view's
    // bounds never hits it or its subviews.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return m_recognizers;
    }

    // ---- responder chain ----
    // The view's controller when one is set (it then comes next in the responder chain and
    // hears the layout hooks), else the superview.
    std::shared_ptr<Responder> nextResponder() const override;
    void setViewDelegate(std::weak_ptr<Responder> delegate) { m_viewDelegate = std::move(delegate); }
    std::shared_ptr<Responder> viewDelegate() const { return m_viewDelegate.lock(); }
    // Makes the first responder inside this view resign; returns whether it did.
    bool endEditing(bool force);

    // ---- coordinates ---- (nullptr stands for the window, i.e. the root of the tree)
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;
    Point convertPoint(Point point, const std::shared_ptr<View>& toView) const {
        return convertPointToView(point, toView.get());
    }

    // ---- animations ---- (Animation.cpp)
    // Inside an animations block the properties take their new values at once (frame(), alpha()
    // ... answer the end state, and touches go by it), while what is drawn moves there over the
    // duration on the main RunLoop's clock: the presentation values below. A property changed
    // again while it moves starts from where it stands; a change outside a block ends its
    // animation. The completion runs once, with finished = true, after delay + duration.
    static void animateWithDuration(Duration duration, std::function<void()> animations,
                                    std::function<void(bool)> completion = {});
    static void animateWithDuration(Duration duration, Duration delay, unsigned options,
                                    std::function<void()> animations,
                                    std::function<void(bool)> completion = {});
    // A spring: dampingRatio 1 comes to rest without overshooting, smaller values oscillate;
    // initialVelocity 1 covers the whole distance in one second.
    static void animateWithDuration(Duration duration, Duration delay, double dampingRatio,
                                    double initialVelocity, unsigned options,
                                    std::function<void()> animations,
                                    std::function<void(bool)> completion = {});
    static void transitionWithView(const std::shared_ptr<View>& view, Duration duration, unsigned options,
                                   std::function<void()> animations,
                                   std::function<void(bool)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // True while an animations block runs (views may record what moved).
    static bool isInAnimationBlock();
    // Hears every block animation just before its animations block runs (the start state is still
    // in place then), with its duration and delay; tests watch animations with it. One observer;
    // an empty function removes it.
    using AnimationObserver = std::function<void(Duration duration, Duration delay)>;
    static void setAnimationObserver(AnimationObserver observer);
    // Whether any view's presentation is still moving (the window host keeps drawing meanwhile).
    static bool animationsInFlight();

    // What is on screen now: the model values above, or where a running animation has them.
    Point presentationCenter() const;
    Rect presentationBounds() const;
    AffineTransform presentationTransform() const;
    double presentationAlpha() const;
    Rect presentationFrame() const;
    // Whether a property of this view is moving now.
    bool isAnimating() const;
    // Puts every moving property at its end state at once.
    void removeAllAnimations();

  protected:
    // Called when the bounds size changed (after the subviews were autoresized).
    virtual void boundsSizeDidChange(Size /*oldSize*/) {}

  private:
    friend class Window;
    friend struct ViewAnimations;
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index);
    void detachFromSuperview();
    void resizeSubviews(Size oldSize);
    void notifyMovedToWindow();
    void applySubviewConstraints();
    void layoutTree();
    enum AnimatedProperty : int {
        kAnimatesCenter,
        kAnimatesBoundsOrigin,
        kAnimatesBoundsSize,
        kAnimatesTransform,
        kAnimatesAlpha,
        kAnimatedPropertyCount
    };
    // Called by the setters before a property changes (Animation.cpp): inside an animations
    // block it records where the property stands; outside, it ends the property's animation.
    void willChangeAnimatable(int property);

    Point m_center;
    Rect m_bounds;
    AffineTransform m_transform;
    double m_alpha = 1;
    bool m_hidden = false;
    std::optional<Color> m_backgroundColor;
    bool m_opaque = true;
    ContentMode m_contentMode = ContentMode::scaleToFill;
    std::optional<Color> m_tintColor;
    Layer m_layer;
    int m_tag = 0;
    std::string m_accessibilityIdentifier;
    std::string m_accessibilityLabel;
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    int m_stackingLevel = 0;
    unsigned m_autoresizingMask = AutoresizingNone;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;
    std::unique_ptr<LayoutConstraints> m_constraints;
    std::function<void()> m_willLayoutHook;
    std::function<void()> m_didLayoutHook;
    DrawHook m_drawHook;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    std::weak_ptr<Responder> m_viewDelegate;
    std::shared_ptr<ViewAnimations> m_animations;
};

} // namespace platform
