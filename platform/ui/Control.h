#pragma once
// A view that turns touches into actions: target-action per event, and the enabled / selected /
// highlighted states. A disabled control ignores touches (they go on to the next responder).
#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace platform {

// Combine with |.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllTouchEvents = 0x0FFFu,
    ControlEventAllEditingEvents = 0x000F0000u,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

// Combine with |; a state with several flags falls back to simpler ones.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

enum class ControlContentHorizontalAlignment { center, left, right, fill };
enum class ControlContentVerticalAlignment { center, top, bottom, fill };

class Control : public View {
  public:
    using Action = std::function<void(Control& sender)>;

    static std::shared_ptr<Control> create(const Rect& frame = {});
    explicit Control(CreateKey, const Rect& frame = {});

    // Returns an id for removeTarget.
    int addTarget(Action action, unsigned events);
    int addTarget(std::function<void()> action, unsigned events);
    void removeTarget(int id);
    // Drops every action for those events.
    void removeTargetsForEvents(unsigned events);
    bool hasActionsForEvents(unsigned events) const;
    // Runs the actions registered for any of the events, in the order they were added.
    virtual void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isTracking() const { return m_tracking; }
    unsigned state() const;

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment a);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment a);

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

  protected:
    // Called whenever enabled/selected/highlighted changes.
    virtual void stateDidChange() {}
    // How far outside its bounds a finger may go and still count as inside (the phone is lenient).
    static constexpr double kTouchSlop = 70;

  private:
    struct Target {
        int id;
        unsigned events;
        Action action;
    };
    std::vector<Target> m_targets;
    int m_nextId = 1;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    ControlContentHorizontalAlignment m_hAlign = ControlContentHorizontalAlignment::center;
    ControlContentVerticalAlignment m_vAlign = ControlContentVerticalAlignment::center;
};

} // namespace platform
