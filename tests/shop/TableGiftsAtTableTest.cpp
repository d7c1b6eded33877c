// Gifts bought at the table: the real "Table.ccbi" with seated players, its gift symbols tapped, the
// gifts popup read from the package, and the web-API simulator over TLS charging the gifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeTableScreen.h"
#include "ShopTestSupport.h"
#include "app/AppStartup.h"
#include "chat/XMPPItemNotify.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/HttpRequest.h"
#include "engine/Sprite.h"
#include "engine/TableViewCell.h"
#include "game/BasePlayer.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "popups/MessageBoxPopup.h"
#include "rest/RestImage.h"
#include "screens/TableSteps.h"
#include "shop/DynamicTableDataSourceTableGiftsPopup.h"
#include "shop/TableGiftsPopup.h"
#include "shop/TableGiftsPopupCell.h"
#include "table/PlayerVisualWrapper.h"
#include "table/TableScreen.h"
#include "table/TableServices.h"

using namespace shoptest;

namespace {

// Stored as the session's current table, and expected back as "gameId" in the give requests.
constexpr std::uint32_t kTableId = 77;
constexpr std::uint32_t kBot = 500;
constexpr std::uint32_t kOtherBot = 600;
// The gift expected on top of the first column; the simulator charges 100 chips for it.
constexpr int kCola = 2001;

/// Every user can afford the table; nothing leaves it.
class AffordableTable : public TableSteps {
  public:
    void standUp() override {}
    unsigned minimumBuyIn() const override { return 0; }
    void clear() override {}
    void startTransition(float, unsigned, TableScreenTransitionDelegate*) override {}
    void goToTourney() override {}
    void join() override {}
};

// Builds on the shop fixture by showing the real table screen with two bots seated and the player
// without a seat. The game logic, table steps, gift lookup and picture sender are all installed
// globally or on the shared table, so teardown has to undo each of them.
class GiftsAtTableTest : public ShopTest {
  protected:
    void SetUp() override {
        ShopTest::SetUp();
        AppStartup::installTableGiftLookup();
        // The installed object is a member of this fixture, so TearDown must uninstall it before
        // the fixture is destroyed.
        TableSteps::install(&steps);
        // Seat pictures go nowhere; the gift pictures are the package's.
        RestImage::setRequestSender([](engine::HttpRequest*) {});
        auto* session = SessionValues::sharedSessionValues();
        session->seatIndex = Table::kNoSeat;
        session->currentTableId = kTableId;
        logic = GameLogic::create();
        // This reference keeps the logic alive for the whole test; TearDown gives it back once the
        // table no longer points to the logic.
        logic->retain();
        table()->setGameLogic(logic);
        screen = dynamic_cast<TableScreen*>(showScene("Table.ccbi"));
        // The cast gives null when the scene's root is another type, and the seating below needs
        // the screen.
        ASSERT_NE(screen, nullptr);
        frame();
        seatPlayer(4, kBot);
        seatPlayer(5, kOtherBot);
        frame();
    }
    void TearDown() override {
        popup = nullptr;
        // The logic stops reporting to its screen before the base teardown takes that screen down.
        logic->removeEventHandler();
        frames(2);
        ShopTest::TearDown();
        // The table lets go of the logic before the release below, so it is not left with a
        // pointer to an object that may be gone.
        table()->setGameLogic(nullptr);
        logic->release();
        table()->clear();
        TableSteps::install(nullptr);
        TableServices::setTableGiftLookup(nullptr);
        RestImage::setRequestSender(nullptr);
        auto* session = SessionValues::sharedSessionValues();
        session->currentTableId = 0;
        session->seatIndex = Table::kNoSeat;
    }

    static Table* table() { return Table::sharedTable(); }
    // Fills the shared table's player first and then binds the same object to the seat's visual,
    // so both show one state. The money and the hand flag are set before the binding.
    void seatPlayer(std::uint32_t seatIndex, std::uint32_t serial) {
        BasePlayer* player = table()->getPlayerAtSeat(seatIndex);
        player->setSerial(serial);
        player->money = 1000;
        player->outOfHand = false;
        PlayerVisualWrapper* visual = screen->getPlayerAtSeat(static_cast<std::uint8_t>(seatIndex));
        ASSERT_NE(visual, nullptr);
        visual->setBasePlayer(player, true, false);
    }
    TableGiftsPopup* shownPopup() const {
        // Looks at direct children only, and yields null when no popup is open.
        for (engine::Node* child : screen->getChildren())
            if (auto* found = dynamic_cast<TableGiftsPopup*>(child)) return found;
        return nullptr;
    }
    /// Taps the bot's gift symbol and waits for the gifts; picks the first one.
    void openGiftsFor(std::uint32_t seatIndex) {
        PlayerVisualWrapper* visual = screen->getPlayerAtSeat(static_cast<std::uint8_t>(seatIndex));
        tap(visual->getSpriteGift());
        popup = shownPopup();
        ASSERT_NE(popup, nullptr);
        // The popup is locked while its gifts load, so its cells are worth reading only after the
        // lock has gone.
        ASSERT_TRUE(waitFor([&] { return !popup->isScreenLocked(); }));
        frames(2);
        // The next line reads cell 0, so an empty list has to stop the helper here.
        ASSERT_GE(popup->getDataSource()->getCellCount(), 1u);
        auto* column = DynamicTableDataSourceTableGiftsPopup::contentOf(popup->getDataSource()->getCell(0));
        tap(column->getSpriteGiftTop());
        ASSERT_NE(popup->getSelectedGift(), nullptr);
        // The tests look for item 2001 in the request bodies, so a different first gift should
        // fail here and not there.
        ASSERT_EQ(popup->getSelectedGift()->id, kCola);
    }
    /// The message boxes on the table go, so its touches count again.
    void closeMessageBoxes() {
        // Boxes are collected before removal because removing a child changes the list being
        // walked. The references keep each box alive until its turn.
        std::vector<engine::RefPtr<engine::Node>> boxes;
        for (engine::Node* child : screen->getChildren())
            if (dynamic_cast<MessageBoxPopup*>(child)) boxes.emplace_back(child);
        for (auto& box : boxes) box->removeFromParentAndCleanup(true);
    }
    bool shows(const std::string& text) const {
        // Searches the whole running scene, since a message box lies on the table and not inside
        // the popup.
        return findText(engine::Director::getInstance()->getRunningScene(), text) != nullptr;
    }

    AffordableTable steps;
    GameLogic* logic = nullptr;
    TableScreen* screen = nullptr;
    // Holds a reference, so a popup that has closed itself can still be asked for its parent.
    engine::RefPtr<TableGiftsPopup> popup;
};

// Follows a single give from the tap on seat 4 to the simulator's books: the popup knows its
// recipient, one request goes out, and the player pays.
TEST_F(GiftsAtTableTest, ABotsGiftSymbolOpensThePopupAndAGiveIsChargedAndClosesIt) {
    openGiftsFor(4);
    EXPECT_EQ(popup->getZOrder(), TableScreen::kGiftsPopupZOrder);
    EXPECT_EQ(popup->getTableGiftsPopupDelegate(), screen);
    ASSERT_NE(popup->getGiftRecipient(), nullptr);
    EXPECT_EQ(popup->getGiftRecipient()->getSerial(), kBot);
    tap(findMember(popup.get(), "spriteButtonBuy"));
    ASSERT_TRUE(waitFor([&] { return popup->getParent() == nullptr; })) << "the success closes it";
    const auto gives = requestsTo("user/giveItem");
    // As the search also matches "user/giveItemToTable", a count of one shows too that no give to
    // the whole table was sent.
    ASSERT_EQ(gives.size(), 1u);
    EXPECT_NE(gives[0].body.find("\"itemId\":2001"), std::string::npos) << gives[0].body;
    EXPECT_NE(gives[0].body.find("\"receiverId\":500"), std::string::npos) << gives[0].body;
    EXPECT_NE(gives[0].body.find("\"gameId\":77"), std::string::npos) << gives[0].body;
    // The giver is the session's user, the receiver the bot in seat 4, and the game the current
    // table. A price of 100 leaves the 900 chips checked below.
    EXPECT_EQ(api.simulator().state().sectionText("givenItems"),
              R"([{"from":1001,"to":500,"itemId":2001,"gameId":77,"price":100}])");
    EXPECT_NE(api.simulator().state().sectionText("funds").find("\"chips\":900"), std::string::npos);
}

// Two ways to be refused: 50 chips against a price of 100, where the simulator decides by itself,
// and a scripted error on the give-to-all route. In both the popup must stay usable and no gift
// may be booked.
TEST_F(GiftsAtTableTest, AFailedGiveShowsTheServersMessageWithThePopupOpen) {
    struct Case {
        const char* name;
        const char* button;
        const char* route;
        bool chipsShort;
        const char* message;  // checked when not null
    };
    const Case cases[] = {
        {"chips below the price", "spriteButtonBuy", "user/giveItem", true,
         "You do not have enough chips for this gift."},
        {"the server fails a give to all", "spriteButtonBuyForAll", "user/giveItemToTable", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failure scripted by an earlier case must not answer this one.
        api.simulator().clearFailures();
        if (c.chipsShort)
            ASSERT_TRUE(api.simulator().state().replaceSection("funds", R"({"1001":{"chips":50,"gold":0}})"));
        else
            api.simulator().failRoute(c.route, failure(webapisim::FailureKind::ErrorCode, 500, 1));
        openGiftsFor(4);
        // Requests stay recorded across cases, so the wait below looks for one more than there are
        // now.
        const std::size_t before = requestsTo(c.route).size();
        tap(findMember(popup.get(), c.button));
        // The simulator records a request before its reply reaches the popup. Waiting for the
        // in-flight flag as well means the reply has been handled when the checks run.
        ASSERT_TRUE(
            waitFor([&] { return requestsTo(c.route).size() == before + 1 && !popup->isGiveInFlight(); }));
        frames(3);
        if (c.message) {
            EXPECT_TRUE(shows(c.message)) << "the server's message in a box";
        }
        EXPECT_TRUE(popup->isRunning()) << "the popup stays open";
        // "null" is the text of a section that holds nothing, so no give was booked.
        EXPECT_EQ(api.simulator().state().sectionText("givenItems"), "null");
        // The popup did not close by itself, so it is removed by hand. The message boxes go as
        // well, or they would take the next case's tap on the gift symbol.
        popup->removeFromParentAndCleanup(true);
        popup = nullptr;
        closeMessageBoxes();
        frames(2);
    }
}

// The popup is opened from seat 5, yet the request names no single player: the path ends in 0 and
// the booking has 0 as its receiver. The price is booked once, although two bots are seated.
TEST_F(GiftsAtTableTest, GiveToAllSendsTheTablesRequestAndCloses) {
    openGiftsFor(5);
    tap(findMember(popup.get(), "spriteButtonBuyForAll"));
    ASSERT_TRUE(waitFor([&] { return popup->getParent() == nullptr; }));
    const auto gives = requestsTo("user/giveItemToTable");
    ASSERT_EQ(gives.size(), 1u);
    EXPECT_NE(gives[0].path.find("user/giveItemToTable/0"), std::string::npos) << gives[0].path;
    EXPECT_NE(gives[0].body.find("\"itemId\":2001"), std::string::npos);
    EXPECT_NE(gives[0].body.find("\"gameId\":77"), std::string::npos);
    EXPECT_EQ(api.simulator().state().sectionText("givenItems"),
              R"([{"from":1001,"to":0,"itemId":2001,"gameId":77,"price":100}])");
}

TEST_F(GiftsAtTableTest, AnItemNotificationStartsOneGiftAnimationOfTheLookedUpGift) {
    // The animations through the game logic's screen listener, on a recording manager.
    zelvaro::test::FakeTableScreen recorder;
    // The logic is detached from the real screen and started again on the recorder, so its
    // animation calls land in a log that can be read.
    logic->removeEventHandler();
    ASSERT_TRUE(logic->initWithTableScreen(&recorder));
    // No popup is opened here to fetch the gifts, so the test loads them itself before the
    // notification names one by id.
    model()->loadTableItemsSilent();
    ASSERT_TRUE(waitFor([&] { return model()->tableItemsLoaded; }));
    XMPPItemNotify* message = XMPPItemNotify::create();
    message->body.item.id = kCola;
    message->body.sender = static_cast<int>(kBot);
    message->body.receiver = static_cast<int>(kOtherBot);
    XMPPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(message, xmppType::ItemNotify);
    frames(3);
    std::vector<std::string> gifts;
    // Keeps the lines that start with the gift animation's name, leaving out whatever else the
    // screen was told.
    std::copy_if(recorder.log.begin(), recorder.log.end(), std::back_inserter(gifts),
                 [](const std::string& line) { return line.rfind("anim animateGift", 0) == 0; });
    // The recorder is a local while the logic lives until TearDown, so the logic must let go of it
    // before this test returns.
    logic->removeEventHandler();
    ASSERT_EQ(gifts.size(), 1u);
    // The gift id is the last word of the line, so the text after the final space has to be
    // "2001".
    EXPECT_EQ(gifts[0].substr(gifts[0].rfind(' ') + 1), std::to_string(kCola)) << gifts[0];
}

}  // namespace
