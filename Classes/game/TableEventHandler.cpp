/*
 * Writes game events into the shared Table. A hand starts with no pot, no bets and an empty board;
 * blinds and raises then set the current bet, and each new street, like the end of the hand, moves
 * the seats' bets into the pot. Turn and fold events change just the status of the player they
 * name, and events with a null player are ignored.
 */
#include "game/TableEventHandler.h"

#include "frame/SessionValues.h"
#include "game/BasePlayer.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "net/TCPCommunication.h"

#include <algorithm>
#include <limits>

namespace {

// Chip sums stay in the model's 32 bits without wrapping round to a small number.
std::uint32_t saturatedSum(std::uint64_t a, std::uint64_t b) {
    // The addition is done in 64 bits, so 4294967295 + 1 gives 4294967296 and is cut back to
    // 4294967295.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(a + b, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

void TableEventHandler::gameStateChanged(gameState::GameState state) {
    switch (state) {
        case gameState::Idle: {
            TCPCommunication::sharedTCPCommunication()->sendTableQuit();
            SessionValues* session = SessionValues::sharedSessionValues();
            session->currentTableId = 0;
            session->seatIndex = static_cast<std::uint8_t>(Table::kNoSeat);
            break;
        }
        case gameState::HandStarted:
            startHand();
            break;
        case gameState::PreFlop:
            // The last hand's winning cards stay readable through HandStarted and go only here.
            Table::sharedTable()->winningCards.clear();
            break;
        case gameState::Flop:
        case gameState::Turn:
        case gameState::River:
        case gameState::End:
            collectBets();
            break;
        default:
            break;
    }
}

void TableEventHandler::startHand() {
    Table* table = Table::sharedTable();
    table->bettingStructure.pot = 0;
    if (TableScreenInterface* screen = Table::getTableScreen()) {
        screen->setPotVisibility(true);
        screen->resetSidePots();
    }
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* player = table->getPlayerAtSeat(seat);
        if (player->getSerial() == 0) continue;
        player->bet = 0;
        player->handStatus = player->outOfHand ? BasePlayer::kNotInHand : BasePlayer::kInHand;
        if (PlayerVisualWrapperInterface* visual = table->getPlayerVisual(player)) {
            visual->setName(player->getName());
            visual->setMoneyValue(player->money);
            visual->updateVisual();
        }
    }
    // A board of size 0 sends calculateHand down its two-card path until the flop arrives.
    table->board.clear();
}

void TableEventHandler::collectBets() {
    Table* table = Table::sharedTable();
    table->bettingStructure.currentBet = 0;
    // Takes bets from all nine seats, so chips of folded players count too: a pot of 100 with bets
    // of 20 and 20 becomes 140. Zeroing each bet means a repeated call adds nothing.
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* player = table->getPlayerAtSeat(seat);
        table->bettingStructure.pot = saturatedSum(table->bettingStructure.pot, player->bet);
        player->bet = 0;
    }
}

void TableEventHandler::localPlayerStateChanged(playerState::PlayerState state) {
    if (state == playerState::Joining)
        SessionValues::sharedSessionValues()->currentTableId = Table::sharedTable()->tableId;
}

void TableEventHandler::playerRaised(BasePlayer* player, std::uint32_t amount) {
    // The amount comes on top of what the player already has in front: a bet of 50 raised by 100
    // makes the current bet 150.
    if (player) Table::sharedTable()->bettingStructure.currentBet = saturatedSum(amount, player->bet);
}

void TableEventHandler::playerPayedBlind(BasePlayer* player, std::uint32_t amount, std::uint32_t) {
    if (!player) return;
    std::uint32_t& currentBet = Table::sharedTable()->bettingStructure.currentBet;
    // The larger blind wins in either order: 10 then 20, or 20 then 10, both leave 20.
    currentBet = std::max(currentBet, amount);
}

void TableEventHandler::playerBecomesDealer(BasePlayer* player) {
    // Null is stopped here because setDealer would take it as "no dealer" and clear every flag.
    if (player) Table::sharedTable()->setDealer(player);
}

void TableEventHandler::playersTurnStarted(BasePlayer* player) {
    if (player) player->handStatus = BasePlayer::kActing;
}

void TableEventHandler::playerFolded(BasePlayer* player) {
    if (player) player->handStatus = BasePlayer::kFolded;
}
