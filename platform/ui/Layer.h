#pragma once
// The drawing properties of a view that the phone keeps on its layer: rounded corners, a border,
// clipping, a shadow, and the running layer animations recorded by key.
#include "platform/foundation/Clock.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class View;

// A spring as an animation engine names it: how much it bounces and how fast it is, each from 0
// to 20.
struct LayerSpring {
    double bounciness = 4; // 0 comes to rest without passing its end; 20 swings the most
    double speed = 12;     // 0 is the slowest; 20 the fastest
    // The damping ratio of that spring (1 without overshoot, smaller values oscillate).
    double dampingRatio() const;
    // How long it takes to come to rest.
    Duration settlingDuration() const;
};

// A layer animation as the app describes it: which property moves ("transform.rotation.z",
// "opacity", "position" ...), for how long, how often, and free text for whatever else (the
// values). It is recorded so the app can ask and remove it; only a size animation with its end
// size ("bounds.size" with toSize) is also played: the layer's view goes to that size, drawn on
// its way on the main RunLoop's clock, as a spring when one is given (its duration is then the
// spring's own).
struct LayerAnimation {
    std::string keyPath;
    Duration duration{0};
    double repeatCount = 0;          // HUGE_VAL: forever
    bool removedOnCompletion = true; // a finite animation leaves its key once it is over
    std::string description;
    std::optional<Size> toSize;
    std::optional<LayerSpring> spring;
};

class Layer {
  public:
    Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double r) { m_cornerRadius = r; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double w) { m_borderWidth = w; }
    Color borderColor() const { return m_borderColor; }
    void setBorderColor(Color c) { m_borderColor = c; }
    // Clips the view's content and subviews to its (rounded) bounds; the same flag as
    // View::clipsToBounds.
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool m) { m_masksToBounds = m; }

    // Shadows are kept for the app to read back; the Renderer does not draw them.
    Color shadowColor() const { return m_shadowColor; }
    void setShadowColor(Color c) { m_shadowColor = c; }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double o) { m_shadowOpacity = o; }
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size s) { m_shadowOffset = s; }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double r) { m_shadowRadius = r; }

    // Adding under a key that is in use replaces that animation. A finite animation with
    // removedOnCompletion leaves after duration x max(1, repeatCount) on the main RunLoop.
    void addAnimation(const std::string& key, LayerAnimation animation);
    void addAnimation(const std::string& key, const std::string& description);
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    const LayerAnimation* animationForKey(const std::string& key) const;

  private:
    friend class View;
    // Moves the view to the animation's end size (see LayerAnimation).
    void play(LayerAnimation& animation);

    struct Entry {
        LayerAnimation animation;
        std::uint64_t serial = 0;
    };
    using Animations = std::map<std::string, Entry>;

    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    Color m_borderColor = Color::black();
    bool m_masksToBounds = false;
    Color m_shadowColor = Color::black();
    double m_shadowOpacity = 0;
    Size m_shadowOffset{0, -3};
    double m_shadowRadius = 3;
    // Shared so a removal scheduled on the RunLoop can tell whether the layer still exists.
    std::shared_ptr<Animations> m_animations;
    std::uint64_t m_nextSerial = 1;
    View* m_view = nullptr; // the view whose layer this is (set by the view)
};

} // namespace platform
