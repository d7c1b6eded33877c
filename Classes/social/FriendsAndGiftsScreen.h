/*
 * Joins four roles in one object: scene-file binder, keyboard handler, reply receiver and delegate
 * of the rows in its lists. The tab enum ties the state together: its value indexes both the list
 * views and the tab buttons, while the current tab, button and view are kept beside those arrays.
 * Rows report back through the delegate overrides, and replies arrive through the received and
 * handle methods. Ownership is split, with the data sources belonging to the views and the
 * delegates to the screen, so the order of teardown matters.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/TextFieldDelegate.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"
#include "social/FriendsAndGiftsTab.h"
#include "social/PlayerCellInviteMessageDelegate.h"
#include "social/PlayerCellRequestDelegate.h"
#include "social/PlayerCellRequestMailDateDelegate.h"
#include "social/PlayerCellSendRequestDelegate.h"

namespace engine {
class ControlButton;
class LabelTTF;
class LayerColor;
class Sprite;
}  // namespace engine
// These stay incomplete types here. The unique_ptr members below need the full delegate classes
// wherever the screen's constructor and destructor are defined, so neither may be given an inline
// body in this header.
class DynamicTableDataSourcePlayerGift;
class DynamicTableDataSourcePlayerInvite;
class DynamicTableDataSourcePlayerRequest;
class DynamicTableDelegatePlayerGift;
class DynamicTableDelegatePlayerInvite;
class DynamicTableDelegatePlayerRequest;
class DynamicTableViewDataSourcePlayerRank;
class DynamicTableViewDelegatePlayerRank;
class RestStatusObject;
class RestUser;

/// "FriendsAndGiftsScreen.ccbi": the player's friends in four tabs, one list each (ranking,
/// requests, invitations by mail, gifts), one visible at a time. Pushed as a scene of its own and
/// left by popping it. Replies are taken only for the requests the screen made itself (user
/// records from anyone); failed list loads are asked again a second later while the screen is on
/// stage. Main thread.
class FriendsAndGiftsScreen : public ZelvaroScreen,
                              public engine::SelectorResolver,
                              public engine::MemberVariableAssigner,
                              public engine::TextFieldDelegate,
                              public PlayerCellRequestDelegate,
                              public PlayerCellSendRequestDelegate,
                              public PlayerCellInviteMessageDelegate,
                              public PlayerCellRequestMailDateDelegate {
  public:
    // The engine's dispatcher asks targeted delegates with lower numbers first, so -2 comes ahead
    // of those registered at 0. The gift and add-recipient rows use the same number.
    static constexpr int kTouchPriority = -2;
    static constexpr int kMessageFieldTag = 168;
    static constexpr float kRetryDelay = 1.f;
    static constexpr float kInterstitialDelay = 1.f;
    static constexpr float kBackDelay = 0.3f;

    FriendsAndGiftsScreen();
    bool init() override;

    void switchToRanking();
    void switchToRequests();
    void switchToInvites();
    void switchToGifts();
    void refreshPendingFriends();

    FriendsAndGiftsTab::type getCurrentTab() const { return m_currentTab; }
    // Starts null although the current tab already starts as Ranking, so the tab value alone does
    // not prove that a list is on show.
    QelTableView* getCurrentTableView() const { return m_currentTableView; }
    // The tab value is used as the array index without a range check: Gifts is 3 and reads the
    // last of four slots, while 4 would read past the end. The result is null until the slot has
    // been filled.
    QelTableView* getTableView(FriendsAndGiftsTab::type tab) const { return m_tableViews[tab]; }
    // Indexed like getTableView, with the same range of 0 to 3 and the same null result for a slot
    // not yet filled.
    engine::ControlButton* getTabButton(FriendsAndGiftsTab::type tab) const { return m_tabButtons[tab]; }
    // This and the three getters after it hand out borrowed pointers. The list views own the
    // sources, so a caller must not delete one or keep it longer than its view.
    DynamicTableViewDataSourcePlayerRank* getRankDataSource() const { return m_rankSource; }
    DynamicTableDataSourcePlayerRequest* getRequestDataSource() const { return m_requestSource; }
    DynamicTableDataSourcePlayerInvite* getInviteDataSource() const { return m_inviteSource; }
    DynamicTableDataSourcePlayerGift* getGiftDataSource() const { return m_giftSource; }
    float getKeyboardLift() const { return m_keyboardLift; }
    bool isInterstitialPending() const { return m_interstitialPending; }

    // Replies
    void receivedRESTFriendsList(RestStatusObject* result);
    // Takes the user record itself instead of a status object. Since user records are accepted
    // whoever asked for them, a record arriving here need not belong to a request of this screen.
    void receivedRESTFriendInfo(RestUser* result);
    void receivedRESTPendingFriendsList(RestStatusObject* result);
    void handleInviteFriendResponse(RestStatusObject* result);

    // Rows
    void handlePlayerRequestApproved(PlayerCellRequest* cell) override;
    void handlePlayerRequestDenied(PlayerCellRequest* cell) override;
    void handlePlayerSendRequestRenewed(PlayerCellSendRequest* cell) override;
    void handlePlayerSendRequestDeleted(PlayerCellSendRequest* cell) override;
    void handleResendMailInvitationSuccess(PlayerCellRequestMailDate* cell) override;
    void handleRemoveMailInvitationSuccess(PlayerCellRequestMailDate* cell) override;
    void handleSendInvitationButtonTapped(PlayerCellInviteMessage* cell) override;
    using ZelvaroScreen::handleAddCellAtIdxAndCCBIFilename;
    // Overriding one overload would hide the base's others of the same name, which is why a using
    // line precedes it; the same holds for the other pairs below. The add-recipient row calls this
    // with itself as the row and its own current index, so inserting at that index puts the new
    // row above it.
    void handleAddCellAtIdxAndCCBIFilename(QelTableView* table, engine::TableViewCell* row, unsigned index,
                                           const std::string& file) override;
    using ZelvaroScreen::handleRemoveCell;
    void handleRemoveCell(QelTableView* table, engine::TableViewCell* row) override;
    using ZelvaroScreen::handleTapOnCellOfTable;
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) override;
    // Differs from the overload above only in carrying the touch, which an implementation needs to
    // tell which part of the cell was hit.
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table, engine::Touch* touch) override;
    using ZelvaroScreen::handleTapOnCellAndButton;
    void handleTapOnCellAndButton(engine::TableViewCell* row, engine::Ref* button) override;

    // Keyboard
    bool shouldAttachKeyboardToTextfieldForTouch(engine::Node* node, engine::Touch* touch,
                                                 engine::Event* event) override;
    void keyboardWillShow(engine::IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(engine::IMEKeyboardNotificationInfo& info) override;
    void scrollTableToBottom();

    void handleButtonTapped(engine::Ref* sender, unsigned event);
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    // The float parameter gives this the shape of a scheduler callback, and its default of 0 lets
    // the same method be called directly.
    void showInterstitial(float dt = 0.f);

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    using ZelvaroScreen::onNodeLoaded;
    // The scene reader makes its member assignments for a node before this call, so bound pointers
    // can be used from here on, but not in the constructor.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    /// The list views leave the scene graph before the delegates go.
    ~FriendsAndGiftsScreen() override;

  private:
    // Must match the tab enum, whose values run from 0 to 3. A fifth tab with value 4 needs a
    // count of 5, or both arrays would be indexed past their end.
    static constexpr std::size_t kTabCount = 4;

    void setupTableUI();
    void initAllTables();
    void setupButtons();
    void setupBadges();
    void switchTo(FriendsAndGiftsTab::type tab);
    void showTableExclusively(QelTableView* table);
    void resetButtonHighlighting();
    // This and the method below take a float because the engine's scheduler passes the elapsed
    // time to its callbacks.
    void scheduledDataSourceReloadRank(float dt);
    void scheduledDataSourceReloadRequests(float dt);
    void requestFriends();
    void requestPendingFriends();
    /// Takes the row holding the content out of the requests list at once and shows the list
    /// without it, then asks for the pending lists again.
    void removeRequestRowAndRefresh(engine::Node* content);
    void runTimelineOfTab(FriendsAndGiftsTab::type tab);

    FriendsAndGiftsTab::type m_currentTab = FriendsAndGiftsTab::Ranking;
    engine::ControlButton* m_currentTabButton = nullptr;
    QelTableView* m_currentTableView = nullptr;
    // The empty braces set the slots of both arrays to null, so a tab that has not been set up
    // reads as null and not as an indeterminate pointer.
    std::array<QelTableView*, kTabCount> m_tableViews{};
    std::array<engine::ControlButton*, kTabCount> m_tabButtons{};
    // The list views own the data sources; the screen owns the delegates.
    DynamicTableViewDataSourcePlayerRank* m_rankSource = nullptr;
    DynamicTableDataSourcePlayerRequest* m_requestSource = nullptr;
    DynamicTableDataSourcePlayerInvite* m_inviteSource = nullptr;
    DynamicTableDataSourcePlayerGift* m_giftSource = nullptr;
    // The delegates are destroyed only after the destructor's body has run, in reverse order of
    // declaration. The body is therefore the last place where the list views can be detached while
    // the delegates still exist.
    std::unique_ptr<DynamicTableViewDelegatePlayerRank> m_rankDelegate;
    std::unique_ptr<DynamicTableDelegatePlayerRequest> m_requestDelegate;
    std::unique_ptr<DynamicTableDelegatePlayerInvite> m_inviteDelegate;
    std::unique_ptr<DynamicTableDelegatePlayerGift> m_giftDelegate;
    bool m_tablesCreated = false;
    float m_keyboardLift = 0.f;
    // Starts true, so a new screen reports a pending interstitial through isInterstitialPending
    // until the flag is cleared.
    bool m_interstitialPending = true;
    bool m_leaving = false;
    // Kept apart from the pending-friends number below, so that starting one kind of load need not
    // disturb the other. Both begin at 0.
    std::uint64_t m_friendsSerial = 0;
    std::uint64_t m_pendingSerial = 0;

    // The node pointers from here down start null and, being raw, keep nothing alive: they are
    // usable only once assigned and only while their nodes exist.
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Sprite* m_buttonBack = nullptr;
    engine::Sprite* m_buttonSendChips = nullptr;
    engine::LayerColor* m_proxyTableView = nullptr;
    engine::LayerColor* m_proxyTableViewCell = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_spriteBgHead = nullptr;
    engine::Sprite* m_spriteRequestsBadge = nullptr;
    engine::LabelTTF* m_labelRequestsBadge = nullptr;
    engine::Sprite* m_spriteGiftsBadge = nullptr;
    engine::LabelTTF* m_labelGiftsBadge = nullptr;
};

// Passes itself and the screen class as template arguments, so the shared loader template knows
// both types at compile time and no body is needed here.
class FriendsAndGiftsScreenLoader
    : public ZelvaroScreenLoader<FriendsAndGiftsScreenLoader, FriendsAndGiftsScreen> {};
