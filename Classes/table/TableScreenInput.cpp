// The table screen's input: the touch handler, the action buttons, the raise slider, the popups
// the screen keeps and the taps on seats.
#include <cmath>
#include <limits>

#include "controls/QelCCControlSlider.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "frame/MainThreadCall.h"
#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/GameLogic.h"
#include "game/PlayerAction.h"
#include "game/Table.h"
#include "net/TCPCommunication.h"
#include "qelkit/Loca.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableButton.h"
#include "table/TableGiftsPopupInterface.h"
#include "table/TablePlayerProfilePopup.h"
#include "table/TableScreen.h"
#include "utils/GameUtils.h"

namespace {
using namespace playerButtonVisualState;
const char* const kPauseMenu = "TablePauseMenu.ccbi";
const char* const kChatPopup = "ChatPopup.ccbi";
const char* const kAddChipsPopup = "TableAddChipsPopup.ccbi";
const char* const kStorePopup = "BuyChipsAndGoldScreen.ccbi";
const char* const kWaitPopup = "TableWaitNextHandPopup.ccbi";
const char* const kProfilePopup = "TablePlayerProfilePopup.ccbi";
const char* const kInvitePopup = "PlayerInviteFriendsPopup.ccbi";
const char* const kGiftsPopup = "TableGiftsPopup.ccbi";
constexpr float kBumpTime = 0.25f;
constexpr float kBumpScale = 1.1f;
constexpr float kPanelTime = 0.15f;
constexpr int kBubbleOpenZ = -12001;
constexpr int kPanelBackgroundZ = -12001;
// One below kPanelBackgroundZ: among siblings the lower value is drawn first, so the all-in sprite
// lies behind the panel.
constexpr int kAllInZ = -12002;

Table* table() {
    return Table::sharedTable();
}

/// The seat record of the session's user; null while the user is not at the table.
BasePlayer* localPlayer() {
    BasePlayer* player = table()->getLocalPlayer();
    return player != nullptr && player->isLocalPlayer() ? player : nullptr;
}

// The cast makes a stored 255 read as -1, which means no seat. Index 0 is a seat.
bool userHasSeat() {
    return static_cast<std::int8_t>(SessionValues::sharedSessionValues()->seatIndex) >= 0;
}

bool localPlayerOnTurn() {
    const BasePlayer* player = localPlayer();
    return player != nullptr && player->onTurn;
}

// True in the two states where a tap made before the user's turn marks a choice instead of acting.
bool isToggle(const TableButton* button) {
    return button->getGetState() == AutoAction || button->getGetState() == AutoActionChecked;
}

void perform(std::uint32_t action, std::uint32_t amount) {
    if (GameLogic* logic = table()->getGameLogic()) logic->localPlayerPerformedAction(action, amount);
}

// Covers only the kinds that touchOnActionButton handles. Raise is missing because touchOnRaise
// sends it with an amount.
std::uint32_t actionOf(int kind) {
    switch (kind) {
        case playerButtonType::Fold:
            return playerAction::Fold;
        case playerButtonType::CheckCall:
            return playerAction::Check;
        case playerButtonType::CallAlways:
            return playerAction::Call;
        default:
            return 0;
    }
}
}  // namespace

// --- touches -----------------------------------------------------------------------------------------

bool TableScreen::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // While touches are not allowed the touch is still claimed, so it has no effect here.
    if (!allowTouches()) return true;
    // The slider reaches beyond the panel's background (so does its thumb at rest): a touch on it
    // is the slider's, never a tap that folds the panel or raises.
    if (isNodeTapped(touch, m_spriteRaiseBg) || isTouchOnSlider(touch)) return true;
    TableButton* raise = m_buttons[playerButtonType::Raise];
    // A tap elsewhere folds the panel and then goes on through the checks below, so the same tap
    // can also press another button. The raise button is left out because its second tap has to
    // find the slider open to send the amount.
    if (m_sliderShown && !isNodeTapped(touch, raise)) {
        animateSliderOut();
        setTableButtonVisualState(playerButtonType::Raise, Active);
    }
    if (isNodeTapped(touch, m_spriteBack)) {
        bumpNode(m_spriteBack, kBumpTime, kBumpScale);
        const engine::Size box = m_spriteBack->boundingBox().size;
        const engine::Point at = m_spriteBack->getPosition();
        // The menu is placed half the sprite's size to the left of and above its position: at
        // (100, 600) with a box of 40 by 30 that is (80, 615).
        openPauseMenu(engine::Point(at.x - box.width * 0.5f, at.y + box.height * 0.5f));
        return true;
    }
    if (isNodeTapped(touch, m_spriteChat)) {
        if (!m_chatEnabled) return true;
        bumpNode(m_spriteChat, kBumpTime, kBumpScale);
        // The button bumps for anyone, but the popup opens only for a user who is at the table.
        if (localPlayer() != nullptr) (void)addNodeFromCCBI(kChatPopup);
        return false;
    }
    const Table::BettingStructure& betting = table()->bettingStructure;
    // If one of the conditions fails, the touch is not used up here and goes on to the buttons
    // below.
    if (isNodeTapped(touch, m_spriteRebuy) && betting.buyInAllowed && !betting.chipsAdded && userHasSeat()) {
        bumpNode(m_spriteRebuy, kBumpTime, kBumpScale);
        showTableAddChipsPopup();
        return false;
    }
    for (int kind : {playerButtonType::Fold, playerButtonType::CheckCall, playerButtonType::CallAlways})
        if (isNodeTapped(touch, m_buttons[static_cast<std::size_t>(kind)]))
            return touchOnActionButton(touch, kind);
    if (isNodeTapped(touch, m_buttons[playerButtonType::CheckFold])) return touchOnCheckFold(touch);
    if (isNodeTapped(touch, raise)) return touchOnRaise(touch);
    touchOnKeepPlaying(touch);
    return false;
}

void TableScreen::ccTouchMoved(engine::Touch*, engine::Event*) {}
void TableScreen::ccTouchEnded(engine::Touch*, engine::Event*) {}

bool TableScreen::handleTouchBeganForNode(engine::Touch*, engine::Node*) {
    return false;
}

// In a toggle state before the user's turn, a tap marks the choice; otherwise it sends the action
// at once, also when the button still shows a toggle but the turn has come. An inactive button
// does not even bump.
bool TableScreen::touchOnActionButton(engine::Touch*, int kind) {
    TableButton* button = m_buttons[static_cast<std::size_t>(kind)];
    if (!button->getIsActive()) return false;
    if (isToggle(button) && !localPlayerOnTurn())
        toggleExclusive(kind);
    else
        perform(actionOf(kind), 0);
    bumpNode(button, kBumpTime, kBumpScale);
    return true;
}

// Works as a choice made ahead of the turn: it shares toggleExclusive with the other buttons and
// sends no action itself.
bool TableScreen::touchOnCheckFold(engine::Touch*) {
    TableButton* button = m_buttons[playerButtonType::CheckFold];
    if (!button->getIsActive()) return false;
    if (!localPlayerOnTurn() && isToggle(button)) toggleExclusive(playerButtonType::CheckFold);
    bumpNode(button, kBumpTime, kBumpScale);
    return true;
}

// Raising takes two taps. The first opens the panel with the slider at 0, the smallest raise, and
// shows the button as checked; the second sends the amount chosen and closes the panel.
bool TableScreen::touchOnRaise(engine::Touch*) {
    TableButton* button = m_buttons[playerButtonType::Raise];
    if (!button->getIsActive()) return false;
    if (!m_sliderShown) {
        animateSliderIn();
        if (m_slider != nullptr) m_slider->setValue(0.f);
        setTableButtonVisualState(playerButtonType::Raise, AutoActionChecked);
        m_sliderShown = true;
    } else {
        // Read before animateSliderOut, which sets the slider back to 0: afterwards the amount
        // would be the smallest raise whatever the user had picked.
        const std::int32_t amount = getCurrentBetForSlider();
        perform(playerAction::Raise, static_cast<std::uint32_t>(amount));
        setTableButtonVisualState(playerButtonType::Raise, Active);
        animateSliderOut();
        m_sliderShown = false;
    }
    bumpNode(button, kBumpTime, kBumpScale);
    return true;
}

// The touch is converted into the slider's own space, so its rotation and scale from setupSlider
// are accounted for and a plain rectangle from the origin is enough. A closed panel never counts
// as hit.
bool TableScreen::isTouchOnSlider(engine::Touch* touch) const {
    if (!m_sliderShown || m_slider == nullptr || !m_slider->isVisible()) return false;
    const engine::Size size = m_slider->getContentSize();
    return engine::Rect(0.f, 0.f, size.width, size.height)
        .containsPoint(m_slider->convertTouchToNodeSpace(touch));
}

void TableScreen::touchOnKeepPlaying(engine::Touch* touch) {
    if (!isNodeTapped(touch, m_spriteKeepPlaying)) return;
    const BasePlayer* player = localPlayer();
    const Table* model = table();
    // Two ways to be sitting out: the user's seat record is out of the hand, or a started
    // tournament has the user marked as sat out. The second works without a seat record.
    if ((player != nullptr && player->outOfHand) ||
        (model->tourneyStarted() && model->tourneySettings.satOut)) {
        TCPCommunication::sharedTCPCommunication()->sendSit();
        // Hidden right away, so that a second tap does not send the request again.
        m_spriteKeepPlaying->setVisible(false);
    }
}

// Keeps at most one button checked: checking one clears the others, while unchecking leaves them
// as they are.
void TableScreen::toggleExclusive(int kind) {
    TableButton* button = m_buttons[static_cast<std::size_t>(kind)];
    button->toggleIsChecked();
    if (!button->getIsChecked()) return;
    for (int other = 0; other < playerButtonType::kCount; ++other)
        if (other != kind && m_buttons[static_cast<std::size_t>(other)] != nullptr)
            m_buttons[static_cast<std::size_t>(other)]->setIsChecked(false);
}

// --- action buttons ----------------------------------------------------------------------------------

void TableScreen::setupTableButtons() {
    // Replaces the sprites of the loaded scene with real buttons that take over the caption's text
    // and layout. A button that cannot be created leaves its sprite and caption in place, and its
    // slot in m_buttons unset.
    for (int kind = 0; kind < playerButtonType::kCount; ++kind) {
        const auto index = static_cast<std::size_t>(kind);
        engine::LabelTTF* caption = m_buttonLabels[index];
        TableButton* button =
            TableButton::create(caption != nullptr ? caption->getString() : std::string(),
                                static_cast<playerButtonType::PlayerButtonType>(kind), Inactive);
        if (button == nullptr) continue;
        m_buttons[index] = button;
        if (caption != nullptr) {
            engine::LabelTTF* label = button->getLabel();
            label->setDimensions(caption->getDimensions());
            label->setHorizontalAlignment(caption->getHorizontalAlignment());
            label->setVerticalAlignment(caption->getVerticalAlignment());
            label->setPosition(caption->getPosition());
            label->setAnchorPoint(caption->getAnchorPoint());
        }
        // The scene's caption may be a child of the scene's sprite, which goes now.
        m_buttonLabels[index] = nullptr;
        exchangeTableButton(m_buttonSprites[index], button);
        m_buttonSprites[index] = nullptr;
    }
}

// Position and member name are read first, since removing the sprite from its parent may destroy
// it. Without a sprite the button is still added, at its default position.
void TableScreen::exchangeTableButton(engine::Sprite* sprite, TableButton* button) {
    if (button == nullptr) return;
    if (sprite != nullptr) {
        button->setPosition(sprite->getPosition());
        // The button takes the sprite's place in the scene, under its member name.
        button->setMemberName(sprite->getMemberName());
    }
    addChild(button);
    if (sprite != nullptr) sprite->removeFromParentAndCleanup(true);
}

// Returns null for a kind out of range and for a slot whose button was not created, so callers
// have a single case to check.
TableButton* TableScreen::getTableButton(int kind) const {
    if (kind < 0 || kind >= playerButtonType::kCount) return nullptr;
    return m_buttons[static_cast<std::size_t>(kind)];
}

void TableScreen::setTableButtonVisualState(int kind, int state) {
    if (TableButton* button = getTableButton(kind))
        button->setState(static_cast<playerButtonVisualState::PlayerButtonVisualState>(state));
}

// Kinds after CallAlways report false. A button also has to be in a toggle state: a check mark
// left over from another state does not count as a choice.
bool TableScreen::getTableAutoButtonChecked(int kind) const {
    if (kind < 0 || kind > playerButtonType::CallAlways) return false;
    const TableButton* button = getTableButton(kind);
    return button != nullptr && isToggle(button) && button->getIsChecked();
}

void TableScreen::disableTableButtons() {
    for (int kind = 0; kind < playerButtonType::kCount; ++kind) setTableButtonVisualState(kind, Inactive);
}

// For callers that may be on another thread: the buttons are changed on the main thread only.
void TableScreen::requestDisableTableButtons() {
    MainThreadCall::post(this, [this] { disableTableButtons(); });
}

// --- raise slider ------------------------------------------------------------------------------------

void TableScreen::setupSlider() {
    // The panel starts folded, with a height scale of 0, which animateSliderIn opens to 1.
    if (m_spriteProxyRaise != nullptr) m_spriteProxyRaise->setScaleY(0.f);
    if (m_spriteAllIn != nullptr) m_spriteAllIn->setVisible(false);
    m_slider = QelCCControlSlider::create(this, "popover_slider_bg_leer.png", "popover_slider_bg_voll.png",
                                          "popover_slider.png", kSliderTag);
    if (m_slider != nullptr && m_spriteRaiseBg != nullptr) {
        m_spriteRaiseBg->addChild(m_slider);
        if (m_spriteRaiseSliderBar != nullptr) m_slider->setPosition(m_spriteRaiseSliderBar->getPosition());
        m_slider->setValue(0.25f);
        m_slider->setScale(0.8f);
        // Three quarters of a turn stand the horizontal slider upright in the panel.
        m_slider->setRotation(270.f);
        m_slider->setTouchPriority(kSliderTouchPriority);
    }
    m_sliderShown = false;
    if (m_spriteRaiseBubble != nullptr) m_spriteRaiseBubble->setZOrder(0);
    if (m_spriteRaiseBg != nullptr) m_spriteRaiseBg->setZOrder(kPanelBackgroundZ);
    if (m_spriteAllIn != nullptr) m_spriteAllIn->setZOrder(kAllInZ);
}

// Unfolds the panel from height 0 to full height in 0.15 seconds. The current x scale is passed
// on, so only the height changes. The all-in sprite starts hidden until handleSliderUpdate sees
// the slider at its end.
void TableScreen::animateSliderIn() {
    if (m_spriteRaiseBubble != nullptr && m_spriteRaiseBubble->getParent() == this)
        reorderChild(m_spriteRaiseBubble, kBubbleOpenZ);
    if (m_spriteAllIn != nullptr) {
        m_spriteAllIn->stopAllActions();
        m_spriteAllIn->setVisible(false);
    }
    if (m_spriteProxyRaise != nullptr) {
        m_spriteProxyRaise->setScaleY(0.f);
        m_spriteProxyRaise->runAction(
            engine::ScaleTo::create(kPanelTime, m_spriteProxyRaise->getScaleX(), 1.f));
    }
    m_sliderShown = true;
}

// Folds the panel and puts the slider back to 0, so an amount that is still needed must be read
// before this call. It sets the panel to full height first and is therefore meant for an open
// panel only.
void TableScreen::animateSliderOut() {
    if (m_spriteRaiseBubble != nullptr && m_spriteRaiseBubble->getParent() == this)
        reorderChild(m_spriteRaiseBubble, 0);
    if (m_spriteAllIn != nullptr) {
        m_spriteAllIn->stopAllActions();
        m_spriteAllIn->setVisible(false);
    }
    if (m_spriteProxyRaise != nullptr) {
        m_spriteProxyRaise->setScaleY(1.f);
        m_spriteProxyRaise->runAction(
            engine::ScaleTo::create(kPanelTime, m_spriteProxyRaise->getScaleX(), 0.f));
    }
    m_sliderShown = false;
    if (m_slider != nullptr) m_slider->setValue(0.f);
}

void TableScreen::cancelRaiseSlider() {
    // Without this check a closed panel would jump to full height and fold again in view.
    if (!m_sliderShown) return;
    animateSliderOut();
    m_sliderShown = false;
}

void TableScreen::showAllIn() {
    if (m_spriteAllIn == nullptr) return;
    // Has to be made visible here because opening or closing the panel hides it. Stopping the
    // actions keeps a move towards the hidden place from competing with this one.
    m_spriteAllIn->setVisible(true);
    m_spriteAllIn->stopAllActions();
    m_spriteAllIn->runAction(engine::MoveTo::create(0.25f, m_allInShown));
}

// Slides the sprite back to its hidden place but leaves it visible; only opening or closing the
// panel switches it off.
void TableScreen::hideAllIn() {
    if (m_spriteAllIn == nullptr) return;
    m_spriteAllIn->stopAllActions();
    m_spriteAllIn->runAction(engine::MoveTo::create(0.15f, m_allInHidden));
}

// Maps the slider from the smallest raise at 0 to the user's whole money at 1. With bigBlind 20,
// currentBet 100, ownBet 40 and money 1000, toCall is 60, the minimum 120 and the span 880, so
// value 0.5 gives 120 + 440 = 560.
std::int32_t TableScreen::raiseAmount(std::uint32_t bigBlind, std::uint32_t currentBet, std::uint32_t ownBet,
                                      std::uint32_t money, float value) {
    // The comparison keeps the unsigned subtraction from wrapping when the user's own bet is
    // already as high as the current one.
    const std::uint64_t toCall = currentBet > ownBet ? currentBet - ownBet : 0;
    // The minimum is twice the larger of toCall and the big blind. Doubling in 64 bits matters for
    // large bets: 3000000000 becomes 6000000000, which 32 bits cannot hold.
    const std::uint64_t minimum = toCall > bigBlind ? 2 * toCall : 2 * static_cast<std::uint64_t>(bigBlind);
    // Subtracted as signed numbers because the money can be below the minimum: 50 against 120
    // gives -70 and not a huge unsigned value. At slider value 1 the result is then still the 50.
    const float span =
        static_cast<float>(static_cast<std::int64_t>(money) - static_cast<std::int64_t>(minimum));
    const double amount = std::floor(static_cast<float>(minimum) + value * span);
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    // Written as a negation so that NaN, for which each comparison is false, ends up as 0 too.
    // Together with the cap below it keeps the cast within range; converting a double that does
    // not fit is undefined.
    if (!(amount > 0.0)) return 0;
    if (amount >= kMax) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(amount);
}

std::int32_t TableScreen::getCurrentBetForSlider() const {
    // The answer is 0 while the user is not at the table or the slider does not exist.
    const BasePlayer* player = localPlayer();
    if (player == nullptr || m_slider == nullptr) return 0;
    const Table::BettingStructure& betting = table()->bettingStructure;
    return raiseAmount(betting.bigBlind, betting.currentBet, player->bet, player->money,
                       m_slider->getValue());
}

void TableScreen::handleSliderUpdate(unsigned, float value) {
    // The bubble travels with the slider. At 0 it is level with the raise button and 20 to the
    // right of its rest place, at 0.5 it is halfway up and 10 to the right, and at 1 it has
    // reached the rest place.
    if (m_spriteRaiseBubble != nullptr)
        m_spriteRaiseBubble->setPosition(
            engine::Point(m_bubbleRest.x + 20.f * (1.f - value),
                          m_raiseButtonPlace.y + (m_bubbleRest.y - m_raiseButtonPlace.y) * value));
    if (localPlayer() == nullptr) return;
    if (m_labelRaiseAmount != nullptr)
        m_labelRaiseAmount->setString(
            Zelvaro::GameUtils::sharedGameUtils()->formatNumberThousandSeparator(getCurrentBetForSlider()));
    // An exact comparison, so only the end of the slider, where the raise equals the user's money,
    // brings up the all-in sprite.
    if (value == 1.f)
        showAllIn();
    else
        hideAllIn();
}

// --- pause menu, chat, keep playing ------------------------------------------------------------------

void TableScreen::backButtonTapped(engine::Ref*, unsigned) {
    if (m_spriteBack != nullptr) openPauseMenu(m_spriteBack->getPosition());
}

void TableScreen::openPauseMenu(const engine::Point& position) {
    if (engine::Node* menu = addNodeFromCCBI(kPauseMenu)) menu->setPosition(position);
}

void TableScreen::setChatEnabled(bool enabled) {
    // Stored even without a sprite. ccTouchBegan reads this flag to decide whether a tap on the
    // chat button does anything.
    m_chatEnabled = enabled;
    if (m_spriteChat == nullptr) return;
    m_spriteChat->setOpacity(enabled ? 255 : 128);
    bumpNode(m_spriteChat, kBumpTime, enabled ? 1.05f : 0.9f);
}

void TableScreen::setKeepPlayingButtonVisible(bool visible) {
    // The sprite is checked inside the posted call, at the moment it is used, not when the call is
    // posted.
    MainThreadCall::post(this, [this, visible] {
        if (m_spriteKeepPlaying != nullptr) m_spriteKeepPlaying->setVisible(visible);
    });
}

// --- popups the screen keeps -------------------------------------------------------------------------

void TableScreen::showTableAddChipsPopup() {
    // The kept pointer doubles as the mark that the popup is open, so a second call does nothing.
    // If loading gives null, the next call tries again.
    if (m_addChipsPopup != nullptr || !table()->bettingStructure.buyInAllowed) return;
    m_addChipsPopup = addNodeFromCCBI(kAddChipsPopup);
}

void TableScreen::closeTableAddChipsPopup(engine::Node* node) {
    // Ignores a node other than the kept popup, so a late close request cannot shut or forget a
    // newer one.
    if (node == nullptr || node != m_addChipsPopup) return;
    (void)handleClosePopupRequest(node);
    m_addChipsPopup = nullptr;
}

void TableScreen::showBuyChipsAndGoldPopup() {
    if (m_buyChipsPopup != nullptr) return;
    m_buyChipsPopup = addNodeFromCCBI(kStorePopup);
}

void TableScreen::closeBuyChipsAndGoldPopup(engine::Node* node) {
    if (node == nullptr || node != m_buyChipsPopup) return;
    (void)handleClosePopupRequest(node);
    m_buyChipsPopup = nullptr;
}

void TableScreen::showWaitForNextHandPopup() {
    if (m_waitNextHandPopup != nullptr) return;
    m_waitNextHandPopup = addNodeFromCCBI(kWaitPopup);
}

void TableScreen::hideWaitForNextHandPopup() {
    if (m_waitNextHandPopup != nullptr) (void)handleClosePopupRequest(m_waitNextHandPopup);
}

// The kept pointer is cleared before the base class closes the node. Closing may destroy it, and a
// pointer left behind would dangle and also stop the popup from being shown again.
bool TableScreen::handleClosePopupRequest(engine::Node* node) {
    forgetKeptPopup(node);
    return ZelvaroScreen::handleClosePopupRequest(node);
}

void TableScreen::forgetKeptPopup(engine::Node* node) {
    if (node == nullptr) return;
    // Goes through the addresses of the members so that the matching one can be set to null.
    // Another popup kept in a member needs an entry here.
    for (engine::Node** kept : {&m_addChipsPopup, &m_buyChipsPopup, &m_waitNextHandPopup})
        if (*kept == node) *kept = nullptr;
}

// --- seat taps ---------------------------------------------------------------------------------------

bool TableScreen::handleButtonPushedForDetails(PlayerVisualWrapper* visual) {
    if (!allowTouches() || m_sliderShown || visual == nullptr) return false;
    BasePlayer* player = visual->getBasePlayer();
    if (player == nullptr) return false;
    if (player->getSerial() > 0) {
        // Shown by handleTablePlayerProfileInfoLoaded once its data is in.
        if (auto* popup = dynamic_cast<TablePlayerProfilePopup*>(readNodeFromCCBI(kProfilePopup))) {
            addChild(popup);
            popup->setUser(player->user);
            popup->setUserStats(player->stats);
            popup->setPlayerSerial(player->user.id);
            popup->setTablePlayerProfilePopupDelegate(this);
        }
        return true;
    }
    if (userHasSeat()) {
        // Guests get no invitation popup, and the tap is reported as not handled.
        if (SessionValues::sharedSessionValues()->isGuest) return false;
        (void)addNodeFromCCBI(kInvitePopup);
        return true;
    }
    if (Zelvaro::GameUtils::sharedGameUtils()->checkPlayerCanSit(this)) table()->seat(player->seatIndex);
    return true;
}

bool TableScreen::handleButtonPushedForGift(PlayerVisualWrapper* visual) {
    if (!allowTouches() || m_sliderShown || visual == nullptr) return false;
    BasePlayer* player = visual->getBasePlayer();
    // A gift needs a recipient, so an empty seat (serial 0) does nothing.
    if (player == nullptr || player->getSerial() == 0) return false;
    engine::Node* popup = addNodeFromCCBI(kGiftsPopup);
    if (popup == nullptr) return false;
    // Only a direct child can be reordered by this screen, so the parent is checked first.
    if (popup->getParent() == this) reorderChild(popup, kGiftsPopupZOrder);
    if (auto* gifts = dynamic_cast<TableGiftsPopupInterface*>(popup)) {
        // The recipient is the player of the tapped seat, and the screen receives what the popup
        // reports.
        gifts->setTableGiftsPopupDelegate(this);
        gifts->setGiftRecipient(player);
    }
    return true;
}

void TableScreen::handleTablePlayerProfileInfoLoaded(TablePlayerProfilePopup* popup) {
    if (popup != nullptr) popup->setVisible(true);
}
