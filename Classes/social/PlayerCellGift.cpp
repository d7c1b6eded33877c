/*
 * Prepares a gift row once its scene file has been read and answers its buttons with a fixed
 * message. The reader binds the named nodes first; the load step then trades the avatar
 * placeholder for a picture and requests the player's own thumbnail. Button presses arrive through
 * the resolved control selector, not through the row's touch handler, which claims nothing.
 */
#include "social/PlayerCellGift.h"

#include <cstring>

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "frame/SessionValues.h"
#include "rest/RestImage.h"
#include "screens/SceneMemberBinding.h"
#include "social/SocialUi.h"

void PlayerCellGift::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    m_picture = SocialUi::replacePlaceholderWithPicture(m_spriteAvatarProxy, this);
    // The placeholder has been handed over for replacement, so the pointer is dropped to keep
    // later code from using that node.
    m_spriteAvatarProxy = nullptr;
    // Without a picture the load is skipped and the rest of the row still works.
    if (m_picture != nullptr)
        m_picture->loadImageAtURL(
            SocialUi::avatarThumbnailBase(),
            SocialUi::avatarThumbnailPath(static_cast<int>(SessionValues::sharedSessionValues()->userId)),
            false);
}

void PlayerCellGift::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool PlayerCellGift::ccTouchBegan(engine::Touch*, engine::Event*) {
    // Returning false leaves the touch unclaimed, so the dispatcher goes on to offer it to other
    // targets.
    return false;
}

void PlayerCellGift::cleanup() {
    // Detached before the base cleanup, so a picture load that finishes later finds no delegate to
    // call.
    if (m_picture != nullptr) m_picture->setRestImageDelegate(nullptr);
    ZelvaroTableCell::cleanup();
}

void PlayerCellGift::handleButtonTapped(engine::Ref*, unsigned) {
    SocialUi::showBox("_information_", kComingSoon);
}

engine::SEL_MenuHandler PlayerCellGift::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerCellGift::onResolveCCBCCControlSelector(engine::Ref* target,
                                                                           const char* selectorName) {
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(PlayerCellGift::handleButtonTapped);
    return nullptr;
}

bool PlayerCellGift::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                               engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar", engine::Sprite, m_spriteAvatarProxy);
    ZELVARO_BIND_MEMBER("ccb_label_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_button_accept", engine::ControlButton, m_buttonAccept);
    ZELVARO_BIND_MEMBER("ccb_button_remove_cell", engine::ControlButton, m_buttonRemove);
    return true;
}

bool PlayerCellGift::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return false;
}
