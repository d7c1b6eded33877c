/*
 * Presents a poker table as a single node that is both the view the game logic drives and the
 * delegate its seats, popups and text fields report to. The scene reader hands nodes in by name
 * through the assign callbacks, and these land in plain pointer members that start out null. The
 * setup methods work on those members to form the seat visuals, action buttons and raise slider,
 * so binding has to come first. After that, calls from the game logic arrive through the interface
 * overrides, and the player's input arrives through the touch methods. The loader at the end
 * connects the scene file to the class.
 */
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "chat/ChatDelegate.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "engine/Sprite.h"
#include "engine/TextFieldDelegate.h"
#include "game/TableScreenInterface.h"
#include "popups/MessageBoxPopupDelegate.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"
#include "table/PlayerButtonType.h"
#include "table/PlayerButtonVisualState.h"
#include "table/PlayerVisualWrapper.h"
#include "table/PlayerVisualWrapperDelegate.h"
#include "table/SItemNotify.h"
#include "table/TableGiftsPopupDelegate.h"
#include "table/TablePlayerProfilePopupDelegate.h"
#include "table/TablePopupHost.h"

namespace engine {
// These types, like the ones declared below, appear in this header only behind pointers, so a
// declaration is enough. The base classes and SItemNotify, which the gift queue stores by value,
// need their full headers. Code that calls into a forward-declared type must include its header
// itself.
class LabelTTF;
class Layer;
class Sprite;
}  // namespace engine
namespace qelkit {
class TTFLabelAuto;
}
class FlipCard;
class QelCCControlSlider;
class RestStatusObject;
class RestUser;
class RestUserStats;
class TableButton;
class XMPPItemNotify;
class XMPPRewardMessage;

/// The screen on which a hand is played, the root of "Table.ccbi": nine seat visuals (keys 0..8
/// clockwise from the user's seat at the bottom centre), the five action buttons, the raise slider,
/// the pot, side-pot, hand-id and info labels, the gift queue, and one touch handler that tests the
/// controls in a fixed order and claims everything while a popup is registered. It is the table
/// model's view: the game logic reaches it through TableScreenInterface. Main thread.
class TableScreen : public ZelvaroScreen,
                    public engine::SelectorResolver,
                    public engine::MemberVariableAssigner,
                    public engine::TextFieldDelegate,
                    public ChatDelegate,
                    public PlayerVisualWrapperDelegate,
                    public MessageBoxPopupDelegate,
                    public TableGiftsPopupDelegate,
                    public TablePlayerProfilePopupDelegate,
                    public TablePopupHost,
                    public TableScreenInterface {
  public:
    static constexpr int kTouchPriority = -512;
    // Much lower than kTouchPriority. With a dispatcher that serves lower numbers first, the
    // slider is offered a touch before the screen is, so the order of these two values matters
    // more than their size.
    static constexpr int kSliderTouchPriority = -20009;
    static constexpr unsigned kSliderTag = 346;
    static constexpr float kBackgroundLimit = 50.f;
    static constexpr int kGiftsPopupZOrder = 120;

    ENGINE_CREATE_FUNC(TableScreen)
    TableScreen();

    /// True exactly while no popup is registered.
    static bool allowTouches();

    // Life cycle
    void onEnter() override;
    void onExit() override;
    /// Also lets the seat pictures forget the screen, which they hold while they may load.
    void cleanup() override;
    void update(float dt) override;
    void appEnterForeground() override;
    void appEnterBackground() override;
    /// Stops the screen's timers, touches, observers and, when it runs the game logic, the game
    /// logic; harmless a second time.
    void shutdownTable() override;
    void updateWifiBars(float dt);
    // Lets code that holds only a base screen pointer recognise the table without a dynamic cast.
    bool isTableScreen() const override { return true; }
    /// Player-leave and table-quit (not at a tourney table), the shutdown, and the table is left.
    void leaveTableForAnotherTable() override;

    // Scene file
    using ZelvaroScreen::onNodeLoaded;
    // Declaring this override would hide the base's other functions of the same name; the using
    // line above keeps them callable on a TableScreen.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    bool onAssignCCBCustomProperty(engine::Ref* target, const char* memberVariableName,
                                   const engine::SceneValue& value) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;

    // Seats
    void setupPlayerWrappers();
    void linkPlayerToVisualWrapper(BasePlayer* player, PlayerVisualWrapper* visual);
    // Returns the member itself, not a snapshot. The caller gets no reference to the visuals, so
    // neither the map nor its pointers should be kept beyond the point where the screen lets its
    // seats go, and the seats must not be rebuilt during a loop over it.
    const std::map<int, PlayerVisualWrapperInterface*>& getPlayerVisuals() const override {
        return m_visualsView;
    }
    /// Null for a key that is not 0..8.
    PlayerVisualWrapper* getPlayerAtSeat(std::uint8_t key) const override;
    /// The first visual (by key) whose linked record has that serial.
    PlayerVisualWrapper* getPlayerVisual(std::uint32_t serial) const;
    void setPlayerCardsVisible(bool visible);
    void setCommunityCardsVisible(bool visible);
    void fadeOutCards() override;

    // Touches and controls
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node) override;
    void setupTableButtons();
    void exchangeTableButton(engine::Sprite* sprite, TableButton* button);
    // The kind is a plain int in this interface, while the button arrays have
    // playerButtonType::kCount places, so the meaningful kinds run from 0 to kCount - 1.
    TableButton* getTableButton(int kind) const override;
    void setTableButtonVisualState(int kind, int state) override;
    bool getTableAutoButtonChecked(int kind) const override;
    void disableTableButtons();
    void requestDisableTableButtons() override;
    void setupSlider();
    void animateSliderIn();
    void animateSliderOut();
    void cancelRaiseSlider() override;
    void showAllIn();
    void hideAllIn();
    /// The raise the slider stands for (0 without a local player or a slider).
    std::int32_t getCurrentBetForSlider() const;
    /// The raise for a slider value: the minimum raise up to the whole stack.
    static std::int32_t raiseAmount(std::uint32_t bigBlind, std::uint32_t currentBet, std::uint32_t ownBet,
                                    std::uint32_t money, float value);
    // The value is a slider position, not a sum of chips; raiseAmount does the conversion. That
    // function is static and works from its arguments alone, so it can be checked without a
    // screen. Its first four parameters share one type, so the compiler will not notice two of
    // them being swapped.
    void handleSliderUpdate(unsigned tag, float value) override;
    void backButtonTapped(engine::Ref* sender, unsigned event) override;
    void setChatEnabled(bool enabled) override;
    void setKeepPlayingButtonVisible(bool visible) override;
    // Reports the flag, not the presence of the control: a slider can exist while this is false,
    // so test getSlider() for null separately.
    bool isSliderShown() const { return m_sliderShown; }
    QelCCControlSlider* getSlider() const { return m_slider; }

    // Popups the screen keeps
    void showTableAddChipsPopup() override;
    void closeTableAddChipsPopup(engine::Node* node) override;
    void showBuyChipsAndGoldPopup() override;
    void closeBuyChipsAndGoldPopup(engine::Node* node);
    void showWaitForNextHandPopup() override;
    void hideWaitForNextHandPopup() override;
    bool handleClosePopupRequest(engine::Node* node) override;
    // This getter and the two after it return null while no such popup is kept. They pass on the
    // stored pointer without adding a reference, so a caller should ask again rather than hold on
    // to the result.
    engine::Node* getAddChipsPopup() const { return m_addChipsPopup; }
    engine::Node* getBuyChipsPopup() const { return m_buyChipsPopup; }
    engine::Node* getWaitNextHandPopup() const { return m_waitNextHandPopup; }

    // Seat taps
    bool handleButtonPushedForDetails(PlayerVisualWrapper* visual) override;
    bool handleButtonPushedForGift(PlayerVisualWrapper* visual) override;
    void handleTablePlayerProfileInfoLoaded(TablePlayerProfilePopup* popup) override;

    // Labels
    void setBetsTotal(std::uint64_t total) override { m_betsTotal = static_cast<std::uint32_t>(total); }
    void updatePot() override;
    void setPotVisibility(bool visible) override;
    void setNextSidePotValue(std::uint64_t amount) override;
    void resetSidePots() override;
    void updateHandID(std::uint32_t handId) override;
    void setDynamicText(const std::string& text) override;
    void onAddMessage(const SChatMessage& message) override;

    // Notifications, gifts and replies
    void handleFetchUser(RestUser* reply);
    void handleFetchStats(RestUserStats* reply);
    void handleRewardMessage(XMPPRewardMessage* message);
    void handleItemNotify(XMPPItemNotify* message);
    [[nodiscard]] bool addNewGiftAnimation(const SItemNotify& record);
    void scheduleQueuedGiftsAnimations();
    // The float parameter gives it the shape of a timer callback, like update, and the default
    // lets it be called directly with no argument.
    void internalAnimateQueuedGifts(float dt = 0.f);
    void popLastQueuedGift();
    // A read-only view of the live queue. Because it is a std::list, adding a gift leaves
    // references to the other entries valid, but a reference to an entry dies when that entry is
    // removed.
    const std::list<SItemNotify>& getGiftQueue() const { return m_giftQueue; }
    // The item comes by value, so the handler has a copy of its own and does not depend on how
    // long the shop's record lives.
    void handleBoughtGift(int recipientSerial, RestStructDefinition::ShopItem item) override;
    void handleBoughtGiftForTable(RestStructDefinition::ShopItem item) override;
    void handleSendItemResponse(RestStatusObject* reply);
    void handleSendItemToTableResponse(RestStatusObject* reply);
    void handleJoinTableFailed(TableScreenTransition* transition, const std::string& reason) override;
    void handleJoinTableSuccess(TableScreenTransition* transition) override;

    // Other delegates: no effect on this screen
    bool handleRestImageLoaded(RestImage* image) override;
    // Keyboard events leave the layout as it is; a field that has to move clear of the keyboard
    // would need its code in these bodies.
    void keyboardWillShow(engine::IMEKeyboardNotificationInfo&) override {}
    void keyboardDidShow(engine::IMEKeyboardNotificationInfo&) override {}
    void keyboardWillHide(engine::IMEKeyboardNotificationInfo&) override {}
    void keyboardDidHide(engine::IMEKeyboardNotificationInfo&) override {}
    void handleTapOnCCCBProxySprite(CCBProxySprite*, engine::Touch*) override {}
    bool onTextFieldInsertText(engine::TextFieldTTF*, const char*, int) override { return true; }
    bool onDraw(engine::TextFieldTTF*) override { return true; }
    void onButtonPressed(MessageBoxPopup*) override {}
    // This is the delegate's form, and declaring it hides the forms inherited from ZelvaroScreen.
    // The using line that follows makes those visible again; without it, calls to them on a
    // TableScreen would not resolve.
    void onCloseMessageBox(MessageBoxPopup*) override {}
    using ZelvaroScreen::onCloseMessageBox;

    // TableScreenInterface
    engine::Node* getScreenNode() override { return this; }
    // Like the other getters here, hands back the bound pointer as it stands, which is null until
    // the scene file or a setter has supplied a node.
    engine::Node* getSprite_rebuy() override { return m_spriteRebuy; }
    GameEventHandler* createTableButtonsStateEventHandler() override;
    /// The screen's animation manager, one reference for the caller.
    TableScreenAnimationManagerInterface* createAnimationManager() override;

    // Getters and setters of the scene's nodes
    engine::Sprite* getSpriteDealerButton() const override { return m_spriteDealer; }
    engine::LabelTTF* getLabel_pot() const override { return m_labelPot; }
    // This setter and those below only store the pointer. They neither retain the new node nor
    // release or detach the old one, so whoever swaps a node must see to its place in the scene
    // and its lifetime.
    void setLabel_pot(engine::LabelTTF* label) override { m_labelPot = label; }
    engine::LabelTTF* getLabel_side_pot_one() const override { return m_labelSidePotOne; }
    void setLabel_side_pot_one(engine::LabelTTF* label) override { m_labelSidePotOne = label; }
    engine::LabelTTF* getLabel_side_pot_two() const override { return m_labelSidePotTwo; }
    void setLabel_side_pot_two(engine::LabelTTF* label) override { m_labelSidePotTwo = label; }
    engine::Sprite* getSprite_side_pot_one() const override { return m_spriteSidePotOne; }
    void setSprite_side_pot_one(engine::Sprite* sprite) override { m_spriteSidePotOne = sprite; }
    engine::Sprite* getSprite_side_pot_two() const override { return m_spriteSidePotTwo; }
    void setSprite_side_pot_two(engine::Sprite* sprite) override { m_spriteSidePotTwo = sprite; }
    // The spelling "commuity" is part of the interface: these are overrides, so correcting it here
    // alone would break the build. The names count from 1 and the array from 0, so card 3 is
    // m_communityCards[2].
    engine::Sprite* getSprite_commuity_card_1() const override { return m_communityCards[0]; }
    engine::Sprite* getSprite_commuity_card_2() const override { return m_communityCards[1]; }
    engine::Sprite* getSprite_commuity_card_3() const override { return m_communityCards[2]; }
    engine::Sprite* getSprite_commuity_card_4() const override { return m_communityCards[3]; }
    engine::Sprite* getSprite_commuity_card_5() const override { return m_communityCards[4]; }
    // Same shift as for the card sprites: community card 5 is m_flipCards[4]. The flip cards are
    // separate objects from the sprites, so replacing one does not alter the sprite at the same
    // index.
    FlipCard* getFlipCardCommunity1() const override { return m_flipCards[0]; }
    void setFlipCardCommunity1(FlipCard* card) override { m_flipCards[0] = card; }
    FlipCard* getFlipCardCommunity2() const override { return m_flipCards[1]; }
    void setFlipCardCommunity2(FlipCard* card) override { m_flipCards[1] = card; }
    FlipCard* getFlipCardCommunity3() const override { return m_flipCards[2]; }
    void setFlipCardCommunity3(FlipCard* card) override { m_flipCards[2] = card; }
    FlipCard* getFlipCardCommunity4() const override { return m_flipCards[3]; }
    void setFlipCardCommunity4(FlipCard* card) override { m_flipCards[3] = card; }
    FlipCard* getFlipCardCommunity5() const override { return m_flipCards[4]; }
    void setFlipCardCommunity5(FlipCard* card) override { m_flipCards[4] = card; }
    engine::Layer* getChatLayer() const override { return m_chatLayer; }
    engine::Layer* getAnimationLayer() const override { return m_animationLayer; }

    // Reading back (tests, tools)
    qelkit::TTFLabelAuto* getInfoLabel() const { return m_infoLabel; }
    qelkit::TTFLabelAuto* getHandIdLabel() const { return m_handIdLabel; }
    qelkit::TTFLabelAuto* getKeepPlayingLabel() const { return m_keepPlayingLabel; }
    engine::Sprite* getSpriteSignalStrength() const { return m_spriteSignal; }
    engine::Sprite* getSpriteKeepPlaying() const { return m_spriteKeepPlaying; }
    engine::Sprite* getSpriteAllIn() const { return m_spriteAllIn; }
    engine::Sprite* getSpriteRaiseBubble() const { return m_spriteRaiseBubble; }
    engine::LabelTTF* getLabelRaiseAmount() const { return m_labelRaiseAmount; }
    bool isChatEnabled() const { return m_chatEnabled; }
    std::uint32_t getBetsTotal() const { return m_betsTotal; }
    int getSidePotCount() const { return m_sidePotCount; }

  protected:
    // Protected, so code outside the class can neither delete a screen nor put one on the stack;
    // its life ends through the engine's reference counting.
    ~TableScreen() override;

  private:
    /// The parts of one seat in the scene file.
    struct SeatParts {
        // Every part starts as null and is a plain pointer that holds no reference. A part that
        // nothing has bound stays null, so test it before use.
        engine::Sprite* avatar = nullptr;
        engine::Sprite* avatarProxy = nullptr;
        engine::Sprite* highlight = nullptr;
        engine::LabelTTF* name = nullptr;
        engine::LabelTTF* chips = nullptr;
        engine::Sprite* gift = nullptr;
        engine::Sprite* dealer = nullptr;
        engine::LabelTTF* bet = nullptr;
        engine::Sprite* cardLeft = nullptr;
        engine::Sprite* cardRight = nullptr;
        engine::Sprite* cardLeftMini = nullptr;
        engine::Sprite* cardRightMini = nullptr;
        engine::Sprite* boosterChips = nullptr;
        engine::Sprite* boosterXP = nullptr;
    };
    // The result must not be dropped: [[nodiscard]] makes the compiler warn when a caller ignores
    // it.
    [[nodiscard]] bool bindSeatMember(const char* name, engine::Node* node);
    void replaceLabels();
    void releaseSeats();
    void releasePictureDelegates();
    bool touchOnActionButton(engine::Touch* touch, int kind);
    bool touchOnCheckFold(engine::Touch* touch);
    bool touchOnRaise(engine::Touch* touch);
    /// Whether the touch lies on the raise slider while the panel is out.
    bool isTouchOnSlider(engine::Touch* touch) const;
    // Returns nothing, unlike the touch tests above, so the caller cannot learn from it whether
    // the touch was a hit.
    void touchOnKeepPlaying(engine::Touch* touch);
    /// Flips the button's check; a button now checked unchecks the four others.
    void toggleExclusive(int kind);
    void openPauseMenu(const engine::Point& position);
    void openWaitPopup();
    void closeWaitPopup();
    void forgetKeptPopup(engine::Node* node);
    void showServerMessage(const std::string& text);

    // Owns the seat visuals: a visual put in must carry a reference, and one taken out must have
    // it released. The key is a single byte, so a seat number of -1 passed to getPlayerAtSeat
    // arrives as 255 and finds no seat.
    std::map<std::uint8_t, PlayerVisualWrapper*> m_seatMap;  // one reference each
    // The same seats with the key and pointer types that getPlayerVisuals has to return. A map of
    // PlayerVisualWrapper pointers cannot be converted to a map of interface pointers, hence the
    // second container. It must change together with m_seatMap, or its callers see seats that are
    // missing or already released.
    std::map<int, PlayerVisualWrapperInterface*> m_visualsView;
    std::list<SItemNotify> m_giftQueue;
    // Written by setBetsTotal, which cuts the 64-bit total to 32 bits and touches no label. Totals
    // up to 4294967295 are kept exactly.
    std::uint32_t m_betsTotal = 0;
    std::uint32_t m_shownBetsTotal = 0;
    std::int32_t m_sidePotCount = 0;
    bool m_sliderShown = false;
    bool m_chatEnabled = false;
    double m_backgroundTime = 0;
    engine::Node* m_addChipsPopup = nullptr;
    engine::Node* m_buyChipsPopup = nullptr;
    engine::Node* m_waitNextHandPopup = nullptr;
    // Easy to confuse with m_labelInfo below: this one is a TTFLabelAuto, that one the LabelTTF
    // among the scene members. The hand-id and keep-playing labels come in the same kind of pair,
    // and the public getters return the TTFLabelAuto of each.
    qelkit::TTFLabelAuto* m_infoLabel = nullptr;
    qelkit::TTFLabelAuto* m_handIdLabel = nullptr;
    qelkit::TTFLabelAuto* m_keepPlayingLabel = nullptr;
    // Has the same length as m_buttonSprites and m_buttonLabels, so a change to kCount resizes all
    // three together. The empty braces set each entry to null.
    std::array<TableButton*, playerButtonType::kCount> m_buttons{};
    QelCCControlSlider* m_slider = nullptr;
    // This point and the three after it are stored as values, so they stay readable whatever
    // becomes of the nodes they were taken from.
    engine::Point m_bubbleRest;
    engine::Point m_raiseButtonPlace;
    engine::Point m_allInHidden;
    engine::Point m_allInShown;

    // Scene members
    engine::Sprite* m_spriteBack = nullptr;
    engine::Sprite* m_spriteSignal = nullptr;
    engine::Sprite* m_spriteRebuy = nullptr;
    engine::Sprite* m_spriteChat = nullptr;
    engine::LabelTTF* m_labelPot = nullptr;
    engine::LabelTTF* m_labelSidePotOne = nullptr;
    engine::LabelTTF* m_labelSidePotTwo = nullptr;
    engine::LabelTTF* m_labelInfo = nullptr;
    engine::LabelTTF* m_labelHandId = nullptr;
    // The scene has places for two side pots, each a sprite with a label, while m_sidePotCount is
    // a plain counter that does not limit itself to two.
    engine::Sprite* m_spriteSidePotOne = nullptr;
    engine::Sprite* m_spriteSidePotTwo = nullptr;
    std::array<engine::Sprite*, 5> m_communityCards{};
    std::array<FlipCard*, 5> m_flipCards{};
    std::array<engine::Sprite*, playerButtonType::kCount> m_buttonSprites{};
    std::array<engine::LabelTTF*, playerButtonType::kCount> m_buttonLabels{};
    engine::Sprite* m_spriteKeepPlaying = nullptr;
    engine::LabelTTF* m_labelKeepPlaying = nullptr;
    // One entry per seat, matching the visuals' keys 0 to 8. A different number of seats means
    // changing this length as well as the code that makes the visuals.
    std::array<SeatParts, 9> m_seats{};
    // A single sprite for the whole table, returned by getSpriteDealerButton; it is not the dealer
    // sprite that each SeatParts has.
    engine::Sprite* m_spriteDealer = nullptr;
    engine::Sprite* m_spriteRaiseBg = nullptr;
    engine::Sprite* m_spriteRaiseSliderBar = nullptr;
    engine::Sprite* m_spriteRaiseBubble = nullptr;
    engine::LabelTTF* m_labelRaiseAmount = nullptr;
    engine::Layer* m_chatLayer = nullptr;
    engine::Layer* m_animationLayer = nullptr;
    engine::Sprite* m_spriteAllIn = nullptr;
    engine::Sprite* m_spriteProxyRaise = nullptr;
};

/// The loader of "TableScreen": the new screen is current as soon as it exists, before its members
/// are bound; a picture set on the root is ignored.
class TableScreenLoader : public ZelvaroScreenLoader<TableScreenLoader, TableScreen> {
  protected:
    // Returns no frame without looking at the property. The value is JSON that has already been
    // parsed, so leaving it unread does not disturb the properties that follow.
    engine::SpriteFrame* parsePropTypeSpriteFrame(engine::Node*, engine::Node*, engine::SceneReader*,
                                                  const char*, const boost::json::value&) override {
        return nullptr;
    }
    // The second half of ignoring the picture: the empty body keeps the inherited handler from
    // running with the null frame returned above. Keep the two overrides together.
    void onHandlePropTypeSpriteFrame(engine::Node*, engine::Node*, const char*, engine::SpriteFrame*,
                                     engine::SceneReader*) override {}
};
