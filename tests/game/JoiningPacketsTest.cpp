/*
 * Delivers server packets to the packet handler of a running GameLogic and checks what they
 * change: the local player state, the seat records, the tourney settings, the packets queued in
 * reply and the exact order of screen log lines. Joining and buying in are treated as short
 * conversations, in which an entry action runs on a frame and the answers then move the state from
 * Joining to Hover, or from BuyIn to Seated. Many tests link a seat to a visual under a different
 * key, so a log line naming the seat number instead of the key stands out. Much of the state lives
 * in shared objects, so tests set it up explicitly and put back what would outlast them.
 */
#include "PacketHandlerFixture.h"

#include "chat/ChatManager.h"
#include "chat/XMPPChatMessage.h"
#include "chat/XMPPNotificationCenter.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

using namespace gametest;

// Types outside the three named cases fall through to a seat list, so a caller passing another
// type gets Seats and no error. Payload fields are left as makePacket sets them, because these
// tests care about arrival and not content.
TCPBasePacket* joiningPacket(packetType::type type) {
    switch (type) {
        case packetType::BuyInLimits:
            return makePacket<packetType::BuyInLimits>();
        case packetType::BatchMode:
            return makePacket<packetType::BatchMode>();
        case packetType::StreamMode:
            return makePacket<packetType::StreamMode>();
        default:
            return makePacket<packetType::Seats>();
    }
}

class JoiningTest : public PacketHandlerTest {
  protected:
    // The join as the table starts it: joining, then the entry action's frame.
    void startJoining() {
        // Packet counts must be taken after this helper, since the frame may already have queued
        // what the entry action sends.
        changeLocalState(playerState::Joining);
        zelvaro::test::runFrame();
    }
};

TEST_F(JoiningTest, EveryOrderCompletesOnTheLastPacket) {
    std::array<packetType::type, 4> order{packetType::Seats, packetType::BatchMode, packetType::StreamMode,
                                          packetType::BuyInLimits};
    // next_permutation stops after the highest order, so starting from the sorted one is what
    // makes the loop visit all 4! = 24 orders. The do-while form runs the sorted order itself as
    // well.
    std::sort(order.begin(), order.end());
    int orders = 0;
    do {
        SCOPED_TRACE(::testing::Message()
                     << "order " << order[0] << " " << order[1] << " " << order[2] << " " << order[3]);
        ++orders;
        // Every pass joins again on the same logic, so it also relies on the previous join having
        // left the mask at 0.
        startJoining();
        table()->joinAndSitFlag = true;
        // Taken after the join has started, so that the difference below counts only what the
        // completed join sends.
        const std::size_t before = queued();
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Checked before each of the four packets, including the last, so completing one
            // packet early fails here.
            EXPECT_EQ(logic->getLocalPlayerState(), playerState::Joining) << "before packet " << i;
            deliver(joiningPacket(order[i]));
        }
        EXPECT_EQ(logic->getLocalPlayerState(), playerState::Hover);
        EXPECT_EQ(logic->getPacketHandler()->getJoiningMask(), 0u);
        EXPECT_EQ(queued(), before + 1) << "the request for any free seat";
        // Whichever of batch and stream mode came later holds.
        EXPECT_EQ(table()->batchMode, std::find(order.begin(), order.end(), packetType::BatchMode) >
                                          std::find(order.begin(), order.end(), packetType::StreamMode));
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 24);
}

TEST_F(JoiningTest, ASeatListAfterJoiningDoesNotCount) {
    startJoining();
    for (const auto type :
         {packetType::BuyInLimits, packetType::BatchMode, packetType::Seats, packetType::StreamMode})
        deliver(joiningPacket(type));
    ASSERT_EQ(logic->getLocalPlayerState(), playerState::Hover);
    // This seat list arrives after the join is complete. If it were remembered, the next join
    // would finish after only three packets.
    deliver(joiningPacket(packetType::Seats));  // while hovering
    changeLocalState(playerState::Joining);
    for (const auto type : {packetType::BuyInLimits, packetType::BatchMode, packetType::StreamMode})
        deliver(joiningPacket(type));
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::Joining);
    // The mask is 22, the bits of the three packets delivered in the second join. The bit for the
    // seat list is absent, which is what keeps the state at Joining.
    EXPECT_EQ(logic->getPacketHandler()->getJoiningMask(), 2 | 4 | 16);
}

TEST_F(JoiningTest, NoSeatRequestWithASeatOrWithoutJoinAndSit) {
    // Each row turns off one of the two conditions for a seat request. The first wants to sit but
    // already holds seat 3, and the second has no seat (255) but did not ask to sit. The join
    // still ends in Hover both times.
    const std::vector<std::pair<bool, std::uint8_t>> rows{{true, 3}, {false, 255}};
    for (const auto& [flag, seat] : rows) {
        SessionValues::sharedSessionValues()->seatIndex = seat;
        startJoining();
        table()->joinAndSitFlag = flag;
        const std::size_t before = queued();
        for (const auto type :
             {packetType::BuyInLimits, packetType::BatchMode, packetType::Seats, packetType::StreamMode})
            deliver(joiningPacket(type));
        EXPECT_EQ(logic->getLocalPlayerState(), playerState::Hover);
        EXPECT_EQ(queued(), before) << "flag " << flag << " seat " << int(seat);
    }
}

TEST_F(JoiningTest, SeatListGoesToTheSeatVisualsAndLimitsToTourneyTables) {
    // Reversed links give seat n the key 8 - n, so the log shows the visual's key and not the seat
    // number.
    for (int key = 0; key < 9; ++key)
        screen.link(key, table()->getPlayerAtSeat(static_cast<std::uint32_t>(8 - key)));
    auto* seats = makePacket<packetType::Seats>();
    // Three serials are sent for nine seats. Seat 2 gets 33 and logs under key 8 - 2 = 6, while
    // seats past the end of the list are set to serial 0, as the last line for seat 8 under key 0
    // shows.
    setList<member::Seats::kSerials>(seats, std::vector<std::uint32_t>{11, 0, 33});
    deliver(seats);
    // The size is asserted first because the lines after it index up to 8.
    ASSERT_EQ(screen.log.size(), 9u);
    EXPECT_EQ(screen.log[0], "seat8 serial 11") << "seat 0's visual is under key 8";
    EXPECT_EQ(screen.log[2], "seat6 serial 33");
    EXPECT_EQ(screen.log[8], "seat0 serial 0");

    startJoining();
    // The plain table has to come first. Only minBuyIn is put back to 1 on each pass, so after a
    // tourney pass bestBuyIn would still be 500 and the expected 0 would fail.
    for (const bool tourney : {false, true}) {
        table()->tourneySettings.isTourney = tourney;
        table()->bettingStructure.minBuyIn = 1;
        auto* limits = makePacket<packetType::BuyInLimits>();
        limits->get<member::BuyInLimits::kMinBuyIn>() = 100;
        limits->get<member::BuyInLimits::kMaxBuyIn>() = 1000;
        limits->get<member::BuyInLimits::kBestBuyIn>() = 500;
        deliver(limits);
        EXPECT_EQ(table()->bettingStructure.minBuyIn, tourney ? 100u : 1u);
        EXPECT_EQ(table()->bettingStructure.bestBuyIn, tourney ? 500u : 0u);
    }
}

struct ArriveCase {
    const char* name;
    std::uint32_t serial;
    std::uint8_t seat;
    bool boughtIn;
    bool sittingOut;
    bool tourney;
    std::vector<std::string> log;  // after the next frame
    // Compared only when the case uses seat 2, because seat 255 has no record to look at.
    bool outOfHand;
    // Also decides the expected session seat: a case ending in BuyIn must store seat 2, and every
    // other case must leave 255.
    std::uint32_t localState;
};

class PlayerArrive : public PacketHandlerTest, public ::testing::WithParamInterface<ArriveCase> {};

TEST_P(PlayerArrive, SeatsTheRecordAndStartsTheUsersBuyIn) {
    const ArriveCase& c = GetParam();
    changeLocalState(playerState::Hover);
    // Drops the line logged by the change to Hover, so the case's log holds only what the arrival
    // causes.
    screen.log.clear();
    table()->tourneySettings.isTourney = c.tourney;
    // Starts as false so that a true result has to come from the packet.
    table()->getPlayerAtSeat(2)->outOfHand = false;
    screen.link(5, table()->getPlayerAtSeat(2));
    auto* p = makePacket<packetType::PlayerArrive>();
    p->get<member::PlayerArrive::kSerial>() = c.serial;
    p->get<member::PlayerArrive::kSeat>() = c.seat;
    p->get<member::PlayerArrive::kBoughtIn>() = c.boughtIn ? 1 : 0;
    p->get<member::PlayerArrive::kSittingOut>() = c.sittingOut ? 1 : 0;
    deliver(p);
    // The expected logs describe the state after this frame, so work put off until the next frame
    // is included.
    zelvaro::test::runFrame();
    EXPECT_EQ(screen.log, c.log) << c.name;
    EXPECT_EQ(logic->getLocalPlayerState(), c.localState) << c.name;
    if (c.seat == 2) {
        EXPECT_EQ(table()->getPlayerAtSeat(2)->getSerial(), c.serial);
        EXPECT_EQ(table()->getPlayerAtSeat(2)->boughtIn, c.boughtIn);
        EXPECT_EQ(table()->getPlayerAtSeat(2)->outOfHand, c.outOfHand);
    }
    EXPECT_EQ(SessionValues::sharedSessionValues()->seatIndex, c.localState == playerState::BuyIn ? 2 : 255);
}

// The first two cases differ only in having bought in, and only the one without a buy-in opens the
// chips popup. Another player's arrival touches the visual alone, with no state change and no
// chat. The tourney case is out of the hand even though its packet does not say sitting out.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, PlayerArrive,
    ::testing::Values(ArriveCase{"user not bought in",
                                 kUser,
                                 2,
                                 false,
                                 false,
                                 false,
                                 {"buttons localState 8", "seat5 setBasePlayer 2 true true",
                                  "seat5 updateVisual", "chat enabled", "addChipsPopup"},
                                 false,
                                 playerState::BuyIn},
                      ArriveCase{"user bought in",
                                 kUser,
                                 2,
                                 true,
                                 false,
                                 false,
                                 {"buttons localState 8", "seat5 setBasePlayer 2 true true",
                                  "seat5 updateVisual", "chat enabled"},
                                 false,
                                 playerState::BuyIn},
                      ArriveCase{
                          "user at no seat", kUser, 255, false, false, false, {}, false, playerState::Hover},
                      ArriveCase{"another player sitting out",
                                 321,
                                 2,
                                 true,
                                 true,
                                 false,
                                 {"seat5 setBasePlayer 2 true true", "seat5 updateVisual"},
                                 true,
                                 playerState::Hover},
                      ArriveCase{"tourney table",
                                 321,
                                 2,
                                 false,
                                 false,
                                 true,
                                 {"seat5 setBasePlayer 2 true true", "seat5 updateVisual"},
                                 true,
                                 playerState::Hover}));

TEST_F(PacketHandlerTest, LeaveCleansTheLeavingSeatNotTheFirstEmptyOne) {
    // Seats 0..3 and 5 are empty; the leaving player sits on 6 with its visual under key 1.
    table()->getPlayerAtSeat(6)->setSerial(606);
    // Money and card start at values other than the cleaned ones, so the zero and the face-down
    // card below show a real reset.
    table()->getPlayerAtSeat(6)->money = 300;
    table()->getPlayerAtSeat(6)->cardLeft = 7;
    // Seat 0 is empty and has a visual of its own. Cleaning the first empty seat by mistake would
    // log under seat0, while the correct lines carry seat1.
    screen.link(0, table()->getPlayerAtSeat(0));
    screen.link(1, table()->getPlayerAtSeat(6));
    auto* p = makePacket<packetType::PlayerLeave>();
    p->get<member::PlayerLeave::kSerial>() = 606;
    p->get<member::PlayerLeave::kSeat>() = 6;
    deliver(p);
    // The leave event comes last, after the seat has been emptied. It still names player 6 and
    // seat 6, so listeners must not expect the old serial or money in the record at that point.
    EXPECT_EQ(screen.log,
              (std::vector<std::string>{"seat1 moneyValue 0", "seat1 removeFlipCards", "seat1 serial 0",
                                        "seat1 stopAvatarActions", "seat1 money 0", "seat1 bet 0",
                                        "betsTotal 0", "buttons leavesSeat 6 6"}));
    EXPECT_EQ(table()->getPlayerAtSeat(6)->getSerial(), 0u);
    EXPECT_EQ(table()->getPlayerAtSeat(6)->cardLeft, cards::kFaceDown);
    EXPECT_EQ(table()->getPlayerAtSeat(6)->money, 0u);
}

TEST_F(PacketHandlerTest, LeaveOfTheUserRunsTheUsersPartFirst) {
    SessionValues::sharedSessionValues()->seatIndex = 4;
    table()->getPlayerAtSeat(4)->setSerial(kUser);
    screen.link(3, table()->getPlayerAtSeat(4));
    auto* p = makePacket<packetType::PlayerLeave>();
    p->get<member::PlayerLeave::kSerial>() = kUser;
    p->get<member::PlayerLeave::kSeat>() = 4;
    deliver(p);
    // The user's part comes before any cleaning of the seat: the state returns to Hover, logged as
    // 1, all nine visuals refresh their image, chat is switched off and the keep-playing prompt is
    // hidden. Only then does the cleaning follow, with the same lines as for any other player.
    std::vector<std::string> expected{"buttons localState 1"};
    for (int key = 0; key < 9; ++key) expected.push_back("seat" + std::to_string(key) + " updateImage");
    for (const char* line : {"chat disabled", "keepPlaying hidden", "seat3 moneyValue 0",
                             "seat3 removeFlipCards", "seat3 serial 0", "seat3 stopAvatarActions",
                             "seat3 money 0", "seat3 bet 0", "betsTotal 0", "buttons leavesSeat 4 4"})
        expected.push_back(line);
    EXPECT_EQ(screen.log, expected);
    EXPECT_EQ(SessionValues::sharedSessionValues()->seatIndex, 255);

    // A leave at no seat still runs the user's part, and nothing else.
    screen.log.clear();
    p = makePacket<packetType::PlayerLeave>();
    p->get<member::PlayerLeave::kSerial>() = kUser;
    p->get<member::PlayerLeave::kSeat>() = 255;
    deliver(p);
    // The prompt line being last means that no seat was cleaned and no leave event followed it.
    EXPECT_EQ(screen.log.back(), "keepPlaying hidden");
}

struct SitOutCase {
    const char* name;
    // Builds the packet for a given serial, so one test body can serve three packet types whose
    // serial members differ.
    std::function<TCPBasePacket*(std::uint32_t)> make;
    // Selects the user's serial instead of 500, and is also the expected satOut value: only the
    // user's own sit-out may mark the tourney settings.
    bool user;
    std::vector<std::string> log;
};

template <packetType::type T, std::size_t Serial>
TCPBasePacket* withSerial(std::uint32_t serial) {
    auto* p = makePacket<T>();
    // The type of p depends on T, so the template keyword is needed for the compiler to read the
    // angle bracket as a template argument list.
    p->template get<Serial>() = serial;
    return p;
}

class SitOuts : public PacketHandlerTest, public ::testing::WithParamInterface<SitOutCase> {};

TEST_P(SitOuts, MarkThePlayerOutOfTheHand) {
    const SitOutCase& c = GetParam();
    const std::uint32_t serial = c.user ? kUser : 500;
    table()->getPlayerAtSeat(4)->setSerial(serial);
    // Cleared beforehand so that the final check proves the packet set it.
    table()->getPlayerAtSeat(4)->outOfHand = false;
    table()->tourneySettings.isTourney = true;
    table()->tourneySettings.started = true;
    screen.link(0, table()->getPlayerAtSeat(4));
    deliver(c.make(serial));
    EXPECT_EQ(screen.log, c.log) << c.name;
    EXPECT_TRUE(table()->getPlayerAtSeat(4)->outOfHand);
    EXPECT_EQ(table()->tourneySettings.satOut, c.user) << c.name;
}

// The names begin with the packet number. All three types refresh the visual and stop the avatar
// actions, but only 82 removes the flip cards, and for the user it cleans the boosters too. A
// timeout notice, 78, reaches the buttons listener and shows the keep-playing prompt only when it
// concerns the user.
INSTANTIATE_TEST_SUITE_P(
    Packets, SitOuts,
    ::testing::Values(SitOutCase{"82 other",
                                 withSerial<packetType::SitOut, member::SitOut::kSerial>,
                                 false,
                                 {"seat0 updateVisual", "seat0 removeFlipCards", "seat0 stopAvatarActions"}},
                      SitOutCase{"82 user",
                                 withSerial<packetType::SitOut, member::SitOut::kSerial>,
                                 true,
                                 {"seat0 updateVisual", "seat0 removeFlipCards", "seat0 stopAvatarActions",
                                  "seat0 cleanBoosters"}},
                      SitOutCase{"201 user",
                                 withSerial<packetType::SitOutNextTurn, member::SitOutNextTurn::kSerial>,
                                 true,
                                 {"seat0 updateVisual", "seat0 stopAvatarActions"}},
                      SitOutCase{"78 other",
                                 withSerial<packetType::TimeoutNotice, member::TimeoutNotice::kSerial>,
                                 false,
                                 {"seat0 updateVisual", "seat0 stopAvatarActions"}},
                      SitOutCase{"78 user",
                                 withSerial<packetType::TimeoutNotice, member::TimeoutNotice::kSerial>,
                                 true,
                                 {"seat0 updateVisual", "seat0 stopAvatarActions", "buttons sitsOutIdle",
                                  "keepPlaying shown"}}));

TEST_F(PacketHandlerTest, BuyInThenAutomaticBlindsSeatTheUser) {
    // Both answers to the automatic-blinds request, 97 for yes and 98 for no, must lead to Seated.
    // The second pass reuses the seat of the first, so serial, money, bought-in flag and shown
    // value are all set again at the top.
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "97" : "98");
        table()->getPlayerAtSeat(4)->setSerial(kUser);
        table()->getPlayerAtSeat(4)->money = 0;
        table()->getPlayerAtSeat(4)->boughtIn = false;
        screen.link(4, table()->getPlayerAtSeat(4));
        screen.seats[4].moneyValue = 0;
        changeLocalState(playerState::BuyIn);
        zelvaro::test::runFrame();  // registers the buy-in group
        screen.log.clear();
        // Read after the entry frame, so neither that frame nor the previous pass counts towards
        // the differences below.
        const std::size_t before = queued();
        auto* buyIn = makePacket<packetType::BuyIn>();
        buyIn->get<member::BuyIn::kSerial>() = kUser;
        buyIn->get<member::BuyIn::kAmount>() = 2000;
        deliver(buyIn);
        EXPECT_EQ(queued(), before + 1) << "automatic blinds and antes";
        EXPECT_TRUE(table()->getPlayerAtSeat(4)->boughtIn);
        EXPECT_EQ(table()->getPlayerAtSeat(4)->money, 2000u);
        EXPECT_EQ(screen.log, (std::vector<std::string>{"seat4 moneyValue 2000", "seat4 money 2000",
                                                        "seat4 bet 0", "betsTotal 0"}));
        if (automatic)
            deliver(makePacket<packetType::AutoBlindAnte>());
        else
            deliver(makePacket<packetType::NoAutoBlindAnte>());
        // The state changes as soon as the answer is delivered, while the sit packet belongs to
        // the entry action of Seated and needs one more frame.
        EXPECT_EQ(logic->getLocalPlayerState(), playerState::Seated);
        zelvaro::test::runFrame();
        EXPECT_EQ(queued(), before + 2) << "the sit, one frame after the answer";
        // The buy-in group is gone.
        buyIn = makePacket<packetType::BuyIn>();
        buyIn->get<member::BuyIn::kSerial>() = kUser;
        buyIn->get<member::BuyIn::kAmount>() = 5;
        deliver(buyIn);
        // A second buy-in of 5 changes nothing, so the money stays at 2000. A handler still
        // listening after the seat was taken would have altered it.
        EXPECT_EQ(table()->getPlayerAtSeat(4)->money, 2000u);
    }
}

TEST_F(PacketHandlerTest, NoticesAndTableInformation) {
    // The text must match exactly, including case: the lower-case and the empty notice raise no
    // event.
    const std::vector<std::pair<std::string, std::vector<std::string>>> notices{
        {"REMOTE_CONNECTION_LOST", {"information 0"}},
        {"REMOTE_TABLE_EPHEMERAL", {"information 1"}},
        {"SHUTTING_DOWN", {"information 2"}},
        {"shutting_down", {}},
        {"", {}}};
    for (const auto& [text, expected] : notices) {
        screen.log.clear();
        auto* p = makePacket<packetType::StateInformation>();
        ASSERT_TRUE(p->setText<member::StateInformation::kNotice>(text));
        deliver(p);
        EXPECT_EQ(events(), expected) << text;
    }

    table()->tableId = 31;
    for (const std::uint32_t id : {30u, 31u}) {
        auto* p = zelvaro::test::makePacket<packetType::Table>();
        p->get<member::Table::kTableId>() = id;
        p->get<member::Table::kTurnTime>() = static_cast<wire::u16>(id);
        // The structure is read from the text: "5-10" gives the blinds 5 and 10, and "200-2000"
        // gives the smallest and largest buy-in.
        ASSERT_TRUE(p->setText<member::Table::kBettingStructure>("5-10_200-2000_no-limit"));
        deliver(p);
    }
    EXPECT_EQ(table()->bettingStructure.turnTime, 31u) << "only the table in play";
    EXPECT_EQ(table()->bettingStructure.smallBlind, 5u);
    EXPECT_EQ(table()->bettingStructure.bigBlind, 10u);
    EXPECT_EQ(table()->bettingStructure.minBuyIn, 200u);
    EXPECT_EQ(table()->bettingStructure.maxBuyIn, 2000u);
}

TEST_F(PacketHandlerTest, SitRaisesTheEventWithTheSeat) {
    table()->getPlayerAtSeat(4)->setSerial(kUser);
    deliver(withSerial<packetType::Sit, member::Sit::kSerial>(kUser));
    // Serial 0 is what an empty seat carries, so looking it up must not find the first empty seat.
    // The event is still raised, with no player and seat 255, but the keep-playing prompt is
    // hidden only for the user's sit.
    deliver(withSerial<packetType::Sit, member::Sit::kSerial>(0));
    EXPECT_EQ(screen.log, (std::vector<std::string>{"keepPlaying hidden", "buttons satDown 4 4",
                                                    "buttons satDown none 255"}));
}

TEST_F(PacketHandlerTest, TableChatOfSeatedPlayersEntersTheHistory) {
    ChatManager* chat = ChatManager::sharedChatManager();
    // The chat manager is shared, so lines left by earlier use would upset the count of 2.
    chat->cleanupHistory();
    table()->getPlayerAtSeat(4)->setName("Ann");
    // Naming an empty seat makes a wrong match for serial 0 visible as a history entry called
    // "empty seat".
    table()->getPlayerAtSeat(0)->setName("empty seat");
    // Only 500 belongs to a seated player, so two of the five lines are kept. Ids that are
    // unknown, zero or negative are dropped.
    const std::vector<std::pair<int, std::string>> lines{
        {500, "hi"}, {900, "not seated"}, {0, "serial 0"}, {-3, "negative"}, {500, "again"}};
    for (const auto& [userId, text] : lines) {
        XMPPChatMessage* message = XMPPChatMessage::create();
        message->body.userId = userId;
        message->body.name = "sender";
        message->body.text = text;
        XMPPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(message,
                                                                                   xmppType::TableChat);
    }
    zelvaro::test::runFrame();
    const auto history = chat->getHistory(0);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].player, table()->getPlayerAtSeat(4));
    // The name comes from the seat's record and not from the message, which said "sender".
    EXPECT_EQ(history[0].name, "Ann");
    EXPECT_EQ(history[0].text, "hi");
    EXPECT_EQ(history[1].text, "again");

    // Removing the handlers must also end the chat subscription. The late message uses the valid
    // id 500, so only the missing subscription can keep it out of the history.
    logic->removeEventHandler();
    XMPPChatMessage* late = XMPPChatMessage::create();
    late->body.userId = 500;
    late->body.text = "after the table";
    XMPPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(late, xmppType::TableChat);
    zelvaro::test::runFrame();
    EXPECT_EQ(chat->getHistory(0).size(), 2u);
    chat->cleanupHistory();
}

TEST_F(PacketHandlerTest, RebuysAddChipsAndRefreshTheSessionsData) {
    std::vector<std::string> requests;
    // The callbacks hold a reference to the local vector, which is why they are replaced with
    // empty ones at the end of the test, before that vector goes away.
    SessionValues::sharedSessionValues()->setUserRecordRequests(
        {[&](int id) { requests.push_back("info " + std::to_string(id)); },
         [&](int id) { requests.push_back("stats " + std::to_string(id)); }});
    table()->getPlayerAtSeat(4)->setSerial(kUser);
    screen.link(1, table()->getPlayerAtSeat(4));
    // The shown value is the base of the sum: 1000 plus the rebuy of 250 gives the 1250 expected
    // below.
    screen.seats[1].moneyValue = 1000;
    const std::vector<std::pair<std::uint32_t, std::vector<std::string>>> rows{
        {kUser,
         {"seat1 moneyValue 1250", "seat1 money 1250", "seat1 bet 0", "betsTotal 0", "keepPlaying hidden"}},
        {kUnseated, {}},
        {0, {}}};
    for (const auto& [serial, expected] : rows) {
        screen.log.clear();
        requests.clear();
        auto* p = makePacket<packetType::Rebuy>();
        p->get<member::Rebuy::kSerial>() = serial;
        p->get<member::Rebuy::kAmount>() = 250;
        deliver(p);
        EXPECT_EQ(screen.log, expected) << serial;
        // The refresh is expected for every row and always for the user's own id 700, even when
        // the serial belongs to nobody at the table and no chips are added.
        EXPECT_EQ(requests, (std::vector<std::string>{"info 700", "stats 700"})) << serial;
    }
    EXPECT_EQ(table()->getPlayerAtSeat(4)->money, 1250u);
    requests.clear();
    deliver(makePacket<packetType::TourneyRebuy>());
    EXPECT_EQ(requests, (std::vector<std::string>{"info 700", "stats 700"}));
    SessionValues::sharedSessionValues()->setUserRecordRequests({});
}

TEST_F(PacketHandlerTest, TourneyPacketsFillTheSettings) {
    auto* tourney = makePacket<packetType::Tourney>();
    tourney->get<member::Tourney::kTourneyId>() = 77;
    tourney->get<member::Tourney::kRebuyPeriod>() = 600;
    tourney->get<member::Tourney::kMaxPlayers>() = 90;
    ASSERT_TRUE(tourney->setText<member::Tourney::kTitle>("Sunday Million"));
    // A second text with different content shows that the name is taken from the title member.
    ASSERT_TRUE(tourney->setText<member::Tourney::kFirstText>("not the name"));
    deliver(tourney);
    auto* info = makePacket<packetType::TourneyInfo>();
    ASSERT_TRUE(info->setText<member::TourneyInfo::kDescription>("Ninety seats"));
    deliver(info);
    // Checked after both packets, so this also proves that the info packet adds its description
    // without wiping the values set before it.
    const Table::STournamentSettings& settings = table()->tourneySettings;
    EXPECT_EQ(settings.tourneyId, 77u);
    EXPECT_EQ(settings.rebuyPeriod, 600u);
    EXPECT_EQ(settings.playersQuota, 90u);
    EXPECT_EQ(settings.name, "Sunday Million");
    EXPECT_EQ(settings.description, "Ninety seats");
    EXPECT_GT(settings.settingsReceivedAtSeconds, 0);

    table()->tourneySettings.isTourney = true;
    // The wrong id, 76, is sent while nothing has started yet, so accepting it would show at once.
    // Only 77, the id stored by the first packet, starts the tourney.
    for (const std::uint32_t id : {76u, 77u}) {
        auto* start = makePacket<packetType::TourneyStart>();
        start->get<member::TourneyStart::kMember1>() = id;
        deliver(start);
        EXPECT_EQ(table()->tourneyStarted(), id == 77u) << id;
    }
    table()->leave();
    EXPECT_FALSE(table()->tourneyStarted());
}

TEST_F(JoiningTest, AGameLogicGoneDuringTheJoinHearsNoMore) {
    // A table left while joining or buying in: the next table's packets must not reach the old handler.
    GameLogic* gone = GameLogic::create();
    gone->retain();
    // Walking through Joining and then BuyIn gives the handler the chance to subscribe to the
    // packets of both stages. Calling update directly advances only this logic, without a full
    // frame.
    gone->setLocalPlayerState(playerState::Joining);
    gone->rearmEntryAction();
    gone->update(0.f);
    gone->setLocalPlayerState(playerState::BuyIn);
    gone->rearmEntryAction();
    gone->update(0.f);
    GameLogicPacketHandler* handler = gone->getPacketHandler();
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    // Without this check the later expectations could pass simply because the handler had never
    // subscribed.
    ASSERT_TRUE(
        centre->isObserving(handler, TCPNotificationCenter::packetNotificationName(packetType::BatchMode)));
    gone->removeEventHandler();
    // Gives back the test's own reference. The one from create remains until the pool drains, so
    // the object still exists until the frame below.
    gone->release();
    zelvaro::test::runFrame();  // the pool lets it go
    // Only the address is compared: the handler is gone.
    for (const auto type : {packetType::BuyInLimits, packetType::BatchMode, packetType::StreamMode,
                            packetType::BuyIn, packetType::AutoBlindAnte})
        EXPECT_FALSE(centre->isObserving(handler, TCPNotificationCenter::packetNotificationName(type)))
            << type;
    // Delivering for real goes beyond comparing addresses: a subscription left behind would now
    // call into a destroyed handler.
    for (const auto type : {packetType::BuyInLimits, packetType::BatchMode, packetType::StreamMode})
        deliver(joiningPacket(type));
    deliver(makePacket<packetType::BuyIn>());
}

TEST_F(JoiningTest, AnArrivalBoughtInAndItsAutomaticBlindsInOneBatchSeatTheUser) {
    // A player still seated joins again: the server sends the arrival and the 97 together.
    auto* arrive = makePacket<packetType::PlayerArrive>();
    arrive->get<member::PlayerArrive::kSerial>() = kUser;
    arrive->get<member::PlayerArrive::kSeat>() = 2;
    arrive->get<member::PlayerArrive::kBoughtIn>() = 1;
    auto* blinds = makePacket<packetType::AutoBlindAnte>();
    blinds->get<member::AutoBlindAnte::kSerial>() = kUser;
    // Both packets are posted before any frame runs, so they wait together. The arrival moves the
    // user to BuyIn, whose subscriptions normally come with the entry action on a frame, yet the
    // blinds packet is already next in line and must not be lost.
    TCPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(arrive);
    TCPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(blinds);
    zelvaro::test::runFrame();
    // The second frame leaves room for work that the first one puts off, such as an entry action,
    // before the state is read.
    zelvaro::test::runFrame();
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::Seated);
}

}  // namespace
