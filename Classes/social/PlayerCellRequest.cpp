/*
 * Shows a player's request and carries the confirm or deny answer through to the delegate. A tap
 * registers an observer, sends the request and stores the serial it returns; the reply handler
 * compares that serial before acting. Success removes the observer, shows a box and tells the
 * delegate, while failure keeps the observer and schedules another send. Player id and name are
 * stored first and reach the screen in scheduledUpdate, so they have to be set before it runs.
 */
#include "social/PlayerCellRequest.h"

#include <cstring>

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "frame/SessionValues.h"
#include "qelkit/Loca.h"
#include "rest/RestCommunication.h"
#include "rest/RestImage.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "social/PlayerCellRequestDelegate.h"
#include "social/SocialUi.h"

void PlayerCellRequest::setLabelCounter(int counter) {
    if (m_labelCounter != nullptr) m_labelCounter->setString(std::to_string(counter));
}

void PlayerCellRequest::scheduledUpdate() {
    // The setters just store their values, so a changed name or id shows up at the next call of
    // this method.
    if (m_labelName != nullptr) m_labelName->setString(m_nameText);
    if (m_picture != nullptr)
        m_picture->loadImageAtURL(SocialUi::avatarThumbnailBase(), SocialUi::avatarThumbnailPath(m_playerId),
                                  false);
}

void PlayerCellRequest::cleanup() {
    // The picture was given this row in onNodeLoaded. Clearing its delegate stops a late image
    // load from calling back into a row that is being taken down.
    if (m_picture != nullptr) m_picture->setRestImageDelegate(nullptr);
    // A row that leaves its list answers no more replies.
    RestNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    ZelvaroTableCell::cleanup();
}

void PlayerCellRequest::handleButtonTapped(engine::Ref* sender, unsigned /*event*/) {
    if (!SocialUi::ownerAllows(this, FriendsAndGiftsTab::Requests)) return;
    auto* centre = RestNotificationCenter::sharedNotificationCenter();
    // The null test matters because an unbound button is null as well and would otherwise equal a
    // missing sender.
    if (sender != nullptr && sender == m_buttonDeny) {
        // The pending entry goes before the server has answered. A failed reject doesn't put it
        // back; the request is sent again instead.
        SessionValues::sharedSessionValues()->removePendingFriend(m_playerId);
        centre->observe<postType::RejectFriend>(this, &PlayerCellRequest::handleRejectFriend);
        sendReject();
    } else if (sender != nullptr && sender == m_buttonConfirm) {
        // The observer is in place before the request leaves, so the reply finds a handler.
        centre->observe<postType::AcceptFriend>(this, &PlayerCellRequest::handleAcceptFriend);
        sendAccept();
    }
}

void PlayerCellRequest::sendAccept() {
    // Each send replaces the stored serial, so the latest request is the one that counts. If
    // request 7 fails and the retry gets 8, a further reply carrying 7 is ignored.
    m_acceptSerial = RestCommunication::sharedRestCommunication()->sendAcceptFriend(m_playerId);
}

void PlayerCellRequest::sendReject() {
    m_rejectSerial = RestCommunication::sharedRestCommunication()->sendRejectFriend(m_playerId);
}

void PlayerCellRequest::handleAcceptFriend(RestStatusObject* result) {
    // Replies of this post type can belong to other rows, and the serial tells them apart.
    if (result == nullptr || result->requestSerial != m_acceptSerial) return;
    if (!result->success) {
        // The observer stays registered here, otherwise the reply to the retry would go unnoticed.
        // There is no limit on the number of retries.
        scheduleOnce([this](float) { sendAccept(); }, "resendAccept", kRetryDelay);
        return;
    }
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::AcceptFriend);
    SocialUi::showBox("_information_", qelkit::Loca::getLocalizedString("_invite accept successful_"));
    // The delegate is told last because it may drop the row; the observer is already gone and no
    // member is read afterwards.
    if (m_delegate != nullptr) m_delegate->handlePlayerRequestApproved(this);
}

// Works like handleAcceptFriend but with its own serial, so an accept reply can't be taken for a
// reject reply.
void PlayerCellRequest::handleRejectFriend(RestStatusObject* result) {
    if (result == nullptr || result->requestSerial != m_rejectSerial) return;
    if (!result->success) {
        scheduleOnce([this](float) { sendReject(); }, "resendReject", kRetryDelay);
        return;
    }
    RestNotificationCenter::sharedNotificationCenter()->removeObserverForPostType(this,
                                                                                  postType::RejectFriend);
    SocialUi::showBox("_information_", qelkit::Loca::getLocalizedString("_invite deny successful_"));
    if (m_delegate != nullptr) m_delegate->handlePlayerRequestDenied(this);
}

engine::SEL_MenuHandler PlayerCellRequest::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerCellRequest::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                              const char* selectorName) {
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(PlayerCellRequest::handleButtonTapped);
    return nullptr;
}

bool PlayerCellRequest::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                  engine::Node* node) {
    // Returns true for another target's member without binding anything.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_counter", engine::LabelTTF, m_labelCounter);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar", engine::Sprite, m_spriteAvatarProxy);
    ZELVARO_BIND_MEMBER("ccb_label_name", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("ccb_button_confirm", engine::ControlButton, m_buttonConfirm);
    ZELVARO_BIND_MEMBER("ccb_button_deny", engine::ControlButton, m_buttonDeny);
    return true;
}

bool PlayerCellRequest::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return false;
}

void PlayerCellRequest::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    m_picture = SocialUi::replacePlaceholderWithPicture(m_spriteAvatarProxy, this);
    // The placeholder has been handed over for replacement, so the pointer is cleared rather than
    // left on a node that may no longer exist.
    m_spriteAvatarProxy = nullptr;
}
