/*
 * Drives a table screen with server packets and finger taps, then reads back labels, button looks
 * and outgoing packets. The hand test feeds arrivals, chip counts and turn changes through static
 * helpers that build a packet and deliver it, and lets frames pass before it reads what is drawn.
 * The entry tests look at how a visit ends, and use a linked wire where the written packets and
 * the end of the link matter. Sent packets pile up in the shared writer, so a reset separates one
 * stage of a hand from the next.
 */
#include "TableScreenFixture.h"
#include "TableWire.h"

#include "TablePackets.h"
#include "engine/LabelTTF.h"
#include "net/PacketMembers.h"
#include "qelkit/TTFLabelAuto.h"

namespace tabletest {
namespace {

using zelvaro::test::deliver;
using zelvaro::test::makePacket;
namespace member = packetMember;
using namespace playerButtonVisualState;

class TableHandTest : public TableScreenTest {
  public:
    static void arrive(std::uint32_t serial, std::uint8_t seat) {
        auto* p = makePacket<packetType::PlayerArrive>();
        p->get<member::PlayerArrive::kSerial>() = serial;
        p->get<member::PlayerArrive::kSeat>() = seat;
        p->get<member::PlayerArrive::kBoughtIn>() = 1;
        deliver(p);
    }
    static void chips(std::uint32_t serial, std::uint64_t money, std::uint64_t bet) {
        auto* p = makePacket<packetType::PlayerChips>();
        p->get<member::PlayerChips::kSerial>() = serial;
        p->get<member::PlayerChips::kMoney>() = money;
        p->get<member::PlayerChips::kBet>() = bet;
        deliver(p);
    }
    static void turn(std::uint32_t serial) {
        auto* p = makePacket<packetType::Position>();
        p->get<member::Position::kSerial>() = serial;
        deliver(p);
    }
};

TEST_F(TableHandTest, AHandPlayedThroughTheLinkShowsOnTheScreenAndTakesTheUsersActions) {
    arrive(kUser, 0);
    arrive(500, 3);
    replyGet(getType::UserInfo, R"({"id":500,"username":"ana"})");
    EXPECT_EQ(seat(3)->getLabelName()->getString(), "ana");
    EXPECT_TRUE(seat(3)->getRestImageAvatar()->isVisible());

    table()->getPlayerAtSeat(0)->outOfHand = false;
    table()->getPlayerAtSeat(3)->outOfHand = false;
    table()->bettingStructure.bigBlind = 20;
    // The user has 20 in against a current bet of 40 and so still owes 20. That is why the checked
    // check/call toggle later sends a Call and not a Check.
    table()->bettingStructure.currentBet = 40;
    chips(kUser, 980, 20);
    chips(500, 1960, 40);
    frame();
    EXPECT_EQ(seat(0)->getLabelChips()->getString(), "980");
    EXPECT_EQ(seat(3)->getLabelChips()->getString(), "1,960");
    EXPECT_EQ(seat(3)->getLabelBet()->getString(), "40");
    // The pot label counts the bets still in front of the players: 20 + 40 = 60.
    EXPECT_EQ(screen->getLabel_pot()->getString(), "60");

    logic->setGameState(gameState::PreFlop);
    frame();
    turn(500);
    frames(2);
    EXPECT_EQ(button(playerButtonType::CheckCall)->getGetState(), AutoAction) << "the toggles are offered";
    tap(button(playerButtonType::CheckCall));
    EXPECT_TRUE(button(playerButtonType::CheckCall)->getIsChecked());
    EXPECT_TRUE(sent().empty());

    turn(kUser);
    // The packet is expected straight after the turn is delivered, before a further frame is run.
    EXPECT_EQ(sent(), std::vector<unsigned>{packetType::Call}) << "the checked auto-action at the turn start";
    frames(2);
    EXPECT_FALSE(button(playerButtonType::CheckCall)->getIsChecked());

    // Drops the Call already recorded, so the last check sees the Fold alone.
    TCPWriter::sharedTCPWriter()->resetForTesting();
    turn(kUser);
    frames(2);
    EXPECT_EQ(button(playerButtonType::Fold)->getGetState(), Active);
    tap(button(playerButtonType::Fold));
    EXPECT_EQ(sent(), std::vector<unsigned>{packetType::Fold});
}

class TableEntryTest : public TableScreenTest {
  protected:
    // Also runs for tests that have not linked the wire, and at the start of the loop below before
    // the first link.
    void TearDown() override {
        wire.unlink();
        TableScreenTest::TearDown();
    }
    TableWire wire;
};

TEST_F(TableEntryTest, GoingToAnotherTableLeavesACashTableAndShutsTheScreenDown) {
    for (bool tourney : {false, true}) {
        // The framework has already set the fixture up, so each round tears it down first. The
        // framework's own tear-down then pairs with the last SetUp.
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(wire.link());
        table()->tourneySettings.isTourney = tourney;
        screen->gotoTable(1234);
        const std::vector<unsigned> cash{packetType::PlayerLeave, packetType::TableQuit};
        EXPECT_EQ(wire.written(), tourney ? std::vector<unsigned>{} : cash) << tourney;
        EXPECT_TRUE(wire.ends()) << tourney << ": the link ends with the visit";
        EXPECT_EQ(logic->getReferencedTableScreen(), nullptr) << "shut down";
        // This tells something in the tourney round, where the flag was set to true before the
        // move.
        EXPECT_FALSE(table()->tourneySettings.isTourney) << "the table was left";
        EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, 1234u);
    }
}

TEST_F(TableEntryTest, AFailedReconnectAtTheTableGoesToTheLobbyOnTheNextFrame) {
    screen->failedToReconnect(nullptr);
    EXPECT_TRUE(screen->isScheduled("delayedFailedReconnect"));
    EXPECT_FALSE(screen->isScreenLocked());
}

}  // namespace
}  // namespace tabletest
