/*
 * Cycles through a list of sub-items, of which only the current one is a child of the toggle.
 * activate moves to the next and then runs the toggle's own callback, while highlighting is passed
 * on to the current sub-item. m_selectedIndex is ~0u when nothing has been chosen, and
 * selectedItem then returns null.
 */
#include "engine/MenuItemToggle.h"

namespace engine {

MenuItemToggle* MenuItemToggle::create(Ref* target, SEL_MenuHandler selector,
                                       const std::vector<MenuItem*>& items) {
    MenuItemToggle* item = new MenuItemToggle();
    if (!item->initWithItems(target, selector, items)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemToggle::initWithItems(Ref* target, SEL_MenuHandler selector,
                                   const std::vector<MenuItem*>& items) {
    if (!initWithTarget(target, selector)) return false;
    for (MenuItem* item : items)
        if (item) m_items.emplace_back(item);
    // An index that matches no entry keeps setSelectedIndex(0) from returning early as unchanged.
    // With an empty list it simply stays.
    m_selectedIndex = ~0u;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    m_items.emplace_back(item);
    // The first item added to an empty toggle is shown at once; later ones are only stored.
    if (m_items.size() == 1) {
        m_selectedIndex = ~0u;
        setSelectedIndex(0);
    }
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    // An index out of range is ignored, leaving the current item shown.
    if (index >= m_items.size() || index == m_selectedIndex) return;
    m_selectedIndex = index;
    // Removed without cleanup, since m_items still holds the item and it may be shown again.
    if (m_shown) removeChild(m_shown, false);
    m_shown = m_items[index].get();
    addChild(m_shown);
    const Size size = m_shown->getContentSize();
    setContentSize(size);
    // Centres the sub-item, which fits the middle anchor that MenuItem sets.
    m_shown->setPosition(Point(size.width / 2.f, size.height / 2.f));
}

MenuItem* MenuItemToggle::selectedItem() const {
    return m_selectedIndex < m_items.size() ? m_items[m_selectedIndex].get() : nullptr;
}

void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    // The index moves before the callback, so the callback sees the new state. With 3 items, index
    // 2 goes to 3 % 3 = 0.
    if (!m_items.empty()) setSelectedIndex(static_cast<unsigned>((m_selectedIndex + 1) % m_items.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    // The menu calls this before activate, so the highlight is taken off the same sub-item that
    // received it.
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Sub-items not currently shown are updated too, so they match when their turn comes.
    for (auto& item : m_items) item->setEnabled(enabled);
}

}  // namespace engine
