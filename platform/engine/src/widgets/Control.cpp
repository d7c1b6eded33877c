/*
 * Base for touch widgets that holds the enabled, selected and highlighted flags and passes control
 * events to registered targets and handlers. The flag setters call needsLayout so that the look
 * can follow the state. Registration splits an event mask into single bits, so a stored action
 * answers to exactly one event, and sending walks the bits from the lowest up.
 */
#include "engine/Control.h"

#include <algorithm>

namespace engine {

bool Control::init() {
    if (!Layer::init()) return false;
    setTouchPriority(kDefaultTouchPriority);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Control::setEnabled(bool enabled) {
    m_enabled = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    m_selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    needsLayout();
}

// The order of the tests sets the precedence: a selected control that is being pressed reports
// Highlighted, and a disabled one reports Disabled whatever else is set.
controlState::type Control::getState() const {
    if (!m_enabled) return controlState::Disabled;
    if (m_highlighted) return controlState::Highlighted;
    if (m_selected) return controlState::Selected;
    return controlState::Normal;
}

void Control::addTargetWithActionForControlEvents(Ref* target, SEL_CCControlHandler action, unsigned events) {
    for (unsigned bit = 0; bit < controlEvent::kCount; ++bit) {
        const unsigned event = 1u << bit;
        if (!(events & event)) continue;
        // A target and action pair is stored once per event, so registering it twice does not call
        // it twice. Handlers are not compared, and adding one again makes it run again.
        bool known = std::any_of(m_actions.begin(), m_actions.end(), [&](const Action& a) {
            return !a.handler && a.target == target && a.action == action && a.event == event;
        });
        if (!known) m_actions.push_back({target, action, {}, event});
    }
}

void Control::removeTargetWithActionForControlEvents(Ref* target, SEL_CCControlHandler action,
                                                     unsigned events) {
    // A null target or action matches any. Handlers have no target to match, so they are removed
    // only when target is null.
    std::erase_if(m_actions, [&](const Action& a) {
        if (!(a.event & events)) return false;
        if (a.handler) return target == nullptr;
        return (!target || a.target == target) && (!action || a.action == action);
    });
}

void Control::addHandlerForControlEvents(std::function<void(Control*, unsigned)> handler, unsigned events) {
    for (unsigned bit = 0; bit < controlEvent::kCount; ++bit)
        if (events & (1u << bit)) m_actions.push_back({nullptr, nullptr, handler, 1u << bit});
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may remove pairs, the control or its target: keep the control alive and walk a copy.
    RefPtr<Control> self(this);
    for (unsigned bit = 0; bit < controlEvent::kCount; ++bit) {
        const unsigned event = 1u << bit;
        if (!(events & event)) continue;
        // Copied anew for each bit: what an action adds or removes counts for later events of the
        // same call, not for the one being sent.
        std::vector<Action> actions;
        for (const Action& a : m_actions)
            if (a.event == event) actions.push_back(a);
        for (const Action& a : actions) {
            if (a.handler)
                a.handler(this, event);
            else if (a.target && a.action)
                (a.target->*a.action)(this, event);
        }
    }
}

Point Control::getTouchLocation(Touch* touch) const {
    // isTouchInside compares the result with boundingBox, so the point has to be in the parent's
    // space.
    Node* parent = getParent();
    return parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

bool Control::isTouchInside(Touch* touch) const {
    return boundingBox().containsPoint(getTouchLocation(touch));
}

bool Control::hasVisibleParents() const {
    // The walk starts at the control itself, so hiding it or an ancestor gives false.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void Control::setOpacity(std::uint8_t opacity) {
    Layer::setOpacity(opacity);
    for (Node* child : getChildren()) child->setOpacity(opacity);
}

}  // namespace engine
