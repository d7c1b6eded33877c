#include "game/GameLogicPacketHandler.h"

#include "game/Card.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "net/PacketMembers.h"
#include "net/TCPNotificationCenter.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

// A hole card keeps the catalogue's low six bits; what is not a card then is hidden.
cards::Card holeCard(const std::vector<wire::u8>& list, std::size_t index) {
    if (index >= list.size()) return cards::kFaceDown;
    const cards::Card card = list[index] & 0x3f;
    return cards::isCard(card) ? card : cards::kHidden;
}

bool inBettingRound(std::uint32_t state) {
    return state == gameState::PreFlop || state == gameState::Flop || state == gameState::Turn ||
           state == gameState::River;
}

}  // namespace

GameLogicPacketHandler::~GameLogicPacketHandler() {
    unregisterWatchingPackets();
}

void GameLogicPacketHandler::registerWatchingPackets() {
    if (m_watching) return;
    m_watching = true;
    using Self = GameLogicPacketHandler;
    TCPNotificationCenter* c = TCPNotificationCenter::sharedNotificationCenter();
    c->observe<packetType::Dealer>(this, &Self::receivedDealer);
    c->observe<packetType::Position>(this, &Self::receivedPosition);
    c->observe<packetType::Call>(this, &Self::receivedCall);
    c->observe<packetType::Check>(this, &Self::receivedCheck);
    c->observe<packetType::Raise>(this, &Self::receivedRaise);
    c->observe<packetType::Fold>(this, &Self::receivedFold);
    c->observe<packetType::Blind>(this, &Self::receivedBlind);
    c->observe<packetType::Ante>(this, &Self::receivedAnte);
    c->observe<packetType::BlindRequest>(this, &Self::receivedBlindRequest);
    c->observe<packetType::AnteRequest>(this, &Self::receivedAnteRequest);
    c->observe<packetType::PlayerChips>(this, &Self::receivedPlayerChips);
    c->observe<packetType::PlayerCards>(this, &Self::receivedPlayerCards);
    c->observe<packetType::BoardCards>(this, &Self::receivedBoardCards);
    c->observe<packetType::State>(this, &Self::receivedState);
    c->observe<packetType::Win>(this, &Self::receivedWin);
}

void GameLogicPacketHandler::unregisterWatchingPackets() {
    if (!m_watching) return;
    m_watching = false;
    TCPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
}

BasePlayer* GameLogicPacketHandler::playerOf(std::uint32_t serial) {
    return serial == 0 ? nullptr : Table::sharedTable()->getPlayer(serial);
}

void GameLogicPacketHandler::receivedDealer(In<packetType::Dealer> packet) {
    m_logic->playerPerformedActionBecomesDealer(
        Table::sharedTable()->getPlayerAtSeat(packet->get<packetMember::Dealer::kDealerSeat>()));
}

void GameLogicPacketHandler::receivedPosition(In<packetType::Position> packet) {
    const std::uint32_t serial = packet->get<packetMember::Position::kSerial>();
    if (!inBettingRound(m_logic->getGameState()) || serial == 0) return;
    m_logic->playerPerformedActionTurnStarted(playerOf(serial));
}

void GameLogicPacketHandler::receivedCall(In<packetType::Call> packet) {
    m_logic->playerPerformedActionCalled(playerOf(packet->get<packetMember::Call::kSerial>()));
}

void GameLogicPacketHandler::receivedCheck(In<packetType::Check> packet) {
    m_logic->playerPerformedActionChecked(playerOf(packet->get<packetMember::Check::kSerial>()));
}

void GameLogicPacketHandler::receivedRaise(In<packetType::Raise> packet) {
    m_logic->playerPerformedActionRaised(playerOf(packet->get<packetMember::Raise::kSerial>()),
                                         packet->get<packetMember::Raise::kAmount>());
}

void GameLogicPacketHandler::receivedFold(In<packetType::Fold> packet) {
    m_logic->playerPerformedActionFolded(playerOf(packet->get<packetMember::Fold::kSerial>()));
}

void GameLogicPacketHandler::receivedBlind(In<packetType::Blind> packet) {
    BasePlayer* player = playerOf(packet->get<packetMember::Blind::kSerial>());
    m_logic->playerPerformedActionTurnCancelled(player);
    m_logic->playerPerformedActionPayedBlind(player, packet->get<packetMember::Blind::kAmount>(),
                                             packet->get<packetMember::Blind::kSecondAmount>());
}

void GameLogicPacketHandler::receivedAnte(In<packetType::Ante> packet) {
    m_logic->playerPerformedActionTurnCancelled(playerOf(packet->get<packetMember::Ante::kSerial>()));
}

void GameLogicPacketHandler::receivedBlindRequest(In<packetType::BlindRequest> packet) {
    m_logic->playerPerformedActionTurnCancelled(playerOf(packet->get<packetMember::BlindRequest::kSerial>()));
}

void GameLogicPacketHandler::receivedAnteRequest(In<packetType::AnteRequest> packet) {
    m_logic->playerPerformedActionTurnCancelled(playerOf(packet->get<packetMember::AnteRequest::kSerial>()));
}

// The events see the old values in the model; a replay (batch mode) raises none.
void GameLogicPacketHandler::receivedPlayerChips(In<packetType::PlayerChips> packet) {
    BasePlayer* player = playerOf(packet->get<packetMember::PlayerChips::kSerial>());
    if (!player) return;
    Table* table = Table::sharedTable();
    const std::uint64_t bet = packet->get<packetMember::PlayerChips::kBet>();
    const std::uint64_t money = packet->get<packetMember::PlayerChips::kMoney>();
    if (!table->batchMode) {
        const auto newMoney = static_cast<std::uint32_t>(money);
        const auto newBet = static_cast<std::uint32_t>(bet);
        if (m_logic->getGameState() == gameState::End) {
            if (newMoney > player->money)
                m_logic->playerPerformedActionWinsPot(player, newMoney - player->money);
        } else if (newBet > player->bet) {
            m_logic->playerPerformedActionPlacedBet(player, newBet - player->bet);
        }
    }
    table->playerUpdateChips(player, money, bet);
}

void GameLogicPacketHandler::receivedPlayerCards(In<packetType::PlayerCards> packet) {
    BasePlayer* player = playerOf(packet->get<packetMember::PlayerCards::kSerial>());
    if (!player) return;
    const auto& list = packet->items<packetMember::PlayerCards::kCards>();
    player->cardLeft = holeCard(list, 0);
    player->cardRight = holeCard(list, 1);
}

void GameLogicPacketHandler::receivedBoardCards(In<packetType::BoardCards> packet) {
    const auto& list = packet->items<packetMember::BoardCards::kCards>();
    std::vector<cards::Card>& board = Table::sharedTable()->board;
    board.assign(Table::kBoardSize, cards::kHidden);
    for (std::size_t i = 0; i < std::min(list.size(), Table::kBoardSize); ++i)
        if (cards::isCard(list[i])) board[i] = list[i];
}

void GameLogicPacketHandler::receivedState(In<packetType::State> packet) {
    static constexpr std::array<std::pair<std::string_view, gameState::GameState>, 5> kStages{
        {{"pre-flop", gameState::PreFlop},
         {"flop", gameState::Flop},
         {"turn", gameState::Turn},
         {"river", gameState::River},
         {"end", gameState::End}}};
    const std::string& phase = packet->text<packetMember::State::kPhase>();
    for (const auto& [name, state] : kStages)
        if (phase == name) {
            m_logic->setGameState(state);
            return;
        }
}

void GameLogicPacketHandler::receivedWin(In<packetType::Win> packet) {
    m_logic->gameEnded();
    Table* table = Table::sharedTable();
    const auto& serials = packet->items<packetMember::Win::kWinners>();
    table->winners.clear();
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* player = table->getPlayerAtSeat(seat);
        if (player->getSerial() != 0 &&
            std::find(serials.begin(), serials.end(), player->getSerial()) != serials.end())
            table->winners.push_back(player);
    }
    m_logic->performedActionWins(table->winners);
    table->calculateWinningHand();
}
