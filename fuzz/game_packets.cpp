// Arbitrary frames of the table packets the game logic observes, made by the packet factory and
// handed to the packet handler with a fake table screen current; between packets, frames run the
// entry actions and the scheduled one-shots. After every packet the table model must hold: nine
// seat records, each standing for its own seat; a board of none or five; the dealer none or one of
// the nine; every hole card a card, hidden or face down.
//
// Input: records of a selector byte and, for a packet, a length byte and that many payload bytes.
// A selector of 0xff runs a frame; 0xfe makes the local player join; 0xfd is a table chat line from
// the user id of the next (signed) byte with a text of the given length; any other picks the type.
#include <array>
#include <cstddef>
#include <cstdint>

#include "FakeTableScreen.h"
#include "FrameLoop.h"

#include "chat/ChatManager.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPNotificationCenter.h"

#include "engine/Log.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/Card.h"
#include "game/GameLogic.h"
#include "game/GameLogicPacketHandler.h"
#include "game/Table.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPPacketFactory.h"
#include "net/TCPWriter.h"

namespace {

constexpr std::array kTypes{packetType::CommonError,
                            packetType::Error,
                            packetType::Table,
                            packetType::PlayerArrive,
                            packetType::PlayerLeave,
                            packetType::Sit,
                            packetType::SitOut,
                            packetType::SitOutNextTurn,
                            packetType::TimeoutNotice,
                            packetType::Dealer,
                            packetType::PlayerChips,
                            packetType::PlayerCards,
                            packetType::Seats,
                            packetType::InGame,
                            packetType::Start,
                            packetType::State,
                            packetType::Call,
                            packetType::Raise,
                            packetType::Fold,
                            packetType::Check,
                            packetType::Position,
                            packetType::Ante,
                            packetType::Blind,
                            packetType::BlindRequest,
                            packetType::AnteRequest,
                            packetType::BoardCards,
                            packetType::Win,
                            packetType::Rebuy,
                            packetType::StateInformation,
                            packetType::BuyInLimits,
                            packetType::BatchMode,
                            packetType::StreamMode,
                            packetType::BuyIn,
                            packetType::AutoBlindAnte,
                            packetType::NoAutoBlindAnte,
                            packetType::Tourney,
                            packetType::TourneyStart,
                            packetType::TourneyRebuy,
                            packetType::TourneyRank,
                            packetType::TourneyInfo};

// The user sits among the serials a short payload most likely names.
constexpr std::uint32_t kUser = 1;

struct World {
    zelvaro::test::FakeTableScreen screen;
    GameLogic* logic = nullptr;

    World() {
        engine::setLogToStderr(false);
        GameNodeActionDistributor::installAsMainThreadQueue();
        zelvaro::test::ensureRunningScene();
        logic = GameLogic::create();
        logic->retain();  // for the life of the process
        Table::sharedTable()->setGameLogic(logic);
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&screen);
        (void)logic->initWithTableScreen(&screen);
    }
};

World& world() {
    static World w;
    return w;
}

bool isHoleCard(cards::Card card) {
    return cards::isCard(card) || card == cards::kHidden || card == cards::kFaceDown;
}

void checkModel() {
    Table* table = Table::sharedTable();
    if (table->getPlayerAtSeat(Table::kSeatCount) != nullptr) __builtin_trap();
    bool dealerSeated = table->getDealer() == nullptr;
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* record = table->getPlayerAtSeat(seat);
        if (record == nullptr || record->seatIndex != seat) __builtin_trap();
        if (!isHoleCard(record->cardLeft) || !isHoleCard(record->cardRight)) __builtin_trap();
        dealerSeated = dealerSeated || record == table->getDealer();
    }
    if (!dealerSeated) __builtin_trap();
    if (!table->board.empty() && table->board.size() != Table::kBoardSize) __builtin_trap();
}

// Each input starts from the same table: empty seats, no dealer, the user unseated, nothing sent.
void resetTable(World& w) {
    Table* table = Table::sharedTable();
    table->clear();
    table->setDealer(nullptr);
    for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
        BasePlayer* record = table->getPlayerAtSeat(seat);
        record->money = 0;
        record->bet = 0;
        record->outOfHand = true;
        w.screen.link(static_cast<int>(seat), record);
    }
    table->winners.clear();
    table->inHandSerials.clear();
    auto* session = SessionValues::sharedSessionValues();
    session->userId = kUser;
    session->seatIndex = Table::kNoSeat;
    w.logic->setGameState(gameState::Idle);
    w.logic->getPacketHandler()->registerForJoiningState();
    w.logic->getPacketHandler()->registerForBuyInState();
    w.screen.log.clear();
    ChatManager::sharedChatManager()->cleanupHistory();
    TCPWriter::sharedTCPWriter()->resetForTesting();
}

// The next byte, or 0 at the end.
std::uint8_t take(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    return at < size ? data[at++] : 0;
}

void chatLine(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    XMPPChatMessage* line = XMPPChatMessage::create();
    line->body.userId = static_cast<std::int8_t>(take(data, size, at));
    const std::size_t wanted = take(data, size, at);
    const std::size_t length = wanted < size - at ? wanted : size - at;
    line->body.text.assign(reinterpret_cast<const char*>(data + at), length);
    at += length;
    XMPPNotificationCenter::sharedNotificationCenter()->postNotification(
        buildXmppTypeString(xmppType::TableChat), line);
    line->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    resetTable(w);
    auto* factory = TCPPacketFactory::sharedTCPPacketFactory();
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t selector = data[at++];
        if (selector == 0xff) {
            zelvaro::test::runFrame();
        } else if (selector == 0xfe) {
            w.logic->setLocalPlayerState(playerState::Joining);
            w.logic->rearmEntryAction();
        } else if (selector == 0xfd) {
            chatLine(data, size, at);
        } else {
            const packetType::type type = kTypes[selector % kTypes.size()];
            const std::size_t wanted = take(data, size, at);
            const std::size_t length = wanted < size - at ? wanted : size - at;
            TCPBasePacket* packet = factory->createPacketOfTypeWithMessage(
                type, reinterpret_cast<const char*>(data + at), static_cast<unsigned>(length));
            at += length;
            centre->postNotification(TCPNotificationCenter::packetNotificationName(type), packet);
            packet->release();
        }
        checkModel();
    }
    // What the input scheduled runs now, against this input's table.
    zelvaro::test::runFrame();
    checkModel();
    w.screen.log.clear();
    return 0;
}
