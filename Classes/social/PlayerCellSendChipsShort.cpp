/*
 * Fills one picker row from the friend it holds and binds the row to the nodes of its scene file.
 * The member binding must come before onNodeLoaded, which swaps the avatar placeholder and the
 * chip label for nodes that can load a picture and show the chips. After that scheduledUpdate can
 * write the stored friend into the nodes that are there, and cleanup cuts the picture's link back
 * to the row.
 */
#include "social/PlayerCellSendChipsShort.h"

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "qelkit/TTFLabelAuto.h"
#include "rest/RestImage.h"
#include "screens/SceneMemberBinding.h"
#include "social/SocialUi.h"
#include "utils/GameUtils.h"

// Storing a friend changes nothing on screen; a reused row keeps the old name, chips and thumbnail
// until this runs. Nodes that were not bound are skipped.
void PlayerCellSendChipsShort::scheduledUpdate() {
    if (m_labelName != nullptr) m_labelName->setString(m_player.name);
    if (m_chipsLabel != nullptr)
        m_chipsLabel->setString(Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(
            static_cast<long long>(m_player.chips)));
    if (m_picture != nullptr)
        m_picture->loadImageAtURL(SocialUi::avatarThumbnailBase(), SocialUi::avatarThumbnailPath(m_player.id),
                                  false);
}

void PlayerCellSendChipsShort::cleanup() {
    if (m_picture != nullptr) m_picture->setRestImageDelegate(nullptr);
    ZelvaroTableCell::cleanup();
}

void PlayerCellSendChipsShort::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    m_picture = SocialUi::replacePlaceholderWithPicture(m_spriteAvatarProxy, this);
    m_spriteAvatarProxy = nullptr;
    replaceChipsLabel();
}

void PlayerCellSendChipsShort::replaceChipsLabel() {
    if (m_labelChipCount == nullptr || m_labelChipCount->getParent() == nullptr) return;
    // The new label is built from the old one and joins the same parent, so the old one may only
    // be removed after both steps.
    m_chipsLabel = qelkit::TTFLabelAuto::create(m_labelChipCount, "Open Sans Regular.ttf", 10.f, 5.f);
    if (m_chipsLabel == nullptr) return;
    m_labelChipCount->getParent()->addChild(m_chipsLabel);
    m_labelChipCount->removeFromParentAndCleanup(true);
    m_labelChipCount = nullptr;
}

engine::SEL_MenuHandler PlayerCellSendChipsShort::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerCellSendChipsShort::onResolveCCBCCControlSelector(engine::Ref*,
                                                                                     const char*) {
    return nullptr;
}

bool PlayerCellSendChipsShort::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                         engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    // The name comes from a virtual method, so a derived row binds its own control to the same
    // field.
    ZELVARO_BIND_MEMBER(buttonMember(), engine::Sprite, m_button);
    ZELVARO_BIND_MEMBER("ccb_sprite_proxy_avatar", engine::Sprite, m_spriteAvatarProxy);
    ZELVARO_BIND_MEMBER("ccb_label_name", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("ccb_label_chip_count", engine::LabelTTF, m_labelChipCount);
    return true;
}

bool PlayerCellSendChipsShort::onAssignCCBCustomProperty(engine::Ref*, const char*,
                                                         const engine::SceneValue&) {
    return false;
}
