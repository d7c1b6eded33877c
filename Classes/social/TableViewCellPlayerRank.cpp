/*
 * Shows one ranked friend and passes taps on its send-chips button to the current screen. The
 * scene reader binds the nodes and the tap handler by name, then onNodeLoaded turns touches on and
 * replaces the avatar placeholder with a picture that reports to this row. Values from the setters
 * are written by scheduledUpdate to whichever nodes were found. The row registers with the touch
 * dispatcher but declines what it is offered, and it leaves the dispatcher on exit.
 */
#include "social/TableViewCellPlayerRank.h"

#include <cstring>

#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "frame/GameConfiguration.h"
#include "rest/RestImage.h"
#include "screens/SceneMemberBinding.h"
#include "screens/ZelvaroScreen.h"
#include "social/SocialUi.h"

TableViewCellPlayerRank::~TableViewCellPlayerRank() = default;

void TableViewCellPlayerRank::setCounterText(const std::string& text) {
    m_counterText = text;
    // The label is still null before the scene has been loaded; the stored text is then shown by
    // scheduledUpdate.
    if (m_labelCounter != nullptr) m_labelCounter->setString(text);
}

void TableViewCellPlayerRank::setAvatar(const std::string& base, const std::string& file) {
    m_avatarBase = base;
    m_avatarFile = file;
}

void TableViewCellPlayerRank::scheduledUpdate() {
    if (m_labelName != nullptr) m_labelName->setString(m_nameText);
    if (m_labelCounter != nullptr) m_labelCounter->setString(m_counterText);
    if (m_labelChips != nullptr) m_labelChips->setString(m_chipsText);
    if (m_online) {
        if (m_spriteOnline != nullptr) m_spriteOnline->setVisible(true);
    } else if (m_spriteOffline != nullptr) {
        m_spriteOffline->setVisible(true);
    }
    if (m_picture != nullptr) m_picture->loadImageAtURL(m_avatarBase, m_avatarFile, false);
}

void TableViewCellPlayerRank::cleanup() {
    // The picture reports to this row; clearing that first keeps it from calling a row whose tree
    // is being taken down.
    if (m_picture != nullptr) m_picture->setRestImageDelegate(nullptr);
    ZelvaroTableCell::cleanup();
}

void TableViewCellPlayerRank::onExit() {
    // The dispatcher drops the row here, so no touch is sent to one that has left the stage.
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
    ZelvaroTableCell::onExit();
}

void TableViewCellPlayerRank::registerWithTouchDispatcher() {
    // Registered to swallow what it claims, but as ccTouchBegan claims nothing, touches go on to
    // the next delegate.
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool TableViewCellPlayerRank::ccTouchBegan(engine::Touch*, engine::Event*) {
    // After a refusal the dispatcher sends no move or end for that touch, which is why the two
    // handlers below are empty.
    return false;
}
void TableViewCellPlayerRank::ccTouchMoved(engine::Touch*, engine::Event*) {}
void TableViewCellPlayerRank::ccTouchEnded(engine::Touch*, engine::Event*) {}

bool TableViewCellPlayerRank::handleTouchBeganForNode(engine::Touch*, engine::Node*) {
    return false;
}

void TableViewCellPlayerRank::handleButtonTapped(engine::Ref* sender, unsigned /*event*/) {
    // The scene can attach this handler to other controls too, so the sender must be the
    // send-chips button itself. While that is unbound, no sender matches.
    if (sender == nullptr || sender != m_buttonSendChips) return;
    auto* screen = dynamic_cast<ZelvaroScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
    // The screen receives the row's table cell with the button and decides what to do; without a
    // ZelvaroScreen in front the tap is dropped.
    if (screen != nullptr) screen->handleTapOnCellAndButton(getTableViewCell(), sender);
}

engine::SEL_MenuHandler TableViewCellPlayerRank::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler TableViewCellPlayerRank::onResolveCCBCCControlSelector(
    engine::Ref* target, const char* selectorName) {
    // The null test has to come before strcmp, which must not be given a null pointer.
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(TableViewCellPlayerRank::handleButtonTapped);
    return nullptr;
}

bool TableViewCellPlayerRank::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                        engine::Node* node) {
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_label_player_name", engine::LabelTTF, m_labelName);
    ZELVARO_BIND_MEMBER("ccb_label_player_chip_count", engine::LabelTTF, m_labelChips);
    ZELVARO_BIND_MEMBER("ccb_label_counter", engine::LabelTTF, m_labelCounter);
    ZELVARO_BIND_MEMBER("ccb_sprite_avatar_proxy", engine::Sprite, m_spriteAvatarProxy);
    ZELVARO_BIND_MEMBER("ccb_online_status", engine::Sprite, m_spriteOnline);
    ZELVARO_BIND_MEMBER("ccb_offline_status", engine::Sprite, m_spriteOffline);
    ZELVARO_BIND_MEMBER("ccb_button_send_chips", engine::ControlButton, m_buttonSendChips);
    return false;
}

bool TableViewCellPlayerRank::onAssignCCBCustomProperty(engine::Ref*, const char*,
                                                        const engine::SceneValue&) {
    return false;
}

void TableViewCellPlayerRank::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
    m_picture = SocialUi::replacePlaceholderWithPicture(m_spriteAvatarProxy, this);
    // The placeholder has left the tree by now. If none was bound, m_picture is null and
    // scheduledUpdate skips the load.
    m_spriteAvatarProxy = nullptr;
}
