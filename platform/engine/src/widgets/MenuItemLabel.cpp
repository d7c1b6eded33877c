/*
 * Wraps a label node as a menu item whose size follows the label, so the touch area matches the
 * text. Disabling swaps the label's colour for m_disabledColor, and m_colorBackup holds the colour
 * to bring back.
 */
#include "engine/MenuItemLabel.h"

#include "engine/LabelTTF.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
    MenuItemLabel* item = new MenuItemLabel();
    if (!item->initWithLabel(label, target, selector)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector) {
    if (!label || !initWithTarget(target, selector)) return false;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Setting the current label again must stop here, or it would be removed with cleanup before
    // being added back.
    if (label == m_label) return;
    if (m_label) removeChild(m_label, true);
    m_label = label;
    if (label) {
        // A zero anchor puts the label's corner on the item's origin, so the two boxes coincide.
        label->setAnchorPoint(Point());
        addChild(label);
        m_colorBackup = label->getColor();
        setContentSize(label->getContentSize());
    }
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* ttf = dynamic_cast<LabelTTF*>(m_label)) {
        ttf->setString(text);
        // New text changes the label's size, and the touch area has to follow. Labels of other
        // types are left unchanged.
        setContentSize(ttf->getContentSize());
    }
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Acts only on a real change, and before the base class updates the flag. A second disable
    // would otherwise save the disabled colour as the backup, and enabling could not restore the
    // original.
    if (isEnabled() != enabled && m_label) {
        if (!enabled) {
            m_colorBackup = m_label->getColor();
            m_label->setColor(m_disabledColor);
        } else {
            m_label->setColor(m_colorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
