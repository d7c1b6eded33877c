/*
 * Provides the base menu entry, which stores what to call and runs it when the menu activates the
 * item.
 */
#include "engine/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    MenuItem* item = new MenuItem();
    if (!item->initWithTarget(target, selector)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setTarget(target, selector);
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    m_target = target;
    m_selector = selector;
}

// Does nothing when disabled. Otherwise the callback runs first and then the target's selector, so
// an item with both set fires both.
void MenuItem::activate() {
    if (!m_enabled) return;
    RefPtr<MenuItem> self(this);  // the callback may remove the item
    if (m_callback) m_callback(this);
    if (m_target && m_selector) (m_target->*m_selector)(this);
}

// Gives the unscaled box in the parent's space: a 40 by 20 item at (100, 50) with a centred anchor
// has its origin at (80, 40).
Rect MenuItem::rect() const {
    const Size size = getContentSize();
    const Point anchor = getAnchorPoint();
    return {getPosition().x - size.width * anchor.x, getPosition().y - size.height * anchor.y, size.width,
            size.height};
}

}  // namespace engine
