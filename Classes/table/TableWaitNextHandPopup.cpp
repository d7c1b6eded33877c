/*
 * Shows a message with the player's name and closes on a touch. Loading binds the scene's nodes,
 * then onNodeLoaded turns touches on, fills the name into the label's own text and schedules the
 * result for display. Closing is only requested here: askToClose passes the popup to its parent
 * screen, which carries it out.
 */
#include "table/TableWaitNextHandPopup.h"

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "frame/SessionValues.h"
#include "screens/SceneMemberBinding.h"
#include "table/TablePopupHost.h"
#include "table/TextArgument.h"

bool TableWaitNextHandPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

bool TableWaitNextHandPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                       engine::Node* node) {
    // Members meant for another target are left alone and reported as handled.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_closeSprite);
    return true;
}

// No menu item or control of the scene is wired to a handler; closing goes through the touch
// methods below.
engine::SEL_MenuHandler TableWaitNextHandPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TableWaitNextHandPopup::onResolveCCBCCControlSelector(engine::Ref*,
                                                                                   const char*) {
    return nullptr;
}

void TableWaitNextHandPopup::onNodeLoaded(engine::Node* /*node*/, engine::NodeLoader* /*loader*/) {
    ZelvaroScreen::onNodeLoaded();
    setTouchEnabled(true);
    // The text laid out in the scene serves as the format, so it must be read before the scheduled
    // update overwrites it. Without a label the description becomes empty.
    const std::string format =
        m_labelDescription != nullptr ? m_labelDescription->getString() : std::string();
    scheduleLabelDescriptionUpdate(
        TextArgument::fill(format, SessionValues::sharedSessionValues()->userName));
    setZOrder(150);
}

void TableWaitNextHandPopup::scheduleLabelDescriptionUpdate(const std::string& text) {
    // The text is kept in the member because the callback runs after this call has returned and
    // reads it from there.
    m_description = text;
    scheduleOnce([this](float dt) { scheduledUpdate(dt); }, "scheduledUpdate", 0.f);
}

void TableWaitNextHandPopup::scheduledUpdate(float /*dt*/) {
    if (m_labelDescription != nullptr) m_labelDescription->setString(m_description);
}

void TableWaitNextHandPopup::askToClose() {
    // The request goes out only when the parent is both a screen and a popup host; under another
    // parent, a touch closes nothing.
    ZelvaroScreen* parent = parentScreen();
    if (parent != nullptr && dynamic_cast<TablePopupHost*>(parent) != nullptr)
        (void)parent->handleClosePopupRequest(this);
}

bool TableWaitNextHandPopup::handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) {
    // A tap on the close sprite asks to close, yet the answer stays false, so the node does not
    // claim the touch.
    if (node == m_closeSprite && isNodeTapped(touch, m_closeSprite)) askToClose();
    return false;
}

bool TableWaitNextHandPopup::ccTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    askToClose();
    return true;
}
