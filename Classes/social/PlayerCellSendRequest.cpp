/*
 * Shows one sent friend request and carries its two actions to the server. A tap registers the row
 * for the matching reply, sends the request, keeps its serial and locks the current screen. The
 * reply handler compares that serial, stops observing, shows the message, unlocks the screen and
 * then tells the delegate. Rows share one notification centre, so the serial is what ties a reply
 * to the row that asked. Leaving the list ends all observing.
 */
#include "social/PlayerCellSendRequest.h"

#include <cstring>

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "frame/GameConfiguration.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "screens/ZelvaroScreen.h"
#include "social/PlayerCellSendRequestDelegate.h"
#include "social/SocialUi.h"

namespace {

ZelvaroScreen* currentScreen() {
    // Gives null both when there is no current screen and when it is of another type, so callers
    // have to test the result.
    return dynamic_cast<ZelvaroScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
}

void lockCurrentScreen(bool locked) {
    if (ZelvaroScreen* screen = currentScreen()) screen->setScreenLockedWithSpinner(locked, engine::Point());
}

}  // namespace

void PlayerCellSendRequest::setLabelCounter(int counter) {
    if (m_labelCounter != nullptr) m_labelCounter->setString(std::to_string(counter));
}

// Name and player id have to be set before this call; the counter is written separately by
// setLabelCounter.
void PlayerCellSendRequest::scheduledUpdate() {
    if (m_labelName != nullptr) m_labelName->setString(m_nameText);
    if (m_picture != nullptr)
        m_picture->loadImageAtURL(SocialUi::avatarThumbnailBase(), SocialUi::avatarThumbnailPath(m_playerId),
                                  false);
}

void PlayerCellSendRequest::cleanup() {
    if (m_picture != nullptr) m_picture->setRestImageDelegate(nullptr);
    // A row that leaves its list answers no more replies.
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    ZelvaroTableCell::cleanup();
}

void PlayerCellSendRequest::handleButtonTapped(engine::Ref* sender, unsigned /*event*/) {
    // When the owner check refuses the tap, nothing is observed, sent or locked.
    if (!SocialUi::ownerAllows(this, FriendsAndGiftsTab::Requests)) return;
    auto* centre = RestNotificationCenter::sharedNotificationCenter();
    auto* client = RestCommunication::sharedRestCommunication();
    if (sender != nullptr && sender == m_buttonDelete) {
        // Observing starts before the request goes out, so the reply cannot arrive without a
        // listener. The lock taken below is released in showReply.
        centre->observe<postType::DeleteFriend>(this, &PlayerCellSendRequest::receivedDeleteFriend);
        m_deleteSerial = client->sendDeleteFriend(m_playerId);
        lockCurrentScreen(true);
    } else if (sender != nullptr && sender == m_buttonReminder) {
        centre->observe<postType::RequestFriend>(this, &PlayerCellSendRequest::receivedRequestFriend);
        m_reminderSerial = client->sendRequestFriend(m_playerId);
        lockCurrentScreen(true);
    }
}

void PlayerCellSendRequest::showReply(RestStatusObject* result) {
    // Without a current screen there is neither a place for the box nor a lock to release; the
    // caller still goes on to its delegate.
    if (currentScreen() == nullptr) return;
    SocialUi::showReplyMessageBox("_information_", result);
    lockCurrentScreen(false);
}

void PlayerCellSendRequest::receivedDeleteFriend(RestStatusObject* result) {
    // A row waiting for serial 12 ignores a reply with serial 13, which belongs to another
    // request, and goes on observing. A later delete overwrites the stored serial, so only the
    // newest one is answered.
    if (result == nullptr || result->requestSerial != m_deleteSerial) return;
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::DeleteFriend);
    showReply(result);
    // Keep this call last: the delegate receives the row itself and may change the list that holds
    // it, and nothing here uses the row afterwards.
    if (m_delegate != nullptr) m_delegate->handlePlayerSendRequestDeleted(this);
}

// Works like receivedDeleteFriend, but with a serial and a post type of its own, so a pending
// delete is not ended by a reminder's reply.
void PlayerCellSendRequest::receivedRequestFriend(RestStatusObject* result) {
    if (result == nullptr || result->requestSerial != m_reminderSerial) return;
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::RequestFriend);
    showReply(result);
    if (m_delegate != nullptr) m_delegate->handlePlayerSendRequestRenewed(this);
}

engine::SEL_MenuHandler PlayerCellSendRequest::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerCellSendRequest::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                                  const char* selectorName) {
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(PlayerCellSendRequest::handleButtonTapped);
    return nullptr;
}

bool PlayerCellSendRequest::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                      engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_counter", engine::LabelTTF, m_labelCounter);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar", engine::Sprite, m_spriteAvatarProxy);
    ZELVARO_BIND_MEMBER("ccb_label_name", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("ccb_button_delete", engine::ControlButton, m_buttonDelete);
    ZELVARO_BIND_MEMBER("ccb_button_reminder", engine::ControlButton, m_buttonReminder);
    return true;
}

bool PlayerCellSendRequest::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return false;
}

void PlayerCellSendRequest::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    // Needs the avatar placeholder bound already. The row is passed along for the picture, which
    // is why cleanup has to clear the picture's delegate.
    m_picture = SocialUi::replacePlaceholderWithPicture(m_spriteAvatarProxy, this);
    m_spriteAvatarProxy = nullptr;
}
