// Gifts at a table of bots: the real "Table.ccbi" joined through the app's link to the dealing
// simulator, which seats the bots; a gift bought for one of them over the web-API simulator; and the
// server's item notification pushed one-to-one over a real prosody to the logged-in player, which the
// table screen's animation manager picks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "ShopTestSupport.h"
#include "app/AppStartup.h"
#include "app/PersistentPacketHandler.h"
#include "chat/ChatSettings.h"
#include "chat/XMPPConnection.h"
#include "engine/HttpRequest.h"
#include "engine/TableViewCell.h"
#include "frame/GameConfiguration.h"
#include "frame/GameNodeActionDistributor.h"
#include "game/BasePlayer.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "game/UIEventHandler.h"
#include "gamesim/GameServerSimulator.h"
#include "net/TCPConnectionHandler.h"
#include "net/TCPWriter.h"
#include "rest/RestImage.h"
#include "screens/TableSteps.h"
#include "shop/DynamicTableDataSourceTableGiftsPopup.h"
#include "shop/TableGiftsPopup.h"
#include "shop/TableGiftsPopupCell.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableScreen.h"
#include "table/TableScreenAnimationManager.h"
#include "table/TableServices.h"
#include "xmpp/GlooxPeer.h"
#include "xmpp/ProsodyFixture.h"

using namespace shoptest;

namespace {

// One id on every side: the simulator gives it to the connection, the chat identity carries it,
// and the gift record names it as the giver. Bots are told from the player by not having it.
constexpr std::uint32_t kUser = 1001;
constexpr std::uint32_t kTableId = 1;
constexpr int kCola = 2001;
constexpr const char* kPassword = "player-Fw38-secret";

/// Nothing leaves the table; the join is the test's.
class StayingTable : public TableSteps {
  public:
    void standUp() override {}
    unsigned minimumBuyIn() const override { return 0; }
    void clear() override {}
    void startTransition(float, unsigned, TableScreenTransitionDelegate*) override {}
    void goToTourney() override {}
    void join() override {}
};

// Builds one cash table whose outcome is settled beforehand: a fixed seed, two bots and a single
// account whose key is "good-key". The session values in SetUp must carry that same key and table
// id, or the login or the join is not accepted.
gamesim::GameServerSimulator::Options serverOptions() {
    gamesim::GameServerSimulator::Options options;
    options.pingInterval = 200ms;
    options.serialForConnection = [] { return kUser; };
    options.checkAuthKey = [](std::uint32_t serial, const std::string& key) {
        return serial == kUser && key == "good-key";
    };
    gamesim::TableConfig config;
    config.id = kTableId;
    config.name = "Table 1";
    // Blinds of 1 and 2, with buy-ins from 40 to 200; the bankroll of 300 below covers the largest
    // of them.
    config.stakes = {1, 2, 40, 200};
    config.turnTime = 30s;
    config.handPause = 400ms;
    options.tables = {config};
    options.seed = 7;
    // Two bots are the least the test can work with, one to receive the gift and one to be named
    // as its sender.
    options.bots.seatsWanted = 2;
    // With all four chances at zero the bots keep their seats, so the serials and seats the test
    // reads at its start still hold when the notification arrives.
    options.bots.allInChance = 0;
    options.bots.timeOutChance = 0;
    options.bots.sitOutChance = 0;
    options.bots.leaveChance = 0;
    options.bankrollOf = [](std::uint32_t) { return 300u; };
    return options;
}

// Keeps three servers side by side: the web API that comes with ShopTest, prosody for the chat and
// the dealing simulator for the table. SetUp brings the player to a table with two seated bots but
// without a seat of their own; TearDown puts the shared objects back for the next test.
class GiftsWithBotsTest : public ShopTest {
  protected:
    // The order matters: observers and chat come first, then the simulator, then the logic and the
    // screen, and the connection last. The table screen is thus already there when the packets
    // that seat the bots come in.
    void SetUp() override {
        ShopTest::SetUp();
        GameNodeActionDistributor::installAsMainThreadQueue();
        AppStartup::installTableGiftLookup();
        // The address of a fixture member is installed, so TearDown has to take it out again
        // before the fixture is destroyed.
        TableSteps::install(&steps);
        // Seat and gift pictures are never fetched: a gift stays pending on its picture.
        RestImage::setRequestSender([](engine::HttpRequest*) {});
        TCPWriter::sharedTCPWriter()->resetForTesting();
        handler()->setReconnectDelay(30ms);
        auto* session = SessionValues::sharedSessionValues();
        session->authKey = "good-key";
        session->currentTableId = kTableId;
        // The player only watches. No seat is asked for, and the bot helpers below would leave the
        // player's serial out in any case.
        session->seatIndex = Table::kNoSeat;
        session->chips = 5000;
        persistent = PersistentPacketHandler::create();
        persistent->registerObservers();
        // An ASSERT inside startChat leaves only that helper; this wrapper is what makes a failure
        // there end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(startChat());
        sim = std::make_unique<gamesim::GameServerSimulator>(serverOptions());
        ASSERT_TRUE(sim->start()) << sim->lastError();
        logic = GameLogic::create();
        // The fixture holds the logic through a plain pointer, so it takes its own reference here
        // and gives it back in TearDown.
        logic->retain();
        table()->clear();
        table()->tableId = kTableId;
        table()->setGameLogic(logic);
        screen = dynamic_cast<TableScreen*>(showScene("Table.ccbi"));
        ASSERT_NE(screen, nullptr);
        frame();
        handler()->connnectTo(gamesim::GameServerSimulator::host(), sim->port(), 11,
                              TCPConnectionHandler::CashGame);
        // The simulator records the role after it has accepted the key, so this one wait covers
        // the greeting, the authentication and the role together.
        ASSERT_TRUE(waitFor([&] { return saw(gamesim::SimEvent::Kind::RoleSet); })) << eventText();
        EXPECT_EQ(SessionValues::sharedSessionValues()->userId, kUser);
        table()->tableId = kTableId;
        // The state has to be Joining before the entry action is rearmed, because the later wait
        // takes leaving that state as the sign that the client finished its join.
        logic->setLocalPlayerState(playerState::Joining);
        logic->rearmEntryAction();
        ASSERT_TRUE(waitFor([&] { return saw(gamesim::SimEvent::Kind::TableJoined); })) << eventText();
        // The event above shows only that the server handled the join. The client learns of it
        // when the packets reach it, so its own state is waited for separately.
        ASSERT_TRUE(waitFor([&] { return logic->getLocalPlayerState() != playerState::Joining; }))
            << eventText();
        ASSERT_TRUE(waitFor([&] { return seatedBots() >= 2; })) << seatedBots() << " bots seated";
    }
    // SetUp may have stopped at an ASSERT, so whatever it creates late is tested for null first.
    // The links go down before their servers, and the logic is released after the scene has been
    // torn down.
    void TearDown() override {
        // Drops the test's reference before the scene goes, so the popup does not outlive the
        // screen it belonged to.
        popup = nullptr;
        if (chat) {
            chat->disconnect();
            EXPECT_TRUE(chat->waitUntilIdle(10s));
            chat.reset();
        }
        pusher.reset();
        handler()->publicDisconnect();
        // Waits until the link is neither wanted nor up before the simulator stops; a link still
        // wanted could be retried after the 30 ms set in SetUp.
        waitFor([] { return !handler()->isWanted() && !handler()->isConnected(); });
        handler()->resetRetryCounter();
        if (sim) sim->stop();
        if (logic) logic->removeEventHandler();
        if (persistent) persistent->unregisterObservers();
        frames(2);
        ShopTest::TearDown();
        if (logic) {
            // The shared table outlives the test, so its pointer to the logic is cleared before
            // the reference is released.
            table()->setGameLogic(nullptr);
            logic->release();
        }
        table()->clear();
        Zelvaro::GameConfiguration::sharedGameConfiguration()->setCurrentScreen(nullptr);
        TCPWriter::sharedTCPWriter()->resetForTesting();
        TableSteps::install(nullptr);
        TableServices::setTableGiftLookup(nullptr);
        RestImage::setRequestSender(nullptr);
        ChatSettings::sharedChatSettings().restoreDefaults();
        auto* session = SessionValues::sharedSessionValues();
        session->currentTableId = 0;
        session->seatIndex = Table::kNoSeat;
        session->authKey.clear();
    }

    /// The player's chat link logged in to prosody, and the push sender beside it.
    void startChat() {
        xmppsim::ProsodyFixture::Options options;
        options.users = {{"player", kPassword}, {"pusher", "pusher-pw"}};
        xmpp = std::make_unique<xmppsim::ProsodyFixture>(options);
        ASSERT_TRUE(xmpp->start()) << xmpp->error();
        auto& settings = ChatSettings::sharedChatSettings();
        settings.setCACertFiles({xmppsim::ProsodyFixture::caFile()});
        settings.setServer(xmppsim::ProsodyFixture::address(), xmpp->port());
        // The push sender is the very account the second peer logs in with below, so its message
        // comes from the address the app is set up to expect.
        settings.setPushSender("pusher@" + xmpp->host());
        XMPPConnection::LoginData login;
        login.username = "player";
        login.password = kPassword;
        login.jabberHost = xmpp->host();
        login.boshUrl = "https://" + xmpp->host() + "/http-bind";
        login.resource = "tablechat";
        chat = std::make_unique<XMPPConnection>();
        // The login is captured by value, since the connection keeps this function after the local
        // variable is gone.
        chat->setLoginDataSource([login] { return std::optional<XMPPConnection::LoginData>(login); });
        chat->setIdentitySource([] { return XMPPConnection::Identity{kUser, "player"}; });
        chat->connect();
        // The player is online before the pusher logs in, so the later one-to-one message has a
        // live session to go to.
        ASSERT_TRUE(waitFor([this] { return chat->isConnected(); })) << xmpp->log();
        pusher = std::make_unique<xmppsim::GlooxPeer>(
            xmppsim::GlooxPeer::Account{"pusher",
                                        "pusher-pw",
                                        xmpp->host(),
                                        xmppsim::ProsodyFixture::address(),
                                        xmpp->port(),
                                        xmppsim::ProsodyFixture::caFile(),
                                        {}});
        ASSERT_TRUE(pusher->connect()) << pusher->failure();
    }

    bool saw(gamesim::SimEvent::Kind kind) const {
        // One local copy of the events supplies both begin and end; two separate calls could give
        // iterators into different lists.
        const auto events = sim->events();
        return std::any_of(events.begin(), events.end(), [kind](const auto& e) { return e.kind == kind; });
    }
    // Text for failure messages, one event a line. Pings are left out because at one every 200 ms
    // they would bury the steps of the login and join.
    std::string eventText() const {
        std::string text;
        for (const gamesim::SimEvent& e : sim->events())
            if (e.kind != gamesim::SimEvent::Kind::PingSent &&
                e.kind != gamesim::SimEvent::Kind::PingAnswered)
                text += std::string(gamesim::kindName(e.kind)) + " " + std::to_string(e.count) + " " +
                        e.text + "\n";
        return text;
    }

    static TCPConnectionHandler* handler() { return TCPConnectionHandler::sharedTCPConnectionHandler(); }
    static Table* table() { return Table::sharedTable(); }
    // Counts from the client's own table, not the simulator's, so a bot counts once its packets
    // have been taken in. Serial 0 is an empty seat: with serials 0, 1001 and 5 on three seats,
    // the result is 1.
    static int seatedBots() {
        int bots = 0;
        for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
            const std::uint32_t serial = table()->getPlayerAtSeat(seat)->getSerial();
            bots += serial != 0 && serial != kUser;
        }
        return bots;
    }
    /// The seats of the bots, in seat order.
    static std::vector<std::uint32_t> botSeats() {
        std::vector<std::uint32_t> seats;
        for (std::uint32_t seat = 0; seat < Table::kSeatCount; ++seat) {
            const std::uint32_t serial = table()->getPlayerAtSeat(seat)->getSerial();
            if (serial != 0 && serial != kUser) seats.push_back(seat);
        }
        return seats;
    }
    // Looks only at the direct children of the screen and gives null when no popup is among them.
    // The pointer is borrowed; the test stores it in a reference of its own.
    TableGiftsPopup* shownPopup() const {
        for (engine::Node* child : screen->getChildren())
            if (auto* found = dynamic_cast<TableGiftsPopup*>(child)) return found;
        return nullptr;
    }
    // Null stands for two cases, no event handler yet or an animation manager of another type, and
    // the test rejects both.
    TableScreenAnimationManager* animations() const {
        UIEventHandler* ui = logic->getUIEventHandler();
        return ui ? dynamic_cast<TableScreenAnimationManager*>(ui->getAnimationManager()) : nullptr;
    }

    StayingTable steps;
    engine::RefPtr<PersistentPacketHandler> persistent;
    std::unique_ptr<xmppsim::ProsodyFixture> xmpp;
    std::unique_ptr<XMPPConnection> chat;
    std::unique_ptr<xmppsim::GlooxPeer> pusher;
    std::unique_ptr<gamesim::GameServerSimulator> sim;
    GameLogic* logic = nullptr;
    // Not retained: it belongs to the scene and is good only until ShopTest tears that down.
    TableScreen* screen = nullptr;
    // Held by reference so that the popup can still be asked for its parent after it has closed
    // and left the screen.
    engine::RefPtr<TableGiftsPopup> popup;
};

TEST_F(GiftsWithBotsTest, AGiftForASimulatorBotIsGivenAndItsPushedNotificationStartsOneAnimation) {
    const std::vector<std::uint32_t> seats = botSeats();
    ASSERT_GE(seats.size(), 2u);
    // The simulator hands out the bots' serials, so they are read from the table instead of being
    // written into the expectations.
    const std::uint32_t bot = table()->getPlayerAtSeat(seats[0])->getSerial();
    const std::uint32_t otherBot = table()->getPlayerAtSeat(seats[1])->getSerial();
    PlayerVisualWrapper* visual = screen->getPlayerAtSeat(static_cast<std::uint8_t>(seats[0]));
    ASSERT_NE(visual, nullptr);
    ASSERT_EQ(visual->getBasePlayer(), table()->getPlayerAtSeat(seats[0])) << "the packets seated the bot";

    // The gift picture beside the bot is what is tapped, so the recipient checked below comes from
    // that seat's visual and is not set by the test.
    tap(visual->getSpriteGift());
    popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getZOrder(), TableScreen::kGiftsPopupZOrder);
    ASSERT_NE(popup->getGiftRecipient(), nullptr);
    EXPECT_EQ(popup->getGiftRecipient()->getSerial(), bot);
    // The cells are looked at only after the lock is off and two more frames have run; before that
    // the list may not be filled or laid out.
    ASSERT_TRUE(waitFor([&] { return !popup->isScreenLocked(); }));
    frames(2);
    ASSERT_GE(popup->getDataSource()->getCellCount(), 1u);
    tap(DynamicTableDataSourceTableGiftsPopup::contentOf(popup->getDataSource()->getCell(0))
            ->getSpriteGiftTop());
    ASSERT_NE(popup->getSelectedGift(), nullptr);
    ASSERT_EQ(popup->getSelectedGift()->id, kCola);
    tap(findMember(popup.get(), "spriteButtonBuy"));
    ASSERT_TRUE(waitFor([&] { return popup->getParent() == nullptr; })) << "the success closes it";
    const auto gives = requestsTo("user/giveItem");
    ASSERT_EQ(gives.size(), 1u);
    EXPECT_NE(gives[0].body.find("\"itemId\":2001"), std::string::npos) << gives[0].body;
    EXPECT_NE(gives[0].body.find("\"receiverId\":" + std::to_string(bot)), std::string::npos)
        << gives[0].body;
    // The whole section is compared, so a second giving, another receiver or another price would
    // each show up as a difference.
    EXPECT_EQ(api.simulator().state().sectionText("givenItems"),
              R"([{"from":1001,"to":)" + std::to_string(bot) + R"(,"itemId":2001,"gameId":1,"price":100}])");

    TableScreenAnimationManager* manager = animations();
    ASSERT_NE(manager, nullptr) << "the table screen made its animation manager";
    // The purchase alone starts nothing. This empty list is what ties the entry found later to the
    // pushed message.
    ASSERT_TRUE(manager->getPendingGifts().empty());
    // The server tells the table of the gift: here another bot's to the first.
    pusher->sendMessage("player@" + xmpp->host(),
                        R"({"type":"item_notify","content":{"item":{"id":2001},"sender":)" +
                            std::to_string(otherBot) + R"(,"receiver":)" + std::to_string(bot) + "}}");
    ASSERT_TRUE(waitFor([&] { return !manager->getPendingGifts().empty(); }));
    // Three more frames give a doubled notification time to show itself; the size must still be 1
    // afterwards.
    frames(3);
    ASSERT_EQ(manager->getPendingGifts().size(), 1u);
    const auto& gift = manager->getPendingGifts()[0];
    EXPECT_EQ(gift.itemId, kCola);
    // The sender is the second bot while the purchase came from the player, so this value can only
    // have come from the message.
    EXPECT_EQ(gift.sender, otherBot);
    EXPECT_EQ(gift.recipient, static_cast<std::int32_t>(bot));
    EXPECT_FALSE(gift.toAll);
}

}  // namespace
