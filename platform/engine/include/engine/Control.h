#pragma once

#include <functional>
#include <vector>

#include "engine/Layer.h"
#include "engine/Selectors.h"

namespace engine {

/// The control events, one bit each; handlers are registered for a mask of them.
namespace controlEvent {
enum type : unsigned {
    TouchDown = 1u << 0,
    TouchDragInside = 1u << 1,
    TouchDragOutside = 1u << 2,
    TouchDragEnter = 1u << 3,
    TouchDragExit = 1u << 4,
    TouchUpInside = 1u << 5,
    TouchUpOutside = 1u << 6,
    TouchCancel = 1u << 7,
    ValueChanged = 1u << 8,
};
inline constexpr unsigned kCount = 9;
}  // namespace controlEvent

/// The states a control shows, one bit each.
namespace controlState {
enum type : unsigned { Normal = 1u << 0, Highlighted = 1u << 1, Disabled = 1u << 2, Selected = 1u << 3 };
}  // namespace controlState

/// Base of buttons and other controls: enabled, selected and highlighted flags, and target-action
/// pairs per control event. A control takes touches one by one at kDefaultTouchPriority, after
/// the screens' and popups' own handlers, and swallows the touches it claims.
class Control : public Layer {
  public:
    static constexpr int kDefaultTouchPriority = 1;

    Control() = default;
    ENGINE_CREATE_FUNC(Control)
    [[nodiscard]] bool init() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    /// The state shown: Disabled, else Highlighted, else Selected, else Normal.
    controlState::type getState() const;

    /// Calls target's action with (this control, event) for every event in `events`. A pair
    /// registered again for the same event is kept once. The target is not retained.
    virtual void addTargetWithActionForControlEvents(Ref* target, SEL_CCControlHandler action,
                                                     unsigned events);
    /// A null action removes every action of the target; a null target every pair of those events.
    virtual void removeTargetWithActionForControlEvents(Ref* target, SEL_CCControlHandler action,
                                                        unsigned events);
    /// The same with a callable.
    void addHandlerForControlEvents(std::function<void(Control*, unsigned)> handler, unsigned events);
    /// Sends each event bit in `events`, lowest first, to its pairs in registration order.
    virtual void sendActionsForControlEvents(unsigned events);

    /// The touch's location in the control's parent space.
    Point getTouchLocation(Touch* touch) const;
    /// Whether the touch lies inside the control's bounding box.
    virtual bool isTouchInside(Touch* touch) const;
    /// Whether the control and all its ancestors are visible.
    bool hasVisibleParents() const;

    /// Lays the control out again after a state or size change.
    virtual void needsLayout() {}

    void setOpacity(std::uint8_t opacity) override;

  protected:
    ~Control() override = default;

  private:
    struct Action {
        Ref* target;
        SEL_CCControlHandler action;
        std::function<void(Control*, unsigned)> handler;
        unsigned event;
    };
    std::vector<Action> m_actions;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
};

}  // namespace engine
