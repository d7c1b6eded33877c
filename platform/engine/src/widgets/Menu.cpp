/*
 * Holds menu items, lays them out in a row or column and turns one touch at a time into
 * highlighting and activation. ccTouchBegan picks an item through itemForTouch, ccTouchMoved
 * shifts the highlight as the finger slides, and ccTouchEnded activates the item last highlighted.
 * m_tracking says whether a touch is in progress and m_selectedItem which item it is on; the
 * latter may be null while tracking goes on.
 */
#include "engine/Menu.h"

#include "engine/Director.h"

namespace engine {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray({item});
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchPriority(kDefaultTouchPriority);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // With the anchor ignored, the position below places the menu's origin. Children at (0, 0)
    // therefore lie at the window centre when the parent sits at the window origin.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setPosition(Point(win.width / 2.f, win.height / 2.f));
    int z = 0;
    // Null entries are skipped without using up a z value, and later items are drawn above earlier
    // ones.
    for (MenuItem* item : items)
        if (item) addChild(item, z++);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding leaves gaps only between items. Two items 40 high with padding
    // 10 give 90, so their centres land at 25 and -25, which relies on centred anchors.
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* child : getChildren()) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Point(0.f, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    // Runs left to right: two items 40 wide with padding 10 start at -45 and are centred at -25
    // and 25.
    float x = -width / 2.f;
    for (Node* child : getChildren()) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Point(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    // The first matching child in list order wins. The test runs in the item's own space, so its
    // scale needs no separate handling.
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Point local = item->convertToNodeSpace(touch->getLocation());
        const Size size = item->getContentSize();
        if (Rect(0.f, 0.f, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::ccTouchBegan(Touch* touch, Event*) {
    // A second touch is refused while one is being tracked.
    if (m_tracking || !isVisible() || !m_enabled) return false;
    // A hidden ancestor hides the menu too, though its own flag still says visible.
    for (Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    m_selectedItem = itemForTouch(touch);
    if (!m_selectedItem) return false;
    m_tracking = true;
    m_selectedItem->selected();
    return true;
}

void Menu::ccTouchMoved(Touch* touch, Event*) {
    if (!m_tracking) return;
    MenuItem* item = itemForTouch(touch);
    if (item == m_selectedItem) return;
    if (m_selectedItem) m_selectedItem->unselected();
    // This may become null when the finger slides off. Tracking continues, so sliding back onto an
    // item highlights it again.
    m_selectedItem = item;
    if (m_selectedItem) m_selectedItem->selected();
}

void Menu::ccTouchEnded(Touch*, Event*) {
    if (!m_tracking) return;
    // Cleared before activate, so a callback that removes the menu does not find a touch still in
    // progress.
    m_tracking = false;
    if (MenuItem* item = m_selectedItem) {
        // Keeps the item alive through its callback; the menu itself is not touched after
        // activate.
        RefPtr<MenuItem> keep(item);
        item->unselected();
        item->activate();
    }
}

void Menu::ccTouchCancelled(Touch*, Event*) {
    if (!m_tracking) return;
    m_tracking = false;
    if (m_selectedItem) m_selectedItem->unselected();
}

void Menu::onExit() {
    // Leaving in mid-touch removes the highlight and ends tracking, so the item does not come back
    // highlighted.
    if (m_tracking) {
        if (m_selectedItem) m_selectedItem->unselected();
        m_tracking = false;
    }
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgets the item before it goes, so that later touch events do not use a removed child.
    if (child == m_selectedItem) m_selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

}  // namespace engine
