/*
 * Lets the player edit an invitation text, asks a delegate to send it, or opens Facebook's friend
 * invite. Scene loading has to bind the node pointers first, because the loaded callback uses them
 * to choose the visible panel and to build the text field on its background sprite. After that,
 * each touch is hit-tested against the bound sprites and ends in the keyboard, the delegate or a
 * delayed Facebook call. The delegate receives the row itself and can read the text through
 * getMessageString.
 */
#include "social/PlayerCellInviteMessage.h"

#include "account/FacebookWrapper.h"
#include "engine/Sprite.h"
#include "engine/TextFieldTTF.h"
#include "engine/TouchDispatcher.h"
#include "qelkit/Loca.h"
#include "screens/SceneMemberBinding.h"
#include "screens/ZelvaroScreen.h"
#include "social/PlayerCellInviteMessageDelegate.h"
#include "social/SocialUi.h"

// The touch sprites bound below carry the same "_an" suffix as the panel shown here, so hiding
// that panel instead would leave the row without its controls.
void PlayerCellInviteMessage::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    buildMessageField();
    if (m_panelIos != nullptr) m_panelIos->setVisible(false);
    if (m_panelAndroid != nullptr) m_panelAndroid->setVisible(true);
}

void PlayerCellInviteMessage::buildMessageField() {
    // Without a background there is no parent to hold the field, so m_textFieldMessage stays null
    // and later code has to allow for that.
    if (m_spriteFieldBg == nullptr) return;
    const engine::Size box = m_spriteFieldBg->boundingBox().size;
    // Keeps 1/32 of the width and 1/16 of the height free before the field, and 1/8 of each after
    // it. A 320 by 64 background gives 320 - 10 - 40 = 270 by 64 - 4 - 8 = 52, placed at (10, 4).
    const engine::Size size(box.width - box.width / 32.f - box.width / 8.f,
                            box.height - box.height / 16.f - box.height / 8.f);
    const std::string message = qelkit::Loca::getLocalizedString("_invite default message_");
    m_textFieldMessage = engine::TextFieldTTF::textFieldWithPlaceHolder(
        message, size, engine::TextAlignment::Left, "Open Sans Regular.ttf", 12);
    if (m_textFieldMessage == nullptr) return;
    // The default text becomes the content as well as the placeholder, so getMessageString returns
    // it even if the player never edits the field.
    m_textFieldMessage->setString(message);
    m_textFieldMessage->setTag(kMessageFieldTag);
    m_textFieldMessage->setAnchorPoint(engine::Point(0.f, 0.f));
    m_textFieldMessage->setPosition(engine::Point(box.width / 32.f, box.height / 16.f));
    m_textFieldMessage->setColor(engine::Color3B(0, 0, 0));
    m_spriteFieldBg->addChild(m_textFieldMessage);
}

std::string PlayerCellInviteMessage::getMessageString() const {
    return m_textFieldMessage != nullptr ? m_textFieldMessage->getString() : std::string();
}

void PlayerCellInviteMessage::delayedFBOpenFriendInvite() {
    FacebookWrapper::sharedFacebookWrapper()->openFriendInvite();
}

void PlayerCellInviteMessage::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

void PlayerCellInviteMessage::attachKeyboard(engine::Touch* touch, engine::Event* event) {
    ZelvaroScreen* screen = SocialUi::currentScreen();
    if (screen == nullptr || m_textFieldMessage == nullptr) return;
    // The screen can refuse before the field is asked to attach. Emptying the text waits for a
    // successful attach, so a refused touch leaves the message as it was.
    if (!screen->shouldAttachKeyboardToTextfieldForTouch(m_textFieldMessage, touch, event)) return;
    if (attachKeyboardToTextFieldForTouch(m_textFieldMessage, touch, event))
        m_textFieldMessage->setString("");
}

bool PlayerCellInviteMessage::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!SocialUi::ownerAllows(this, FriendsAndGiftsTab::Invites)) return false;
    // A hit on the background counts as handled even when attachKeyboard turns it down.
    if (isNodeTapped(touch, m_spriteFieldBg)) {
        attachKeyboard(touch, event);
        return true;
    }
    if (isNodeTapped(touch, m_spriteSend)) {
        bumpNode(m_spriteSend, 0.25f, 1.05f);
        if (m_delegate != nullptr) m_delegate->handleSendInvitationButtonTapped(this);
        return true;
    }
    if (isNodeTapped(touch, m_spriteFacebook)) {
        bumpNode(m_spriteFacebook, 0.25f, 1.05f);
        // The delay equals the 0.25 s passed to bumpNode above, which gives the tap animation time
        // to play before the invite opens.
        scheduleOnce([this](float) { delayedFBOpenFriendInvite(); }, "delayedFBOpenFriendInvite",
                     kFriendInviteDelay);
        return true;
    }
    return false;
}

// Ignores nodes other than the message field. The result is false even when the keyboard was
// attached, so callers can't use it to tell whether that happened.
bool PlayerCellInviteMessage::handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) {
    if (node != nullptr && node == m_textFieldMessage) attachKeyboard(touch, nullptr);
    return false;
}

engine::SEL_MenuHandler PlayerCellInviteMessage::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerCellInviteMessage::onResolveCCBCCControlSelector(engine::Ref*,
                                                                                    const char*) {
    return nullptr;
}

bool PlayerCellInviteMessage::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                        engine::Node* node) {
    // A member of another target is reported as handled and leaves this row's pointers untouched.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_panel_ios", engine::Node, m_panelIos);
    ZELVARO_BIND_MEMBER("ccb_panel_an", engine::Node, m_panelAndroid);
    ZELVARO_BIND_MEMBER("ccb_sprite_textfield_BG_an", engine::Sprite, m_spriteFieldBg);
    ZELVARO_BIND_MEMBER("ccb_sprite_send_an", engine::Sprite, m_spriteSend);
    ZELVARO_BIND_MEMBER("ccb_sprite_facebook_an", engine::Sprite, m_spriteFacebook);
    return true;
}

bool PlayerCellInviteMessage::onAssignCCBCustomProperty(engine::Ref*, const char*,
                                                        const engine::SceneValue&) {
    return false;
}
