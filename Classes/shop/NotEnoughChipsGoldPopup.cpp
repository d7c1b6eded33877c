/*
 * Runs the popup that offers the chips-and-gold store when a purchase can't be paid for. The scene
 * loader first fills the member pointers through onAssignCCBMemberVariable, then onNodeLoaded
 * turns touches on. From there ccTouchBegan does the work: it tests the close sprite, the gold
 * button and the chips button in that order and hands the result to the parent screen, which
 * closes the popup or adds the store.
 */
#include "shop/NotEnoughChipsGoldPopup.h"

#include <string>

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "screens/SceneMemberBinding.h"
#include "shop/BuyChipsAndGoldScreen.h"

bool NotEnoughChipsGoldPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void NotEnoughChipsGoldPopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
}

bool NotEnoughChipsGoldPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                        engine::Node* node) {
    // A target that isn't this popup is answered with true and binds nothing, so the pointers keep
    // their values.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_label_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_button_buy_chips", engine::ControlButton, m_buttonBuyChips);
    ZELVARO_BIND_MEMBER("ccb_button_buy_gold", engine::ControlButton, m_buttonBuyGold);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    return true;
}

engine::SEL_MenuHandler NotEnoughChipsGoldPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler NotEnoughChipsGoldPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                                    const char* name) {
    // The name is compared by content, so it must not be null.
    if (target == this && std::string(name) == "handleButtonTapped")
        return cccontrol_selector(NotEnoughChipsGoldPopup::handleButtonTapped);
    return nullptr;
}

// Empty because ccTouchBegan already acts on touch-down; opening the store here as well would add
// it twice.
void NotEnoughChipsGoldPopup::handleButtonTapped(engine::Ref*, unsigned) {}

bool NotEnoughChipsGoldPopup::handleTouchBeganForNode(engine::Touch*, engine::Node* node) {
    // The null test keeps a missing node from matching a close sprite that was never bound.
    if (node && node == m_closeSprite)
        if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
    return false;
}

// The store opens on touch-down; it is a child of the same screen, above this popup.
bool NotEnoughChipsGoldPopup::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Without a parent screen the taps do nothing, yet the touch is still claimed below.
    ZelvaroScreen* parent = parentScreen();
    if (m_closeSprite && isNodeTapped(touch, m_closeSprite, 4.f)) {
        if (parent) parent->handleClosePopupRequest(this);
    } else if (m_buttonBuyGold && isNodeTapped(touch, m_buttonBuyGold)) {
        // The cast gives null when the scene can't be built or has another type, and the gold menu
        // is then skipped.
        if (parent)
            if (auto* store = dynamic_cast<BuyChipsAndGoldScreen*>(parent->addNodeFromCCBI(kStoreFile)))
                store->showGoldMenu();
    } else if (m_buttonBuyChips && isNodeTapped(touch, m_buttonBuyChips)) {
        if (parent) (void)parent->addNodeFromCCBI(kStoreFile);
    }
    // Claims touches that hit nothing too, so the screen below doesn't react while the popup is
    // up.
    return true;
}
