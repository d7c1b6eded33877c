/*
 * Fills one reward row in two stages: the setters only store values, and scheduledUpdate copies
 * them to the labels and the badge. Loading the node replaces the badge sprite with a RestImage
 * that reports back to the row, so cleanup must cut that link before the row goes away. Touches
 * are declined and pass on to whatever lies behind the row.
 */
#include "account/PlayerCellReward.h"

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "rest/RestImage.h"
#include "rest/RestPicturePath.h"
#include "screens/SceneMemberBinding.h"

namespace {

const engine::Color3B kDoneText{0, 0, 0};
const engine::Color3B kOpenText{166, 166, 166};

}  // namespace

void PlayerCellReward::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    setupBadgeRestImage();
}

void PlayerCellReward::setupBadgeRestImage() {
    // Also makes a second call harmless: after the first swap m_spriteBadge is null and the method
    // returns.
    if (m_spriteBadge == nullptr || m_spriteBadge->getParent() == nullptr) return;
    m_spriteBadge->setZOrder(kBadgeZOrder);
    RestImage* picture = RestImage::createWithImageProxyAndCallbackTarget(m_spriteBadge, this);
    // If no picture could be made, the original sprite stays in place and m_badge stays null,
    // which the other methods allow for.
    if (picture == nullptr) return;
    // The picture is added before the sprite is removed, because the parent is reached through the
    // sprite.
    m_spriteBadge->getParent()->addChild(picture);
    m_spriteBadge->removeFromParentAndCleanup(true);
    m_spriteBadge = nullptr;
    m_badge = picture;
}

void PlayerCellReward::scheduledUpdate() {
    if (m_labelTitle != nullptr) m_labelTitle->setString(m_newTitle);
    if (m_labelDescription != nullptr) m_labelDescription->setString(m_newDescription);
    // The numbers get fixed suffixes: an m_newXp of 50 is shown as "50 XP".
    if (m_labelXp != nullptr) m_labelXp->setString(std::to_string(m_newXp) + " XP");
    if (m_labelChips != nullptr) m_labelChips->setString(std::to_string(m_newChips) + " Chips");
    // A name that is not accepted skips the load and leaves the badge as it was.
    if (m_badge != nullptr && RestPicturePath::isAcceptedResourceName(m_newImage))
        m_badge->loadImageFromDevice(m_newImage, false);
    if (m_isDone && m_badge != nullptr) m_badge->setOpacity(255);
    // The colour is set for both states, so a row object that showed a done reward turns grey
    // again when it is filled with an open one.
    for (engine::LabelTTF* label : {m_labelTitle, m_labelDescription})
        if (label != nullptr) label->setColor(m_isDone ? kDoneText : kOpenText);
}

bool PlayerCellReward::handleRestImageLoaded(RestImage* image) {
    if (image != nullptr) image->setOpacity(255);
    return true;
}

void PlayerCellReward::registerWithTouchDispatcher() {
    // The last argument asks for swallowing, but that applies only to claimed touches;
    // ccTouchBegan returns false, so nothing is held back from the table.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool PlayerCellReward::ccTouchBegan(engine::Touch*, engine::Event*) {
    return false;
}

void PlayerCellReward::cleanup() {
    // A picture that finishes loading after this point must not call back into the row, so the
    // delegate is cleared before the base class cleans up.
    if (m_badge != nullptr) m_badge->setRestImageDelegate(nullptr);
    ZelvaroTableCell::cleanup();
}

engine::SEL_MenuHandler PlayerCellReward::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerCellReward::onResolveCCBCCControlSelector(engine::Ref*, const char*) {
    return nullptr;
}

bool PlayerCellReward::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                 engine::Node* node) {
    // Members of another target are answered with true as well, the same result as an unmatched
    // name.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBackground);
    ZELVARO_BIND_MEMBER("ccb_sprite_badge", engine::Sprite, m_spriteBadge);
    ZELVARO_BIND_MEMBER("ccb_label_title", engine::LabelTTF, m_labelTitle);
    ZELVARO_BIND_MEMBER("ccb_label_description", engine::LabelTTF, m_labelDescription);
    ZELVARO_BIND_MEMBER("ccb_label_chips", engine::LabelTTF, m_labelChips);
    ZELVARO_BIND_MEMBER("ccb_label_xp", engine::LabelTTF, m_labelXp);
    return true;
}

bool PlayerCellReward::onAssignCCBCustomProperty(engine::Ref*, const char*, const engine::SceneValue&) {
    return true;
}
