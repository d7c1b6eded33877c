/*
 * Runs the popup that lists friends and invites them to the current table. Loading locks the
 * screen, builds the list, registers for replies and asks for the friends; a good reply schedules
 * the reload that fills the list and unlocks. Details for each friend then arrive one by one and
 * go to the data source. Touches enter through the popup, which handles its own two controls and
 * passes the rest to the list, and the list reports a touched row back through
 * handleTableCellTouched. Stored serials separate the popup's own replies from others.
 */
#include "social/PlayerInviteFriendsPopup.h"

#include <cstring>

#include "controls/QelTableView.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "engine/TouchDispatcher.h"
#include "frame/SessionValues.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/Loca.h"
#include "records/RestStatusObject.h"
#include "records/RestUser.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "screens/SceneMemberBinding.h"
#include "social/DynamicTableDataSourcePlayerInvitePopup.h"
#include "social/FriendsAndGiftsScreen.h"
#include "social/SocialUi.h"
#include "social/TableViewCellPlayerInvitePopup.h"

namespace {

RestNotificationCenter* restCentre() {
    return RestNotificationCenter::sharedNotificationCenter();
}

}  // namespace

bool PlayerInviteFriendsPopup::init() {
    if (!ZelvaroPopup::init()) return false;
    // Priority and swallowing work together with ccTouchBegan, which returns true for every touch,
    // so nothing beneath the popup reacts while it is open.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void PlayerInviteFriendsPopup::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    ZelvaroScreen::onNodeLoaded();
    // This lock is released by scheduledDataSourceReload, which only a successful friend reply
    // schedules; during retries the popup stays locked.
    setScreenLockedWithSpinner(true, engine::Point(0.f, 0.f));
    setTouchEnabled(true);
    setupTable();
    setZOrder(kZOrder);
}

// Needs m_spriteBg bound, as the list is laid out from it. The request comes last, when the data
// source exists and both observers are in place.
void PlayerInviteFriendsPopup::setupTable() {
    m_dataSource = new DynamicTableDataSourcePlayerInvitePopup();
    // The RefPtr keeps the sample row alive until the end of this method, since the list is built
    // from its background sprite.
    engine::RefPtr<engine::Node> row(readNodeFromCCBI(kRowFile));
    auto* cell = dynamic_cast<TableViewCellPlayerInvitePopup*>(row.get());
    m_tableView = addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
        m_spriteBg, cell != nullptr ? cell->getSpriteBG() : nullptr, m_dataSource, this, true);
    // The row was read only for its size; its picture lets go of it.
    if (row) row->cleanup();
    // With no list view nothing has taken over the data source, so it is deleted here. The null
    // pointer then makes the later handlers skip it.
    if (m_tableView == nullptr) {
        delete m_dataSource;
        m_dataSource = nullptr;
    }
    restCentre()->observe<getType::Friends>(this, &PlayerInviteFriendsPopup::receivedRESTFriendsList);
    restCentre()->observe<getType::UserInfo>(this, &PlayerInviteFriendsPopup::receivedRESTFriendInfo);
    requestFriends();
}

void PlayerInviteFriendsPopup::requestFriends() {
    // Each call replaces the serial, so after a retry only the reply to the newest request counts.
    m_friendsSerial = RestCommunication::sharedRestCommunication()->getFriends();
}

void PlayerInviteFriendsPopup::onEnter() {
    ZelvaroPopup::onEnter();
    // The flag blocks a second tap while the friends screen is being opened; coming back on stage
    // allows the button again.
    m_friendsScreenOpened = false;
}

// Forgetting the join serials along with the observers means that an answer to an invitation sent
// before leaving no longer opens a box.
void PlayerInviteFriendsPopup::onExit() {
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
    restCentre()->removeAllObservers(this);
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    m_joinSerials.clear();
    ZelvaroPopup::onExit();
}

void PlayerInviteFriendsPopup::receivedRESTFriendsList(RestStatusObject* result) {
    if (result == nullptr || result->requestSerial != m_friendsSerial) return;
    if (result->success) {
        restCentre()->removeObserverForGetType(this, getType::Friends);
        // The reload is left to the scheduler, so the list is not rebuilt in the middle of
        // handling this reply.
        scheduleOnce([this](float dt) { scheduledDataSourceReload(dt); }, "scheduledDataSourceReload", 0.f);
        auto* client = RestCommunication::sharedRestCommunication();
        // Two requests go out per friend, so 30 friends cause 60. The info replies reach
        // receivedRESTFriendInfo, whose observer stays registered when the one for the list is
        // removed.
        for (const auto& entry : SessionValues::sharedSessionValues()->friends) {
            (void)client->getStats(entry.id);
            (void)client->getInfo(entry.id);
        }
    } else if (getParent() != nullptr) {
        // A popup read but never placed anywhere asks nothing again and keeps nothing alive.
        scheduleOnce([this](float) { requestFriends(); }, "retryFriends", kRetryDelay);
    }
    // Runs after a failed reply as well and then reflects the friends the session already holds.
    showFriendCount();
}

void PlayerInviteFriendsPopup::showFriendCount() {
    const bool none = SessionValues::sharedSessionValues()->friends.empty();
    if (m_labelHeader != nullptr)
        m_labelHeader->setString(
            qelkit::Loca::getLocalizedString(none ? "_tableinvite nofriends head_" : "_invitefriendshead_"));
    // The notice layer's visibility also decides whether ccTouchBegan accepts a tap on the invite
    // button inside it.
    if (m_layerNoFriends != nullptr) m_layerNoFriends->setVisible(none);
}

void PlayerInviteFriendsPopup::scheduledDataSourceReload(float) {
    // The data source must be rebuilt before the view reads it again, and the lock ends only when
    // the rows are there.
    if (m_dataSource != nullptr) m_dataSource->reinitialize();
    if (m_tableView != nullptr) m_tableView->reloadData();
    setScreenLockedWithSpinner(false, engine::Point());
}

void PlayerInviteFriendsPopup::receivedRESTFriendInfo(RestUser* result) {
    // No serial is compared here, so any successful user info is passed on and the data source has
    // to sort out which friend it concerns.
    if (result == nullptr || !result->success || m_dataSource == nullptr) return;
    m_dataSource->handleRestUserPacket(result);
}

void PlayerInviteFriendsPopup::handleTableCellTouched(QelTableView*, engine::TableViewCell* row,
                                                      engine::Touch* touch) {
    if (row == nullptr) return;
    // The row is only a container; the content with the button hangs below it under a fixed tag. A
    // tap beside the button does nothing.
    auto* cell = dynamic_cast<TableViewCellPlayerInvitePopup*>(row->getChildByTag(CELL_CONTENT_NODE_TAG));
    if (cell == nullptr || !isNodeTapped(touch, cell->getButtonInvite())) return;
    bumpNode(cell->getButtonInvite(), 0.25f, 1.05f);
    // The table id is read at the moment of the tap and narrowed to int for the request.
    invitePlayerToGame(cell->getPlayerId(),
                       static_cast<int>(SessionValues::sharedSessionValues()->currentTableId));
}

// Several invitations may be open at once, so their serials are collected in a set instead of one
// field.
void PlayerInviteFriendsPopup::invitePlayerToGame(int friendId, int gameId) {
    restCentre()->observe<postType::JoinTable>(this, &PlayerInviteFriendsPopup::handleJoinTableResponse);
    m_joinSerials.insert(RestCommunication::sharedRestCommunication()->sendJoinTable(friendId, gameId));
}

void PlayerInviteFriendsPopup::handleJoinTableResponse(RestStatusObject* result) {
    if (result == nullptr || m_joinSerials.count(result->requestSerial) == 0) return;
    // The first answer ends the wait for every invitation sent meanwhile.
    m_joinSerials.clear();
    SocialUi::showReplyMessageBox(result->success ? "_information_" : "_error_", result);
    restCentre()->removeObserverForPostType(this, postType::JoinTable);
}

void PlayerInviteFriendsPopup::openFriendsScreen() {
    // Set before the scene is pushed, so a further tap during the change cannot push it twice.
    m_friendsScreenOpened = true;
    bumpNode(m_buttonInviteFriends, 0.25f, 1.05f);
    if (auto* friends = dynamic_cast<FriendsAndGiftsScreen*>(pushSceneFromCCBI(kFriendsScreenFile)))
        friends->switchToInvites();
}

// The order matters: the close sprite is tested first, then the notice's button, then the list.
// Returning true even for a touch that hits nothing keeps it from the screen below.
bool PlayerInviteFriendsPopup::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (isNodeTapped(touch, m_spriteClose, kCloseAreaFactor)) {
        if (ZelvaroScreen* parent = parentScreen()) parent->handleClosePopupRequest(this);
        return true;
    }
    if (m_layerNoFriends != nullptr && m_layerNoFriends->isVisible() && !m_friendsScreenOpened &&
        isNodeTapped(touch, m_buttonInviteFriends)) {
        openFriendsScreen();
        return true;
    }
    if (m_tableView != nullptr && m_tableView->isTapped(touch)) {
        // Remembers whether the list took this touch; the moved, ended and cancelled handlers
        // forward only when it did.
        m_listHasTouch = m_tableView->ccTouchBegan(touch, event);
    }
    return true;
}

void PlayerInviteFriendsPopup::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    // Moves outside the list are dropped, but the touch still belongs to the list and its end is
    // delivered wherever it happens.
    if (m_listHasTouch && m_tableView != nullptr && m_tableView->isTapped(touch))
        m_tableView->ccTouchMoved(touch, event);
}

void PlayerInviteFriendsPopup::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    // Only a touch whose beginning the list took ends there.
    if (!m_listHasTouch || m_tableView == nullptr) return;
    // Cleared before forwarding, so a call that comes back into the popup finds no open touch.
    m_listHasTouch = false;
    // The list may call back into the popup while it handles the end of the touch; this reference
    // keeps the popup alive until that call has returned.
    engine::RefPtr<PlayerInviteFriendsPopup> keep(this);
    m_tableView->ccTouchEnded(touch, event);
}

void PlayerInviteFriendsPopup::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!m_listHasTouch || m_tableView == nullptr) return;
    m_listHasTouch = false;
    m_tableView->ccTouchCancelled(touch, event);
}

// Does nothing by itself; it gives onResolveCCBCCControlSelector a method to return for that
// selector name. Taps on this popup are handled in the touch methods.
void PlayerInviteFriendsPopup::handleButtonTapped(engine::Ref*, unsigned) {}

engine::SEL_MenuHandler PlayerInviteFriendsPopup::onResolveCCBCCMenuItemSelector(engine::Ref*, const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler PlayerInviteFriendsPopup::onResolveCCBCCControlSelector(
    engine::Ref* target, const char* selectorName) {
    if (target != this || selectorName == nullptr) return nullptr;
    if (std::strcmp(selectorName, "handleButtonTapped") == 0)
        return cccontrol_selector(PlayerInviteFriendsPopup::handleButtonTapped);
    return nullptr;
}

bool PlayerInviteFriendsPopup::onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                                         engine::Node* node) {
    // Members of other targets are reported as handled and left alone. All bindings must be done
    // before onNodeLoaded, which builds the list from them.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_bg", engine::Sprite, m_spriteBg);
    ZELVARO_BIND_MEMBER("ccb_label_header", engine::LabelTTF, m_labelHeader);
    ZELVARO_BIND_MEMBER("ccb_close_sprite", engine::Sprite, m_spriteClose);
    ZELVARO_BIND_MEMBER("ccb_layer_nofriends", engine::Layer, m_layerNoFriends);
    ZELVARO_BIND_MEMBER("ccb_button_invitefriends", engine::Sprite, m_buttonInviteFriends);
    return true;
}

bool PlayerInviteFriendsPopup::onAssignCCBCustomProperty(engine::Ref*, const char*,
                                                         const engine::SceneValue&) {
    return false;
}
