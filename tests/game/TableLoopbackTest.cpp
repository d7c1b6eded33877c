// The way to a seat over the real link against the scripted game server on loopback: the join,
// the four joining packets, the automatic request for any seat, the arrival, the buy-in, the
// automatic blinds and the sit, each step's frame checked byte for byte.
#include "FakeTableScreen.h"
#include "LinkTestSupport.h"
#include "TablePackets.h"

#include "game/GameLogic.h"
#include "game/GameLogicPacketHandler.h"
#include "game/Table.h"

#include <algorithm>
#include <string>

namespace {

using namespace nettest;
using zelvaro::test::makePacket;
namespace member = packetMember;

// The numbers all differ, so a member filled from the wrong source changes the frame and fails the
// comparison.
constexpr std::uint32_t kUser = 7;
constexpr std::uint32_t kTableId = 42;
constexpr std::uint8_t kSeat = 3;
constexpr std::uint32_t kBuyIn = 1000;

/// The frame of a packet of type T whose members `fill` sets.
template <packetType::type T, class Fill>
std::string frameOf(Fill fill) {
    // The RefPtr holds the packet until the function returns. The bytes are copied out before
    // that, with their length given, because a frame can contain zero bytes.
    auto packet = engine::RefPtr<typename packetType::ClassOf<T>::type>::adopt(makePacket<T>());
    fill(*packet);
    // A packet that cannot be built gives an empty string. As an expected frame it still fails
    // when the client stays silent, because an empty string differs from the empty optional of
    // next().
    if (!packet->createMessageFromStruct()) return {};
    return std::string(packet->getRawBytes(), packet->getLength());
}

// Serves the packets whose first two members are the user's serial and the table. The test uses
// the same bytes both as the frame expected from the client and as the server's answer to it.
template <packetType::type T>
std::string serialAndTable() {
    return frameOf<T>([](auto& p) {
        p.template get<0>() = kUser;
        p.template get<1>() = kTableId;
    });
}

// Joins a real connection to a recording screen. Session values, table and configuration are
// shared objects that outlive a test, so SetUp puts them into a known state and TearDown takes the
// logic out again.
class TableLoopbackTest : public LinkTest {
  protected:
    void SetUp() override {
        LinkTest::SetUp();
        auto* session = SessionValues::sharedSessionValues();
        session->userId = kUser;
        session->currentTableId = kTableId;
        // Starts without a seat, so that the seat number found after the arrival must have come
        // from the packet.
        session->seatIndex = Table::kNoSeat;
        logic = GameLogic::create();
        // The fixture keeps its own reference until TearDown, which calls the logic after the test
        // body has ended.
        logic->retain();
        table()->clear();
        table()->tableId = kTableId;
        table()->setGameLogic(logic);
        // Ties the fake's seat keys 0 to 8 to the table's player objects, the same nine seats that
        // the Seats packet describes.
        for (int key = 0; key < 9; ++key)
            tableScreen.link(key, table()->getPlayerAtSeat(static_cast<std::uint32_t>(key)));
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(&tableScreen);
        ASSERT_TRUE(logic->initWithTableScreen(&tableScreen));
    }
    void TearDown() override {
        // Listeners are removed and the table's link is cut while the logic still exists.
        // Releasing it first could leave the shared table or the notification centre with a
        // pointer to a destroyed object.
        logic->removeEventHandler();
        table()->setGameLogic(nullptr);
        table()->clear();
        logic->release();
        auto* session = SessionValues::sharedSessionValues();
        session->userId = 0;
        session->seatIndex = Table::kNoSeat;
        LinkTest::TearDown();
    }
    static Table* table() { return Table::sharedTable(); }

    /// The next frame the client writes, pings passed over.
    std::optional<std::string> next() { return server.expectFrame(5000ms, idle, true); }
    // Compares whole log lines, so the text must match exactly, numbers included.
    bool logged(const std::string& line) const {
        return std::find(tableScreen.log.begin(), tableScreen.log.end(), line) != tableScreen.log.end();
    }

    zelvaro::test::FakeTableScreen tableScreen;
    GameLogic* logic = nullptr;
};

TEST_F(TableLoopbackTest, JoinAndSitReachesTheSeatWithAutomaticBlinds) {
    connectAndOpenSession();

    // This is the only call the test makes to get a seat. The later seat request has to follow
    // from it by itself once joining is complete.
    table()->joinAndSit();
    EXPECT_EQ(next(), frameOf<packetType::TableJoin>([](auto& p) {
                  p.template get<0>() = kUser;
                  p.template get<1>() = kTableId;
              }));

    // The four joining packets in one write; the last completes the joining.
    const std::string joining = frameOf<packetType::BuyInLimits>([](auto& p) {
                                    p.template get<member::BuyInLimits::kMinBuyIn>() = 100;
                                    p.template get<member::BuyInLimits::kMaxBuyIn>() = 5000;
                                }) +
                                frameOf<packetType::BatchMode>([](auto&) {}) +
                                frameOf<packetType::Seats>([](auto& p) {
                                    auto& serials = p.template get<member::Seats::kSerials>();
                                    // The member is a pair of the list and its count, and both
                                    // have to be set. Nine zero serials describe nine free seats.
                                    serials.second = {0, 0, 0, 0, 0, 0, 0, 0, 0};
                                    serials.first = 9;
                                }) +
                                frameOf<packetType::StreamMode>([](auto&) {});
    ASSERT_TRUE(server.send(joining));
    EXPECT_EQ(next(), frameOf<packetType::Seat>([](auto& p) {
                  p.template get<0>() = kUser;
                  p.template get<1>() = kTableId;
                  // Seat number 255 asks for any free seat instead of a particular one.
                  p.template get<2>() = 255;
              }))
        << "the automatic request for any seat";
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::Hover);
    EXPECT_FALSE(table()->batchMode) << "stream mode came last";

    ASSERT_TRUE(server.send(frameOf<packetType::PlayerArrive>([](auto& p) {
        // The serial is the user's own, which makes this the local player's arrival and not that
        // of another player.
        p.template get<member::PlayerArrive::kSerial>() = kUser;
        p.template get<member::PlayerArrive::kSeat>() = kSeat;
    })));
    // The add-chips popup stands for the player's choice of the amount.
    ASSERT_TRUE(waitUntil([this] { return logged("addChipsPopup"); }));
    // The popup has been logged, so the arrival has been handled and its effects can be read
    // without more waiting.
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::BuyIn);
    EXPECT_EQ(SessionValues::sharedSessionValues()->seatIndex, kSeat);
    EXPECT_EQ(table()->getPlayerAtSeat(kSeat)->getSerial(), kUser);
    // The confirmation reaches the packet handler as a notification. Sending the buy-in before the
    // handler observes that name could let the answer pass unheard, and the blinds would not be
    // requested.
    ASSERT_TRUE(waitUntil([this] {
        return centre()->isObserving(logic->getPacketHandler(),
                                     TCPNotificationCenter::packetNotificationName(packetType::BuyIn));
    }));
    TCPCommunication::sharedTCPCommunication()->sendBuyIn(kBuyIn);
    // Kept in a variable because the server confirms a buy-in by sending the same frame back.
    const std::string buyIn = frameOf<packetType::BuyIn>([](auto& p) {
        p.template get<0>() = kUser;
        p.template get<1>() = kTableId;
        p.template get<2>() = kBuyIn;
    });
    EXPECT_EQ(next(), buyIn);

    // The server's confirmation of the buy-in makes the client ask for automatic blinds.
    ASSERT_TRUE(server.send(buyIn));
    EXPECT_EQ(next(), serialAndTable<packetType::AutoBlindAnte>());
    // The client has already written its next request, so the confirmation has been processed and
    // the amount must be on the seat.
    EXPECT_EQ(table()->getPlayerAtSeat(kSeat)->money, kBuyIn);
    EXPECT_TRUE(table()->getPlayerAtSeat(kSeat)->boughtIn);

    ASSERT_TRUE(server.send(serialAndTable<packetType::AutoBlindAnte>()));
    // The answer about automatic blinds moves the player to Seated, and that state sends the sit
    // without another call from the test.
    EXPECT_EQ(next(), serialAndTable<packetType::Sit>()) << "seated: the sit goes out";
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::Seated);

    ASSERT_TRUE(server.send(serialAndTable<packetType::Sit>()));
    ASSERT_TRUE(waitUntil([this] { return logged("buttons satDown 3 3"); }));
    EXPECT_FALSE(centre()->isObserving(logic->getPacketHandler(),
                                       TCPNotificationCenter::packetNotificationName(packetType::BuyIn)))
        << "the buy-in group ends with the answer about automatic blinds";
    EXPECT_EQ(server.unread(), "") << "nothing besides the steps' frames";
}

// The stake popup's two senders: the table's tourney to register for, the session's to withdraw from.
TEST_F(TableLoopbackTest, TourneySendersWriteTheirTourneys) {
    connectAndOpenSession();
    // The two numbers differ on purpose: if a sender took the other's source, 55 and 66 would
    // change places in the frames.
    table()->tourneySettings.tourneyId = 55;
    SessionValues::sharedSessionValues()->currentTourneyId = 66;
    logic->getPacketHandler()->sendTourneyRegister();
    EXPECT_EQ(next(), frameOf<packetType::TourneyRegister>([](auto& p) {
                  p.template get<0>() = kUser;
                  p.template get<1>() = 55;
              }));
    logic->getPacketHandler()->sendTourneyUnregister();
    EXPECT_EQ(next(), frameOf<packetType::TourneyUnregister>([](auto& p) {
                  p.template get<0>() = kUser;
                  p.template get<1>() = 66;
              }));
    // TearDown does not reset this value, so it is cleared here for the tests that follow.
    SessionValues::sharedSessionValues()->currentTourneyId = 0;
}

}  // namespace
