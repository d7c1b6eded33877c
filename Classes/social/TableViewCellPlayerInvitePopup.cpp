/*
 * Fills one friend row of the invite popup in two phases. While the scene is read, the binding
 * hook stores the named nodes, and onNodeLoaded then swaps two of them for a picture and a new
 * chips label. The setters only store values; scheduledUpdate later copies those into the nodes
 * and starts the picture load. On cleanup the picture's link back to the row is cut.
 */
#include "social/TableViewCellPlayerInvitePopup.h"

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "qelkit/TTFLabelAuto.h"
#include "rest/RestImage.h"
#include "screens/SceneMemberBinding.h"
#include "social/SocialUi.h"

// Stores the location only; the load starts with the next scheduledUpdate.
void TableViewCellPlayerInvitePopup::setPicture(const std::string& base, const std::string& path) {
    m_pictureBase = base;
    m_picturePath = path;
}

void TableViewCellPlayerInvitePopup::scheduledUpdate() {
    if (m_labelName != nullptr) m_labelName->setString(m_nameText);
    if (m_chipsLabel != nullptr) m_chipsLabel->setString(m_chipsText);
    if (m_online) {
        if (m_spriteOnline != nullptr) m_spriteOnline->setVisible(true);
    } else if (m_spriteOffline != nullptr) {
        m_spriteOffline->setVisible(true);
    }
    if (m_picture != nullptr) m_picture->loadImageAtURL(m_pictureBase, m_picturePath, false);
}

void TableViewCellPlayerInvitePopup::cleanup() {
    // The row is the picture's delegate, so the link is cut before the base takes the tree down; a
    // load that finishes later then has no row to report to.
    if (m_picture != nullptr) m_picture->setRestImageDelegate(nullptr);
    ZelvaroTableCell::cleanup();
}

void TableViewCellPlayerInvitePopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    m_picture = SocialUi::replacePlaceholderWithPicture(m_spriteAvatarProxy, this);
    // The call above removed the placeholder from the tree, so the pointer must not be used again.
    m_spriteAvatarProxy = nullptr;
    replaceChipsLabel();
}

void TableViewCellPlayerInvitePopup::replaceChipsLabel() {
    // Without a parent there is nowhere to put the replacement; m_chipsLabel then stays null and
    // scheduledUpdate skips the chips text.
    if (m_labelChipCount == nullptr || m_labelChipCount->getParent() == nullptr) return;
    m_chipsLabel = qelkit::TTFLabelAuto::create(m_labelChipCount, "Open Sans Bold.ttf", 12.f, 5.f);
    if (m_chipsLabel == nullptr) return;
    // The new label is attached through the old one's parent, so this comes before the removal,
    // which clears that parent.
    m_labelChipCount->getParent()->addChild(m_chipsLabel);
    m_labelChipCount->removeFromParentAndCleanup(true);
    m_labelChipCount = nullptr;
}

engine::SEL_MenuHandler TableViewCellPlayerInvitePopup::onResolveCCBCCMenuItemSelector(engine::Ref*,
                                                                                       const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TableViewCellPlayerInvitePopup::onResolveCCBCCControlSelector(engine::Ref*,
                                                                                           const char*) {
    return nullptr;
}

bool TableViewCellPlayerInvitePopup::onAssignCCBMemberVariable(engine::Ref* target,
                                                               const char* memberVariableName,
                                                               engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_button_invite", engine::ControlButton, m_buttonInvite);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar", engine::Sprite, m_spriteAvatarProxy);
    ZELVARO_BIND_MEMBER("ccb_label_name", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("ccb_label_chip_count", engine::LabelTTF, m_labelChipCount);
    ZELVARO_BIND_MEMBER("ccb_online_status", engine::Sprite, m_spriteOnline);
    ZELVARO_BIND_MEMBER("ccb_offline_status", engine::Sprite, m_spriteOffline);
    return true;
}

bool TableViewCellPlayerInvitePopup::onAssignCCBCustomProperty(engine::Ref*, const char*,
                                                               const engine::SceneValue&) {
    return false;
}
