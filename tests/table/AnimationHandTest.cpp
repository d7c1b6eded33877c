/*
 * Plays one hand through packets and checks what is left on screen. The helpers build a packet,
 * fill in its fields and deliver it, and the frames in between give the queued animations time to
 * finish. The order counts: players arrive before chips, dealer and cards refer to them, and the
 * phase packet follows the cards that belong to it.
 */
#include "AnimationFixture.h"

#include "TablePackets.h"
#include "engine/LabelTTF.h"
#include "game/FlipCard.h"
#include "net/PacketMembers.h"

namespace tabletest {
namespace {

using zelvaro::test::deliver;
using zelvaro::test::makePacket;
using zelvaro::test::setList;
namespace member = packetMember;

class AnimationHandTest : public AnimationTest {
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
    static void stage(const std::string& phase) {
        auto* p = makePacket<packetType::State>();
        // If the phase cannot be set, the helper returns here and the packet is not delivered.
        ASSERT_TRUE(p->setText<member::State::kPhase>(phase));
        deliver(p);
    }
    static void dealer(std::uint8_t seat) {
        auto* p = makePacket<packetType::Dealer>();
        p->get<member::Dealer::kDealerSeat>() = seat;
        deliver(p);
    }
    static void holeCards(std::uint32_t serial, const std::vector<std::uint8_t>& cards) {
        auto* p = makePacket<packetType::PlayerCards>();
        p->get<member::PlayerCards::kSerial>() = serial;
        setList<member::PlayerCards::kCards>(p, cards);
        deliver(p);
    }
    static void board(const std::vector<std::uint8_t>& cards) {
        auto* p = makePacket<packetType::BoardCards>();
        setList<member::BoardCards::kCards>(p, cards);
        deliver(p);
    }
    static void turn(std::uint32_t serial) {
        auto* p = makePacket<packetType::Position>();
        p->get<member::Position::kSerial>() = serial;
        deliver(p);
    }
};

TEST_F(AnimationHandTest, AScriptedHandEndsWithItsCardsLabelsAndRingOnScreen) {
    arrive(kUser, 0);
    arrive(500, 3);
    // Both players are put into the hand directly, since one marked as out of it gets no bet
    // animation.
    table()->getPlayerAtSeat(0)->outOfHand = false;
    table()->getPlayerAtSeat(3)->outOfHand = false;
    // The turn packet built here is given only a serial, so the length of the countdown has to be
    // on the table before it arrives.
    table()->bettingStructure.turnTime = 20;
    chips(kUser, 980, 20);
    chips(500, 1960, 40);
    dealer(3);
    holeCards(kUser, {12, 25});
    holeCards(500, {100, 100});
    stage("pre-flop");
    // 150 frames are 2.5 s, time for the deal and the dealer button to finish.
    frames(150);

    ASSERT_NE(seat(0)->getFlipCardLeft(), nullptr) << "the user's cards";
    EXPECT_EQ(seat(0)->getFlipCardLeft()->getTextureName(), FlipCard::getFileNameForCardId(12));
    EXPECT_EQ(seat(0)->getFlipCardRight()->getTextureName(), FlipCard::getFileNameForCardId(25));
    EXPECT_TRUE(seat(3)->getSpriteCardLeftMini()->isVisible()) << "the other's cards landed";
    EXPECT_TRUE(seat(3)->getSpriteCardRightMini()->isVisible());
    expectNear(world(screen->getSpriteDealerButton()), world(seat(3)->getSpriteDealerButton()));

    turn(500);
    frames(2);
    ASSERT_NE(seat(3)->getHighlightTimer(), nullptr) << "the countdown ring of the player on turn";
    EXPECT_EQ(seat(0)->getHighlightTimer(), nullptr);

    // 20 chips leave the stack and join the bet: 1,960 and 40 become 1,940 and 60. The seat's
    // chips label must follow the stack alone.
    chips(500, 1940, 60);
    // Ids 13 apart share a rank: 0 is shown as 2h.png and 26 as 2c.png. With three cards sent, the
    // fourth place stays empty.
    board({0, 13, 26});
    stage("flop");
    frames(120);
    for (FlipCard* card :
         {screen->getFlipCardCommunity1(), screen->getFlipCardCommunity2(), screen->getFlipCardCommunity3()})
        ASSERT_NE(card, nullptr);
    EXPECT_EQ(screen->getFlipCardCommunity1()->getTextureName(), "2h.png");
    EXPECT_EQ(screen->getFlipCardCommunity3()->getTextureName(), "2c.png");
    EXPECT_EQ(screen->getFlipCardCommunity4(), nullptr);
    EXPECT_EQ(seat(3)->getLabelChips()->getString(), "1,940");
}

}  // namespace
}  // namespace tabletest
