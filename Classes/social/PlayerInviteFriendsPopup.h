/*
 * Declares the popup for inviting friends and the constants, pointers and flags its steps share.
 * After init and binding, onNodeLoaded calls setupTable, which creates the list and asks for the
 * friends; the received methods take the replies. The touch methods feed the list, which answers
 * through the table delegate interface. Serials guard the friend and join replies, while two flags
 * carry touch and navigation state from one call to the next.
 */
#pragma once

#include <cstdint>
#include <set>

#include "controls/QelCCControlDynamicTableViewDelegate.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class Layer;
class LabelTTF;
class Sprite;
}  // namespace engine
class DynamicTableDataSourcePlayerInvitePopup;
class RestStatusObject;
class RestUser;

/// "PlayerInviteFriendsPopup.ccbi": the player's friends, each with a button that invites him to
/// the current table; without friends a notice whose button opens the friends screen on its
/// invitations. Locked until the friend list has arrived; a failed list is asked again a second
/// later while the popup is on stage. Claims every touch. Main thread.
class PlayerInviteFriendsPopup : public ZelvaroPopup,
                                 public engine::SelectorResolver,
                                 public engine::MemberVariableAssigner,
                                 public engine::TextFieldDelegate,
                                 public QelCCControlDynamicTableViewDelegate {
  public:
    static constexpr int kTouchPriority = -20001;
    static constexpr int kZOrder = 170;
    // Seconds between a failed friend reply and the next request.
    static constexpr float kRetryDelay = 1.f;
    // Used only for the close sprite's tap test; the other tap tests run without a factor.
    static constexpr float kCloseAreaFactor = 4.f;
    // Read once in setupTable as a sample, to give the list its row size.
    static constexpr const char* kRowFile = "TableViewCellPlayerInvitePopup.ccbi";
    static constexpr const char* kFriendsScreenFile = "FriendsAndGiftsScreen.ccbi";

    PlayerInviteFriendsPopup() : ZelvaroPopup(popupType::ListPopup) {}
    bool init() override;

    // Meant to run once per popup: every call creates a new data source and list and sends another
    // friend request.
    void setupTable();
    void receivedRESTFriendsList(RestStatusObject* result);
    void receivedRESTFriendInfo(RestUser* result);
    // Also the only place that lifts the lock set in onNodeLoaded.
    void scheduledDataSourceReload(float dt = 0.f);
    void handleTableCellTouched(QelTableView* table, engine::TableViewCell* row,
                                engine::Touch* touch) override;
    // Registers for the answer before sending and adds the request's serial to m_joinSerials.
    void invitePlayerToGame(int friendId, int gameId);
    void handleJoinTableResponse(RestStatusObject* result);
    void handleButtonTapped(engine::Ref* sender, unsigned event);

    QelTableView* getTableView() const { return m_tableView; }
    // Null before setupTable and also when the list view could not be created.
    DynamicTableDataSourcePlayerInvitePopup* getDataSource() const { return m_dataSource; }
    engine::LabelTTF* getHeaderLabel() const { return m_labelHeader; }
    engine::Layer* getNoFriendsLayer() const { return m_layerNoFriends; }
    engine::Sprite* getCloseSprite() const { return m_spriteClose; }
    engine::Sprite* getInviteFriendsButton() const { return m_buttonInviteFriends; }

    void onEnter() override;
    // Drops the touch registration, the observers of both notification centres and the open
    // invitations.
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    ~PlayerInviteFriendsPopup() override = default;

  private:
    // Used for the first request and for each retry.
    void requestFriends();
    // Chooses the header text and shows or hides the notice, depending on whether the session's
    // friend list is empty.
    void showFriendCount();
    void openFriendsScreen();

    QelTableView* m_tableView = nullptr;
    DynamicTableDataSourcePlayerInvitePopup* m_dataSource = nullptr;  // owned by the list view
    // Serial of the newest friend request; replies with another serial are ignored.
    std::uint64_t m_friendsSerial = 0;
    // Invitations still waiting for an answer; emptied by the first matching answer and on leaving
    // the stage.
    std::set<std::uint64_t> m_joinSerials;
    // True from a touch the list accepted until that touch ends or is cancelled.
    bool m_listHasTouch = false;
    // Stops the notice's button from opening the friends screen again before the popup re-enters
    // the stage.
    bool m_friendsScreenOpened = false;

    // Bound from the scene file by name; a pointer stays null when its name is not found, so most
    // uses test it first.
    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Sprite* m_spriteClose = nullptr;
    engine::Layer* m_layerNoFriends = nullptr;
    engine::Sprite* m_buttonInviteFriends = nullptr;
};

class PlayerInviteFriendsPopupLoader
    : public ZelvaroPopupLoader<PlayerInviteFriendsPopupLoader, PlayerInviteFriendsPopup> {};
