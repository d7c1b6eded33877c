/*
 * Turns table events into looks and captions for the five action buttons, reached through the
 * table screen of the moment. An event handler picks a row of looks, one per button kind, passes
 * it to one shared method and then corrects captions. When the user's turn starts, a pre-selected
 * action goes to the game logic or the own-turn looks are shown; on another player's turn the
 * buttons become toggles. No state is kept here: bets, seats and check marks are read from the
 * shared Table, the session and the buttons.
 */
#include "table/TableButtonsStateEventHandler.h"

#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/GameLogic.h"
#include "game/PlayerAction.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "qelkit/Loca.h"
#include "table/TableButton.h"

namespace {
using namespace playerButtonVisualState;
using Looks = TableButtonsStateEventHandler::Looks;
// Names a look for every kind, so it also brings back the CheckFold button that showOwnTurn hides.
constexpr Looks kAllInactive = {Inactive, Inactive, Inactive, Inactive, Inactive};
// Session value for a user without a seat; zero cannot serve, because seat 0 is a real seat.
constexpr std::uint8_t kNoSeat = 255;

bool isUser(const BasePlayer* player) {
    return player != nullptr && player->isLocalPlayer();
}
bool userSeated() {
    return SessionValues::sharedSessionValues()->seatIndex != kNoSeat;
}
BasePlayer* user() {
    Table* table = Table::sharedTable();
    BasePlayer* player = table->getLocalPlayer();
    return isUser(player) ? player : nullptr;
}
}  // namespace

TableButtonsStateEventHandler* TableButtonsStateEventHandler::createRetained() {
    return new TableButtonsStateEventHandler();
}

TableScreenInterface* TableButtonsStateEventHandler::screen() {
    return Table::getTableScreen();
}

// The subtraction runs only when the current bet is the larger, so the unsigned values cannot
// wrap, and the doubling is done in 64 bits. Current 100, own 20, big blind 20: 80 to call, so
// 160. Current 20, own 10, big blind 20: 10 is not above the blind, so 40.
std::uint64_t TableButtonsStateEventHandler::minimumRaise(std::uint32_t currentBet, std::uint32_t ownBet,
                                                          std::uint32_t bigBlind) {
    const std::uint64_t toCall = currentBet > ownBet ? currentBet - ownBet : 0;
    return toCall > bigBlind ? 2 * toCall : 2 * static_cast<std::uint64_t>(bigBlind);
}

// Entry i of the row belongs to button kind i, so each row must list its looks in the order Fold,
// CheckFold, CheckCall, CallAlways, Raise.
void TableButtonsStateEventHandler::changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(
    const Looks& looks) {
    TableScreenInterface* table = screen();
    if (table == nullptr) return;
    for (int kind = 0; kind < playerButtonType::kCount; ++kind) {
        const auto look = looks[static_cast<std::size_t>(kind)];
        if (look == Unchanged) continue;
        TableButton* button = table->getTableButton(kind);
        // A toggle already on offer is left alone, because asking for the plain AutoAction look
        // again would replace a check the user has set. This is how a pre-selection outlives the
        // turns of several opponents.
        if (button != nullptr && look == AutoAction &&
            (button->getGetState() == AutoAction || button->getGetState() == AutoActionChecked))
            continue;
        table->setTableButtonVisualState(kind, look);
    }
}

void TableButtonsStateEventHandler::changeLabelOfButton(playerButtonType::PlayerButtonType kind,
                                                        const char* key) {
    TableScreenInterface* table = screen();
    if (table == nullptr) return;
    if (TableButton* button = table->getTableButton(kind))
        button->setLabel(qelkit::Loca::getLocalizedString(key));
}

void TableButtonsStateEventHandler::disableTableButtonsTouchable() {
    TableScreenInterface* table = screen();
    if (table == nullptr) return;
    for (int kind = 0; kind < playerButtonType::kCount; ++kind)
        if (TableButton* button = table->getTableButton(kind)) button->setIsActive(false);
}

void TableButtonsStateEventHandler::allInactive() {
    changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(kAllInactive);
}

void TableButtonsStateEventHandler::uncheckAll() {
    TableScreenInterface* table = screen();
    if (table == nullptr) return;
    for (int kind = 0; kind < playerButtonType::kCount; ++kind)
        if (TableButton* button = table->getTableButton(kind)) button->setIsChecked(false);
}

void TableButtonsStateEventHandler::gameStateChanged(gameState::GameState, gameState::GameState) {}

// HandStarted concerns only a seated user, while new rounds and the end reset the buttons in any
// case. They also clear the checks, since a pre-selection belongs to the round it was made in.
void TableButtonsStateEventHandler::gameStateChanged(gameState::GameState state) {
    switch (state) {
        case gameState::HandStarted:
            if (!userSeated()) return;
            allInactive();
            changeLabelOfButton(playerButtonType::CallAlways, "_call_");
            changeLabelOfButton(playerButtonType::CheckCall, "_check_");
            break;
        case gameState::Flop:
        case gameState::Turn:
        case gameState::River:
            changeLabelOfButton(playerButtonType::CheckCall, "_check_");
            allInactive();
            uncheckAll();
            break;
        case gameState::End:
            allInactive();
            uncheckAll();
            break;
        default:
            break;
    }
}

void TableButtonsStateEventHandler::localPlayerStateChanged(playerState::PlayerState state) {
    if (state != playerState::Hover) return;
    if (TableScreenInterface* table = screen()) table->requestDisableTableButtons();
}

void TableButtonsStateEventHandler::playerSatDown(BasePlayer* player, std::uint32_t) {
    if (!isUser(player)) return;
    allInactive();
    changeLabelOfButton(playerButtonType::CallAlways, "_call_");
}

void TableButtonsStateEventHandler::playerCalled(BasePlayer* player) {
    if (!isUser(player)) return;
    changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(
        {Unchanged, Unchanged, Inactive, Unchanged, Unchanged});
    changeLabelOfButton(playerButtonType::CheckCall, "_check_");
}

void TableButtonsStateEventHandler::playerRaised(BasePlayer* player, std::uint32_t) {
    TableScreenInterface* table = screen();
    if (table == nullptr || player == nullptr || isUser(player)) return;
    changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(
        {Unchanged, Unchanged, AutoAction, Unchanged, Unchanged});
    // The AutoAction look keeps an existing check, so it is removed here. Otherwise a check chosen
    // at equal bets would be sent as a call: with the user at 20 and a raise to 60, takeAutoAction
    // finds 20 < 60 and picks Call.
    if (TableButton* button = table->getTableButton(playerButtonType::CheckCall)) button->setIsChecked(false);
    changeLabelOfButton(playerButtonType::CheckCall, "_call_");
}

void TableButtonsStateEventHandler::playerIsUnableToRaise(BasePlayer* player) {
    if (!isUser(player)) return;
    changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(
        {Unchanged, Unchanged, Unchanged, Unchanged, Inactive});
}

void TableButtonsStateEventHandler::playerWentAllIn(BasePlayer* player) {
    if (!isUser(player)) return;
    changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(
        {Unchanged, Unchanged, Unchanged, Inactive, Unchanged});
    changeLabelOfButton(playerButtonType::CallAlways, "_call_");
}

void TableButtonsStateEventHandler::playerFolded(BasePlayer* player) {
    if (!isUser(player)) return;
    allInactive();
    changeLabelOfButton(playerButtonType::CallAlways, "_call_");
}

void TableButtonsStateEventHandler::gameEnded() {
    allInactive();
    changeLabelOfButton(playerButtonType::CallAlways, "_call_");
}

void TableButtonsStateEventHandler::playersTurnStarted(BasePlayer* player) {
    if (screen() == nullptr || player == nullptr) return;
    Table* table = Table::sharedTable();
    // Runs over all seats, so the previous player's flag is cleared in the same pass that sets the
    // new one.
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat)
        if (BasePlayer* record = table->getPlayerAtSeat(seat)) record->onTurn = record == player;
    if (isUser(player)) {
        // Has to come before showOwnTurn, which asks for looks that replace the toggles.
        if (takeAutoAction(*player)) return;
        showOwnTurn(*player);
        return;
    }
    showOtherTurn();
}

// The first checked button in the order Fold, CheckFold, CheckCall, CallAlways decides; a later
// one is not tried even if the first yields no action. The caller must have made sure that a
// screen exists.
bool TableButtonsStateEventHandler::takeAutoAction(const BasePlayer& player) {
    TableScreenInterface* table = screen();
    const std::uint32_t bet = player.bet;
    const std::uint32_t current = Table::sharedTable()->bettingStructure.currentBet;
    int checked = -1;
    // Zero means that no action fits; the tests below rely on Check and Call having other values.
    std::uint32_t action = 0;
    if (table->getTableAutoButtonChecked(playerButtonType::Fold)) {
        checked = playerButtonType::Fold;
        action = playerAction::Fold;
    } else if (table->getTableAutoButtonChecked(playerButtonType::CheckFold)) {
        checked = playerButtonType::CheckFold;
        action = bet == current ? playerAction::Check : playerAction::Fold;
    } else if (table->getTableAutoButtonChecked(playerButtonType::CheckCall)) {
        if (bet == current)
            action = playerAction::Check;
        else if (bet < current)
            action = playerAction::Call;
        if (action != 0) checked = playerButtonType::CheckCall;
    } else if (table->getTableAutoButtonChecked(playerButtonType::CallAlways)) {
        // Signed and 64 bits wide, so a bet above the current one gives a negative amount instead
        // of a huge one. Current 50, bet 20, money 100: 30 to call, so Call. With money 25 no
        // action is taken and the user decides.
        const std::int64_t toCall = static_cast<std::int64_t>(current) - static_cast<std::int64_t>(bet);
        if (toCall == 0)
            action = playerAction::Check;
        else if (toCall >= 1 && toCall <= static_cast<std::int64_t>(player.money))
            action = playerAction::Call;
        if (action != 0) checked = playerButtonType::CallAlways;
    }
    if (checked < 0) return false;
    if (GameLogic* logic = Table::sharedTable()->getGameLogic()) logic->localPlayerPerformedAction(action, 0);
    // The selection is used up and must not act again on the next turn.
    if (TableButton* button = table->getTableButton(checked)) button->setIsChecked(false);
    disableTableButtonsTouchable();
    return true;
}

// At equal bets CheckCall is the active button, otherwise CallAlways offers the call. Raise needs
// the whole minimum raise in the user's money: with a minimum of 160, money 160 enables it and 159
// does not, and the CallAlways caption then switches to the all-in text.
void TableButtonsStateEventHandler::showOwnTurn(const BasePlayer& player) {
    const Table* table = Table::sharedTable();
    const std::uint32_t current = table->bettingStructure.currentBet;
    const bool canRaise = minimumRaise(current, player.bet, table->bettingStructure.bigBlind) <= player.money;
    const auto raise = canRaise ? Active : Inactive;
    if (player.bet == current) {
        changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(
            {Active, Hidden, Active, Inactive, raise});
    } else {
        changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(
            {Active, Hidden, Inactive, Active, raise});
        changeLabelOfButton(playerButtonType::CheckCall, "_check_");
    }
    changeLabelOfButton(playerButtonType::CallAlways, canRaise ? "_call_" : "_all In_");
}

void TableButtonsStateEventHandler::showOtherTurn() {
    const Table* table = Table::sharedTable();
    const BasePlayer* u = user();
    // The seat index is tested as a signed number, so 0xFFFFFFFF reads as -1 and counts as no
    // seat. Sitting out matters only once the tourney has started.
    const bool out = u == nullptr || u->outOfHand || static_cast<std::int32_t>(u->seatIndex) < 0 ||
                     u->money == 0 || u->handStatus == BasePlayer::kFolded ||
                     (table->tourneyStarted() && table->tourneySettings.satOut);
    if (out) {
        allInactive();
        changeLabelOfButton(playerButtonType::CallAlways, "_call_");
        return;
    }
    // Raise stays inactive, since takeAutoAction has no case for it.
    changeButtonStatesFold_CheckFold_CheckCall_CallAlways_Raise(
        {AutoAction, AutoAction, AutoAction, AutoAction, Inactive});
    changeLabelOfButton(playerButtonType::CallAlways, "_always call_");
}
