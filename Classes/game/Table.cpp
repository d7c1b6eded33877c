/*
 * Owns nine seat records, made once by the constructor and reused for every table: a reset empties
 * them by setting serial 0, so pointers handed out by the lookups stay valid. The lookups are
 * linear searches by serial or through the current screen for the visual linked to a record.
 * Joining, standing up and leaving change the game logic's state, when one is set, and use the
 * shared connections. The hand methods turn board and hole cards into evaluator cards and let
 * PokerEval pick the best five.
 */
#include "game/Table.h"

#include "chat/XMPPConnection.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "frame/ZelvaroScreenInterface.h"
#include "game/FlipCard.h"
#include "game/GameLogic.h"
#include "game/PlayerVisualWrapperInterface.h"
#include "game/PokerEval.h"
#include "game/TableScreenInterface.h"
#include "net/TCPCommunication.h"

#include <algorithm>
#include <numeric>

using Zelvaro::PokerEval;

const Table::STournamentSettings Table::dummyTourneySettings{};

Table* Table::sharedTable() {
    static Table table;
    return &table;
}

Table::Table() {
    for (std::size_t seat = 0; seat < kSeatCount; ++seat)
        m_seats[seat] = std::make_unique<BasePlayer>(static_cast<std::uint32_t>(seat));
    seatOrder.resize(kSeatCount);
    resetTableValues();
    // resetTableValues leaves this flag alone, so clear() keeps a pending request to sit; the
    // constructor, leave() and standUp() drop it themselves.
    joinAndSitFlag = false;
}

void Table::resetTableValues() {
    // Five hidden entries, not an empty board: calculateHand then takes its seven-card path and
    // finds no value, while the empty board of a started hand takes the two-card path.
    board.assign(kBoardSize, cards::kHidden);
    tableId = 0;
    tourneySettings = dummyTourneySettings;
    batchMode = false;
    for (const auto& player : m_seats) {
        player->setSerial(0);
        player->cardLeft = cards::kFaceDown;
        player->cardRight = cards::kFaceDown;
    }
    seatOrder.resize(kSeatCount);
    std::iota(seatOrder.begin(), seatOrder.end(), 0);
    bettingStructure.currentBet = 0;
    bettingStructure.pot = 0;
    bettingStructure.buyInAllowed = true;
    bettingStructure.chipsAdded = false;
}

void Table::clear() {
    resetTableValues();
}

void Table::leave() {
    // Idle comes first because the table listener answers that state by sending its quit message,
    // which needs the link that the last line drops.
    if (m_gameLogic) m_gameLogic->setGameState(gameState::Idle);
    resetTableValues();
    tourneySettings.isTourney = false;
    tourneySettings.started = false;
    joinAndSitFlag = false;
    TCPCommunication::sharedTCPCommunication()->disconnect();
}

void Table::join() {
    XMPPConnection::sharedXMPPConnection()->joinTable(
        static_cast<int>(SessionValues::sharedSessionValues()->currentTableId));
    rearmLocalPlayerState(playerState::Joining);
}

void Table::joinAndSit() {
    join();
    joinAndSitFlag = true;
}

void Table::seat(std::uint32_t seatIndex) {
    // The wire carries the seat as one byte; 255 asks for any free seat.
    TCPCommunication::sharedTCPCommunication()->sendSeat(static_cast<signed char>(seatIndex & 0xFF));
}

void Table::standUp() {
    rearmLocalPlayerState(playerState::Hover);
    joinAndSitFlag = false;
    TCPCommunication::sharedTCPCommunication()->sendPlayerLeave();
    if (PlayerVisualWrapperInterface* visual = getLocalPlayerVisualWrapper()) visual->cleanBoosters();
}

void Table::rearmLocalPlayerState(std::uint32_t state) {
    // Without game logic the state change is dropped, not kept for later.
    if (!m_gameLogic) return;
    m_gameLogic->setLocalPlayerState(static_cast<playerState::PlayerState>(state));
    m_gameLogic->rearmEntryAction();
}

TableScreenInterface* Table::getTableScreen() {
    // The interface sits beside the screen base, so only a dynamic cast can reach it; the result
    // is null when another kind of screen is showing.
    return dynamic_cast<TableScreenInterface*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
}

BasePlayer* Table::getPlayer(std::uint32_t serial) const {
    for (const auto& player : m_seats)
        if (player->getSerial() == serial) return player.get();
    return nullptr;
}

BasePlayer* Table::getLocalPlayer() const {
    return getPlayer(SessionValues::sharedSessionValues()->userId);
}

BasePlayer* Table::getPlayerAtSeat(std::uint32_t seatIndex) const {
    return seatIndex < kSeatCount ? m_seats[seatIndex].get() : nullptr;
}

void Table::setDealer(BasePlayer* player) {
    // Every record is compared, so at most one keeps the dealer flag; a null player leaves none.
    for (const auto& seat : m_seats) seat->setIsDealer(seat.get() == player);
    m_dealer = player;
    if (PlayerVisualWrapperInterface* visual = getPlayerVisual(player)) visual->setDealerSpriteVisible(false);
}

PlayerVisualWrapperInterface* Table::getPlayerVisual(const BasePlayer* player) const {
    TableScreenInterface* screen = getTableScreen();
    if (!player || !screen) return nullptr;
    // Matches by record, because a visual's key is its place on the screen and the contents of
    // those places can be rotated. Key 0 may therefore show the player of seat 4.
    for (const auto& [key, visual] : screen->getPlayerVisuals())
        if (visual && visual->getPlayer() == player) return visual;
    return nullptr;
}

PlayerVisualWrapperInterface* Table::getLocalPlayerVisualWrapper() const {
    return getPlayerVisual(getLocalPlayer());
}

PlayerVisualWrapperInterface* Table::getPlayerVisualAtIndex(int index) const {
    TableScreenInterface* screen = getTableScreen();
    if (!screen) return nullptr;
    const auto& visuals = screen->getPlayerVisuals();
    const auto found = visuals.find(index);
    return found == visuals.end() ? nullptr : found->second;
}

PlayerVisualWrapperInterface* Table::getPlayerVisualAtSeat(std::uint32_t seatIndex) const {
    for (int key = 0; key < static_cast<int>(kSeatCount); ++key) {
        PlayerVisualWrapperInterface* visual = getPlayerVisualAtIndex(key);
        if (visual && visual->getPlayer() && visual->getPlayer()->seatIndex == seatIndex) return visual;
    }
    return nullptr;
}

void Table::playerUpdateChips(BasePlayer* player, std::uint64_t money, std::uint64_t bet) {
    TableScreenInterface* screen = getTableScreen();
    if (!player || !screen) return;
    player->bet = static_cast<std::uint32_t>(bet);
    player->money = static_cast<std::uint32_t>(money);
    if (PlayerVisualWrapperInterface* visual = getPlayerVisual(player)) {
        visual->setMoney(money);
        visual->setBet(bet);
    }
    // Adds up all nine records afresh, so the new bet must already be stored above. Nine 32-bit
    // bets cannot overflow the 64-bit total.
    std::uint64_t total = 0;
    for (const auto& seat : m_seats) total += seat->bet;
    screen->setBetsTotal(total);
}

std::vector<BasePlayer*> Table::playersAfterDealerClockwise() const {
    std::size_t dealer = 0;
    for (std::size_t seat = 0; seat < kSeatCount; ++seat)
        if (m_seats[seat]->getIsDealer()) {
            dealer = seat;
            break;
        }
    std::vector<BasePlayer*> result;
    // Starts one past the dealer and wraps, so dealer seat 7 gives the order 8, 0, 1 and so on up
    // to 7. Seats without chips, without a serial or out of the hand are skipped. With no dealer
    // flagged, seat 0 stands in and the walk begins at seat 1.
    for (std::size_t step = 1; step <= kSeatCount; ++step) {
        BasePlayer* player = m_seats[(dealer + step) % kSeatCount].get();
        if (player->money != 0 && player->getSerial() != 0 && !player->outOfHand) result.push_back(player);
    }
    return result;
}

BasePlayer* Table::getPlayerSmallBlind() const {
    const auto players = playersAfterDealerClockwise();
    return players.empty() ? nullptr : players[0];
}

BasePlayer* Table::getPlayerBigBlind() const {
    const auto players = playersAfterDealerClockwise();
    return players.size() < 2 ? nullptr : players[1];
}

BasePlayer* Table::getNextDealer() const {
    return getPlayerSmallBlind();
}

int Table::calculateHand(const BasePlayer* player, std::span<int, 5> best) const {
    if (!player || player->outOfHand) return PokerEval::kNoValue;
    const int left = PokerEval::evaluatorCard(player->cardLeft);
    const int right = PokerEval::evaluatorCard(player->cardRight);
    if (board.size() < 3) {
        // Two face-down cards would otherwise read as a pair.
        if (left < 0 || right < 0) return PokerEval::kNoValue;
        // Any pocket pair gets this one value, whatever its rank, and best is not written.
        if (PokerEval::card_rank(left) == PokerEval::card_rank(right)) return PokerEval::kWeakestPair;
        best[0] = PokerEval::card_rank(left) > PokerEval::card_rank(right) ? left : right;
        // Before the flop this result means "high card only": 9999 lies outside the hand values,
        // and just best[0] is filled, with the higher hole card.
        return PokerEval::kNoSubset;
    }
    std::array<int, 7> seven{};
    // Undealt positions become hidden cards. On the flop positions 3 and 4 are hidden, so of the
    // 21 subsets only 0, 1, 2, 5, 6 consists of known cards.
    for (std::size_t i = 0; i < kBoardSize; ++i)
        seven[i] = i < board.size() ? PokerEval::evaluatorCard(board[i]) : PokerEval::kHiddenCard;
    seven[5] = left;
    seven[6] = right;
    const int value = PokerEval::eval_7hand(seven, best);
    // From the flop on, a hand without five known cards reports 0, so 9999 keeps its separate
    // meaning from the two-card path.
    return value == PokerEval::kNoSubset ? PokerEval::kNoValue : value;
}

void Table::calculateWinningHand() {
    winningCards.clear();
    winningValue = PokerEval::kNoValue;
    // A hand that ends before the river leaves the results empty. The size check alone is not
    // enough, as a reset board has five entries that are all hidden.
    if (board.size() < kBoardSize || !std::all_of(board.begin(), board.end(), cards::isCard)) return;
    for (const auto& player : m_seats) {
        // Goes through the seats rather than the winners list, so a winner whose seat has since
        // been emptied is passed over.
        if (player->getSerial() == 0 ||
            std::find(winners.begin(), winners.end(), player.get()) == winners.end())
            continue;
        if (!cards::isCard(player->cardLeft) || !cards::isCard(player->cardRight)) continue;
        const std::array<cards::Card, 7> hand{board[0], board[1],         board[2],         board[3],
                                              board[4], player->cardLeft, player->cardRight};
        std::array<int, 7> seven{};
        std::transform(hand.begin(), hand.end(), seven.begin(), PokerEval::evaluatorCard);
        std::array<int, 5> best{};
        const int value = PokerEval::eval_7hand(seven, best);
        if (value == PokerEval::kNoSubset) continue;
        winningValue = std::max(winningValue, value);
        winningCards.clear();
        // The evaluator's integers go back to card values by way of their text, such as "Th" for
        // the ten of hearts.
        for (const int card : best)
            winningCards.push_back(FlipCard::getCardByString(PokerEval::print_card(card)));
    }
}
