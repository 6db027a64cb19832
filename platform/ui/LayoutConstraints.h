#pragma once
// A small constraint builder for the forms screens use, solved in the superview's layout pass:
//
//     view->constraints().leftTo(nullptr, 10).rightTo(nullptr, -10).topTo(title, Edge::bottom, 8).height(44);
//
// A target of nullptr is the superview. Constants are offsets in points added to the target's
// edge, right and down being positive: an inset from the superview's right edge is negative.
// Edges of the superview are taken in its own coordinates (0...width, 0...height); edges of a
// sibling are its frame. Each axis is solved from what it has, in this order: two edges give
// position and size; one edge, or the centre, with a size places the view; a lone edge or
// centre keeps the current size. Later constraints on the same attribute replace earlier ones.
#include "platform/gfx/Geometry.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class View;

enum class Edge { left, right, top, bottom, centerX, centerY };

class LayoutConstraints {
  public:
    explicit LayoutConstraints(View& owner) : m_owner(owner) {}

    // Pins one edge of the view to the same edge of target, or to another edge of it.
    LayoutConstraints& leftTo(const std::shared_ptr<View>& target, double constant = 0);
    LayoutConstraints& leftTo(const std::shared_ptr<View>& target, Edge targetEdge, double constant = 0);
    LayoutConstraints& rightTo(const std::shared_ptr<View>& target, double constant = 0);
    LayoutConstraints& rightTo(const std::shared_ptr<View>& target, Edge targetEdge, double constant = 0);
    LayoutConstraints& topTo(const std::shared_ptr<View>& target, double constant = 0);
    LayoutConstraints& topTo(const std::shared_ptr<View>& target, Edge targetEdge, double constant = 0);
    LayoutConstraints& bottomTo(const std::shared_ptr<View>& target, double constant = 0);
    LayoutConstraints& bottomTo(const std::shared_ptr<View>& target, Edge targetEdge, double constant = 0);
    LayoutConstraints& centerXTo(const std::shared_ptr<View>& target, double offset = 0);
    LayoutConstraints& centerYTo(const std::shared_ptr<View>& target, double offset = 0);
    // All four edges inside target, inset by insets.
    LayoutConstraints& edgesTo(const std::shared_ptr<View>& target, EdgeInsets insets = {});

    LayoutConstraints& width(double w);
    LayoutConstraints& height(double h);
    LayoutConstraints& size(Size s) { return width(s.width).height(s.height); }
    // target's width (height) x multiplier + constant.
    LayoutConstraints& widthEqualTo(const std::shared_ptr<View>& target, double multiplier = 1,
                                    double constant = 0);
    LayoutConstraints& heightEqualTo(const std::shared_ptr<View>& target, double multiplier = 1,
                                     double constant = 0);

    void removeAll();
    bool isEmpty() const;
    // True when some constraint refers to a sibling (their order in the superview matters).
    bool refersToSiblings() const;

    // Moves the owner to where its constraints put it, in its superview's coordinates. Called by
    // the superview's layout pass.
    void apply();

  private:
    struct Anchor {
        std::weak_ptr<View> target; // expired and isSuperview false: the constraint is dropped
        bool isSuperview = false;
        Edge targetEdge = Edge::left;
        double constant = 0;
    };
    struct Dimension {
        std::optional<double> fixed;
        std::weak_ptr<View> target;
        bool isSuperview = false;
        double multiplier = 1;
        double constant = 0;
    };
    LayoutConstraints& pin(std::optional<Anchor>& slot, const std::shared_ptr<View>& target, Edge edge,
                           double constant);
    LayoutConstraints& relate(std::optional<Dimension>& slot, const std::shared_ptr<View>& target,
                              double multiplier, double constant);
    std::optional<double> position(const Anchor& a) const;
    std::optional<double> length(const Dimension& d, bool horizontal) const;
    void changed();

    View& m_owner;
    std::optional<Anchor> m_left, m_right, m_top, m_bottom, m_centerX, m_centerY;
    std::optional<Dimension> m_width, m_height;
};

} // namespace platform
