#pragma once

#include <cstdint>
#include <vector>

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "net/PacketPokerTableList.h"
#include "net/PacketPokerTourneyList.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"
#include "table/GamePopupType.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
class QelCCControlSlider;
class TableBuyInPopupDelegate;
class TCPBasePacket;

/// "TableBuyInPopup.ccbi": the stake chosen with one slider. Its kind is set by the opener right
/// after the popup was added: the cash list (play opens the table screen prepared when the list
/// arrived and joins the chosen table), the sit-and-go and scheduled-tourney lists (play registers,
/// or unregisters a scheduled tourney), or an amount of chips to send (play tells the delegate).
///
/// Openers: add the file to a screen, then for send chips set the delegate and call
/// `setupTypeSendChips`, and finally `setupForPopupType(kind)`. Main thread.
class TableBuyInPopup : public ZelvaroPopup,
                        public engine::MemberVariableAssigner,
                        public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -19000;
    static constexpr float kSendChipsMinimum = 100.f;

    TableBuyInPopup() : ZelvaroPopup(popupType::TableBuyIn) { setScreenName("TableBuyInPopup"); }
    static TableBuyInPopup* create();
    bool init() override;

    virtual TableBuyInPopupDelegate* getTableBuyInPopupDelegate() const { return m_delegate; }
    virtual void setTableBuyInPopupDelegate(TableBuyInPopupDelegate* delegate) { m_delegate = delegate; }
    virtual engine::LabelTTF* getLabelHeader() const { return m_labelHeader; }
    virtual void setLabelHeader(engine::LabelTTF* label) { m_labelHeader = label; }

    /// Stores the kind and prepares labels, observers and the first list request.
    void setupForPopupType(GamePopupType::type kind);
    /// The send-chips amount: at slider value 1 `maximum / divisor` (a divisor of 0 counts as 1).
    void setupTypeSendChips(float maximum, unsigned divisor);

    void receivedTableList(TCPBasePacket* packet);
    void receivedTourneyList(TCPBasePacket* packet);
    void handleSliderUpdate(unsigned tag, float value) override;
    /// The play control's action, 0.25 s after its tap.
    void playButtonTapped();
    void playButtonTapped(engine::Ref* sender, unsigned event);
    void sendTableSelect();
    void sendSngSelect();
    void sendTourneySelect();
    void initSliderAfterReceivedList(float dt = 0.f);
    void initSliderAfterReceivedListForTourney(float dt = 0.f);
    void updateLabelsByTable(PacketPokerTableList::tableBettingStructure entry);
    void updateLabelsByTourney(PacketPokerTourneyList::tourneyBettingStructure entry);
    void updateLabelsForSendChips(float value, float minimum, float maximum, unsigned divisor);
    /// The selected tourney counts as registered or not; play shows it and the lock ends.
    void receivedTourneyRegisterStatusChanged(bool registered);

    GamePopupType::type getKind() const { return m_kind; }
    bool isListReady() const { return m_listReady; }
    bool isRegistered() const { return m_registered; }
    std::int32_t getSendChipsAmount() const { return m_sendChipsAmount; }
    QelCCControlSlider* getSlider() const { return m_slider; }
    /// The table screen read when the first list arrived; null when none is held.
    ZelvaroScreen* getPreparedTableScreen() const { return m_tableScreen.get(); }
    std::size_t getTableEntryCount() const { return m_tableEntries.size(); }
    std::size_t getTourneyEntryCount() const { return m_tourneyEntries.size(); }
    /// The index the slider value selects among `count` entries.
    static std::size_t indexForValue(float value, std::size_t count);

    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    bool handleTouchBeganForNode(engine::Touch*, engine::Node*) override { return false; }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  protected:
    /// A prepared table screen still held is shut down and released.
    ~TableBuyInPopup() override;

  private:
    void setupButtons() {}
    void setupLabels();
    void setupSlider();
    void selectTourney(std::size_t index);
    void selectTable(std::size_t index);
    void showRegistered(bool registered);
    /// Shuts the prepared table screen down and forgets it; nothing when none is held.
    void dropPreparedTableScreen();
    void observeRegistrationAnswers();
    void receivedRegistrationAnswer(std::uint32_t serial, std::uint32_t tourneyId, bool registered);
    void receivedErrorAnswer();
    void releaseEntries();
    void lock(bool locked);

    TableBuyInPopupDelegate* m_delegate = nullptr;
    GamePopupType::type m_kind = GamePopupType::HoldemCash;
    bool m_listReady = false;
    bool m_registered = false;
    bool m_awaitingRegistration = false;
    QelCCControlSlider* m_slider = nullptr;
    std::vector<PacketPokerTableList::tableBettingStructure> m_tableEntries;
    std::vector<PacketPokerTourneyList::tourneyBettingStructure> m_tourneyEntries;
    engine::RefPtr<ZelvaroScreen> m_tableScreen;
    float m_sendChipsMaximum = 0.f;
    unsigned m_sendChipsDivisor = 1;
    std::int32_t m_sendChipsAmount = 0;
    std::uint32_t m_selectedTourneyId = 0;
    unsigned m_selectedTourneyStart = 0;

    engine::LabelTTF* m_labelHeader = nullptr;
    engine::LabelTTF* m_labelSelectedBlinds = nullptr;
    engine::LabelTTF* m_labelSelectedBlindsSubtitle = nullptr;
    engine::LabelTTF* m_labelSelectedBuyIns = nullptr;
    engine::LabelTTF* m_labelSelectedBuyInsSubtitle = nullptr;
    engine::LabelTTF* m_labelBuyInsAndStack = nullptr;
    engine::LabelTTF* m_labelBuyInsAndStackSubtitle = nullptr;
    engine::LabelTTF* m_labelSendChipsHint = nullptr;
    engine::LabelTTF* m_labelPlayersHint = nullptr;
    engine::LabelTTF* m_labelPlayers = nullptr;
    engine::LabelTTF* m_labelStartTimeHint = nullptr;
    engine::LabelTTF* m_labelStartTime = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_spriteDescription = nullptr;
    engine::Sprite* m_closeSprite = nullptr;
    engine::Sprite* m_sliderTrack = nullptr;
    engine::Sprite* m_sliderTrackFull = nullptr;
    engine::Sprite* m_sliderKnob = nullptr;
    engine::Sprite* m_sliderMarker = nullptr;
    engine::LabelTTF* m_labelPlayNow = nullptr;
    engine::Sprite* m_spritePlayNow = nullptr;
};

class TableBuyInPopupLoader : public ZelvaroPopupLoader<TableBuyInPopupLoader, TableBuyInPopup> {};
