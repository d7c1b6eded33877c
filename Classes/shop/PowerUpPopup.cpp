/*
 * Runs the popup that explains a power-up. Loading binds the scene's nodes, then onNodeLoaded
 * turns touches on and bumps the background. The caller sets the texts and calls adjustLabels,
 * which places the description from the header's measured height. OK and the close sprite both end
 * in the parent screen's handleClosePopupRequest, but by different paths: the control's selector
 * for OK, ccTouchBegan for the sprite.
 */
#include "shop/PowerUpPopup.h"

#include <string>

#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "screens/SceneMemberBinding.h"

bool PowerUpPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void PowerUpPopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    bumpNode(m_spriteBg, 0.25f, 1.05f);
}

void PowerUpPopup::adjustLabels() {
    // Both labels must be bound, otherwise the layout stays as the scene set it.
    if (!m_labelHeader || !m_labelDescription) return;
    const float window = engine::Director::getInstance()->getWinSize().height;
    // The gap is 2.5 percent of the window height. With the header at 500, 40 high, in a window
    // 800 high, the description goes to 500 - (40 + 20) = 440.
    const float y =
        m_labelHeader->getPositionY() - (m_labelHeader->getContentSize().height + 0.025f * window);
    m_labelDescription->setPosition(m_labelDescription->getPositionX(), y);
}

void PowerUpPopup::buttonTapped(engine::Ref*, unsigned) {
    // Without a parent screen the tap has no effect.
    if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
}

bool PowerUpPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                             engine::Node* node) {
    // Foreign targets are reported as handled without binding anything here.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_button_ok", engine::ControlButton, m_buttonOk);
    return true;
}

engine::SEL_MenuHandler PowerUpPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PowerUpPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                         const char* name) {
    // Only this popup as target and this exact name give a handler; other pairs give null.
    if (target == this && std::string(name) == "buttonTapped")
        return cccontrol_selector(PowerUpPopup::buttonTapped);
    return nullptr;
}

bool PowerUpPopup::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (m_closeSprite && isNodeTapped(touch, m_closeSprite, 4.f)) {
        if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
        // Returns at once, because the close request may already have taken the popup off the
        // screen.
        return true;
    }
    // The OK button takes its own touch.
    return !(m_buttonOk && isNodeTapped(touch, m_buttonOk));
}
