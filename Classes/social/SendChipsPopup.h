#pragma once

#include <vector>

#include "controls/QelCCControlDynamicTableViewDelegate.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "records/RestStructDefinition.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class Layer;
class LabelTTF;
class Sprite;
}  // namespace engine
class DynamicTableDataSourceSendChips;
class TableBuyInPopup;

/// "SendChipsPopup.ccbi": the send-chips recipient picker. The upper list holds the session's
/// friends (the player himself left out), each with a choose control; a chosen friend appears
/// once in the lower list, with a remove control. The send control, with at least one recipient,
/// opens the stake popup for sending chips on this popup (10000 shared among the recipients) and
/// sets no delegate on it. Its touches are taken after the stake popup's, and it claims every
/// touch. Main thread.
class SendChipsPopup : public ZelvaroPopup,
                       public engine::SelectorResolver,
                       public engine::MemberVariableAssigner,
                       public QelCCControlDynamicTableViewDelegate {
  public:
    static constexpr int kTouchPriority = -18999;
    static constexpr int kZOrder = 170;
    static constexpr float kCloseAreaFactor = 4.f;
    static constexpr float kSendChipsMaximum = 10000.f;
    static constexpr const char* kSceneFile = "SendChipsPopup.ccbi";
    static constexpr const char* kFriendRowFile = "TableViewCellSendChipsPlayerShort.ccbi";
    static constexpr const char* kChosenRowFile = "TableViewCellSendChipsChosenPlayerShort.ccbi";
    static constexpr const char* kStakePopupFile = "TableBuyInPopup.ccbi";

    SendChipsPopup() : ZelvaroPopup(popupType::SendChips) { setScreenName("SendChipsPopup"); }
    bool init() override;

    /// Adds the friend to the recipients unless he is one already.
    void choosePlayer(const RestStructDefinition::Friend& player);
    /// Takes the friend out of the recipients.
    void removePlayer(int playerId);
    /// With recipients: the stake popup for sending chips, added to this popup; else nothing.
    void sendTapped();

    const std::vector<RestStructDefinition::Friend>& getChosenPlayers() const { return m_chosen; }
    QelTableView* getFriendsList() const { return m_friendsList; }
    QelTableView* getChosenList() const { return m_chosenList; }
    DynamicTableDataSourceSendChips* getFriendsSource() const { return m_friendsSource; }
    DynamicTableDataSourceSendChips* getChosenSource() const { return m_chosenSource; }
    /// The stake popup opened last while it is still a child of this popup; else null.
    TableBuyInPopup* getStakePopup() const;

    void handleTableCellTouched(QelTableView* table, engine::TableViewCell* row,
                                engine::Touch* touch) override;
    void onEnter() override;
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
    ~SendChipsPopup() override = default;

  private:
    QelTableView* addList(engine::Layer* proxy, DynamicTableDataSourceSendChips*& source,
                          const char* rowFile);
    void reloadFriends();
    void reloadChosen();
    /// The list the touch falls in, or null.
    QelTableView* listAt(engine::Touch* touch) const;

    std::vector<RestStructDefinition::Friend> m_chosen;
    QelTableView* m_friendsList = nullptr;
    QelTableView* m_chosenList = nullptr;
    DynamicTableDataSourceSendChips* m_friendsSource = nullptr;  // owned by its list view
    DynamicTableDataSourceSendChips* m_chosenSource = nullptr;   // owned by its list view
    QelTableView* m_touchedList = nullptr;
    engine::Node* m_stakePopup = nullptr;  // not owned: looked for among the children

    engine::Sprite* m_spriteBg = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Sprite* m_spriteClose = nullptr;
    engine::Layer* m_layerFriends = nullptr;
    engine::Layer* m_layerChosen = nullptr;
    engine::Sprite* m_buttonSend = nullptr;
};

class SendChipsPopupLoader : public ZelvaroPopupLoader<SendChipsPopupLoader, SendChipsPopup> {};
