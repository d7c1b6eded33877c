/*
 * Handles the lost-connection box from its setup to its three ways out. Touches arrive in
 * ccTouchBegan, which tests the two buttons itself and calls the same handlers that the control
 * selectors resolve to. OK, login and back each end with both flags of the shared configuration
 * cleared. The spinner lock is taken in onEnter and given back in onExit, so it lasts as long as
 * the popup is on stage.
 */
#include "popups/NoConnectionPopup.h"

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "net/TCPConnectionHandler.h"
#include "screens/SceneMemberBinding.h"

namespace {

constexpr int kTouchPriority = -20003;

// Resets the shown and the wanted flag together. It uses the shared configuration and no popup
// member, so okButtonTapped can call it after the parent has been asked to close the popup.
void clearFlags() {
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    configuration->noConnectionPopupShown = false;
    configuration->noConnectionPopupWanted = false;
}

}  // namespace

bool NoConnectionPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void NoConnectionPopup::okButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
    clearFlags();
}

void NoConnectionPopup::loginButtonTapped(engine::Ref* /*sender*/, unsigned /*event*/) {
    close();
}

void NoConnectionPopup::close() {
    clearFlags();
    // Replacing the scenes may drop the last outside reference to this popup; keep holds one until
    // the function returns, so removeFromParentAndCleanup still has a live object.
    engine::RefPtr<NoConnectionPopup> keep(this);
    popToRootAndSetSceneFromCCBI(kStartPrompt);
    TCPConnectionHandler::sharedTCPConnectionHandler()->restartConnection();
    removeFromParentAndCleanup(true);
}

void NoConnectionPopup::backButtonTapped(engine::Ref* sender, unsigned event) {
    clearFlags();
    ZelvaroPopup::backButtonTapped(sender, event);
}

bool NoConnectionPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                  engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("button_ok", engine::ControlButton, m_buttonOk);
    ZELVARO_BIND_MEMBER("button_login", engine::ControlButton, m_buttonLogin);
    return true;
}

engine::SEL_MenuHandler NoConnectionPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler NoConnectionPopup::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                              const char* selectorName) {
    // Only selectors aimed at this popup are resolved; a foreign target or an unknown name gives
    // null.
    if (target != this) return nullptr;
    if (std::strcmp(selectorName, "okButtonTapped") == 0)
        return cccontrol_selector(NoConnectionPopup::okButtonTapped);
    if (std::strcmp(selectorName, "loginButtonTapped") == 0)
        return cccontrol_selector(NoConnectionPopup::loginButtonTapped);
    return nullptr;
}

void NoConnectionPopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setZOrder(200);
    setTouchEnabled(true);
}

void NoConnectionPopup::onEnter() {
    ZelvaroPopup::onEnter();
    setScreenLockedWithSpinner(true, engine::Point(0.f, -0.1f));
}

void NoConnectionPopup::onExit() {
    // Undoes the lock from onEnter, before the base class leaves the stage.
    setScreenLockedWithSpinner(false, engine::Point());
    ZelvaroPopup::onExit();
}

bool NoConnectionPopup::ccTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    // Every touch is claimed, ahead of the controls, so the buttons are tested here.
    if (isNodeTapped(touch, m_buttonLogin)) {
        bumpNode(m_buttonLogin, 0.25f, 1.05f);
        close();
    } else if (isNodeTapped(touch, m_buttonOk)) {
        bumpNode(m_buttonOk, 0.25f, 1.05f);
        okButtonTapped(m_buttonOk, 32);
    }
    return true;
}
