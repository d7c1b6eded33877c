#pragma once

#include <functional>

#include "engine/Node.h"
#include "engine/Selectors.h"

namespace engine {

/// An entry of a Menu: enabled and selected flags and a callback (a target and menu selector, or
/// a callable) run when the item is activated. The target is not retained.
class MenuItem : public Node {
  public:
    MenuItem() = default;
    [[nodiscard]] static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    [[nodiscard]] bool initWithTarget(Ref* target, SEL_MenuHandler selector);

    /// Runs the callback (only while enabled).
    virtual void activate();
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void setTarget(Ref* target, SEL_MenuHandler selector);
    void setCallback(std::function<void(Ref*)> callback) { m_callback = std::move(callback); }
    /// The item's rectangle in its parent's space.
    Rect rect() const;

  protected:
    ~MenuItem() override = default;

  private:
    Ref* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    std::function<void(Ref*)> m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

}  // namespace engine
