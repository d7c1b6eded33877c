// What the game logic shows on the screens and asks of the screen base: the server's error boxes,
// the end of the user's tourney with the way back to the lobby, and the table model's side of the
// screen base's table steps. Real screens and boxes read from scene files, through the headless
// director.
#include "FakeTableScreen.h"
#include "ScreenTest.h"
#include "TablePackets.h"
#include "account/LobbyScreen.h"

#include "engine/FileUtils.h"
#include "engine/NodeLoaderLibrary.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/GameLogicPacketHandler.h"
#include "game/Table.h"
#include "game/TableModelSteps.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPPacketFactory.h"
#include "net/TCPWriter.h"
#include "popups/MessageBoxPopup.h"
#include "qelkit/Loca.h"
#include "screens/TableSteps.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroScreen.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zelvaro::test::deliver;
using zelvaro::test::makePacket;
namespace member = packetMember;

/// A plain screen of the fixture scenes ("GameScreen.ccbi").
class GameScreen : public ZelvaroScreen {
  public:
    // The same name is used to register the loader in SetUp, where the scene reader finds the
    // class for a node of the fixture file.
    GameScreen() { setScreenName("GameScreen"); }
};
class GameScreenLoader : public ZelvaroScreenLoader<GameScreenLoader, GameScreen> {};

/// A table screen that is a real screen, read from "FixtureTableScreen.ccbi": the screen base with
/// the fake's recording table side.
class FixtureTableScreen : public ZelvaroScreen, public zelvaro::test::FakeTableScreen {
  public:
    FixtureTableScreen() { setScreenName("FixtureTableScreen"); }
    // Both bases declare these functions, so each needs one final version here. They go to the
    // real screen, and a call through either base then has its real effect; the rest of the table
    // interface stays with the fake and its log.
    const char* getScreenName() const override { return ZelvaroScreen::getScreenName(); }
    void wantToShowNoConnectionPopup() override { ZelvaroScreen::wantToShowNoConnectionPopup(); }
    void wantToHideNoConnectionPopup() override { ZelvaroScreen::wantToHideNoConnectionPopup(); }
    void replaceWithSceneFromCCBI(const char* file) override {
        ZelvaroScreen::replaceWithSceneFromCCBI(file);
    }
    void handleJoinMeMessage(XMPPJoinMesMessage* message) override {
        ZelvaroScreen::handleJoinMeMessage(message);
    }
    void handleIncomingIntent(const std::string& path) override { ZelvaroScreen::handleIncomingIntent(path); }
    engine::Ref* getObserverObject() override { return ZelvaroScreen::getObserverObject(); }
};
class FixtureTableScreenLoader : public ZelvaroScreenLoader<FixtureTableScreenLoader, FixtureTableScreen> {};

// Runs the logic without a connection: packets are delivered by hand, and outgoing frames are
// counted in the writer's queue. Screens and boxes are real nodes, advanced frame by frame.
class TableMessagesTest : public zelvaro::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        // Lets the fixture scenes be found by their bare file names.
        engine::FileUtils::getInstance().addSearchPath(std::string(source) + "/tests/fixtures/game/");
        auto* loaders = engine::NodeLoaderLibrary::getInstance();
        // Must come before a scene is shown, because the reader creates the screens through the
        // loaders registered under these names.
        loaders->registerNodeLoader("GameScreen", GameScreenLoader::loader());
        loaders->registerNodeLoader("FixtureTableScreen", FixtureTableScreenLoader::loader());
        // The writer is shared between tests, and frames left over from an earlier one would spoil
        // the exact queue counts.
        TCPWriter::sharedTCPWriter()->resetForTesting();
        logic = GameLogic::create();
        logic->retain();
        table()->clear();
        table()->setGameLogic(logic);
        SessionValues::sharedSessionValues()->userId = 700;
        SessionValues::sharedSessionValues()->seatIndex = Table::kNoSeat;
    }
    void TearDown() override {
        // Some tests install a step object that lives in the test body and is gone by now. The
        // pointer is removed first, before the calls below could lead to it.
        TableSteps::install(nullptr);
        logic->removeEventHandler();
        table()->setGameLogic(nullptr);
        table()->clear();
        logic->release();
        SessionValues::sharedSessionValues()->userId = 0;
        TCPWriter::sharedTCPWriter()->resetForTesting();
        ScreenTest::TearDown();
    }
    static Table* table() { return Table::sharedTable(); }
    static std::string loca(const char* key) { return qelkit::Loca::getLocalizedString(key); }
    // Gives null when there is no current screen or when it is not a ZelvaroScreen, so callers
    // have to check before using it.
    static ZelvaroScreen* currentScreen() {
        return dynamic_cast<ZelvaroScreen*>(
            Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
    }

    /// The fixture screen as the running scene and the current screen.
    GameScreen* showGameScreen() {
        auto* screen = dynamic_cast<GameScreen*>(showScene("GameScreen.ccbi"));
        // A function that returns a value cannot use ASSERT, so this only records the failure. The
        // tests check the pointer again and stop there.
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    /// The fixture table screen as the running scene and the current screen, the game logic on it.
    FixtureTableScreen* showTableScreen() {
        auto* screen = dynamic_cast<FixtureTableScreen*>(showScene("FixtureTableScreen.ccbi"));
        EXPECT_NE(screen, nullptr);
        // The logic is attached only to a screen that was really loaded. Passing null would be
        // accepted, as other tests do on purpose, and would silently test the case without a table
        // screen.
        if (screen) {
            EXPECT_TRUE(logic->initWithTableScreen(screen));
        }
        return screen;
    }
    /// The message boxes on the screen, in order.
    static std::vector<MessageBoxPopup*> boxesOn(engine::Node* screen) {
        // Looks at direct children alone. A box nested deeper in the screen would not be counted.
        std::vector<MessageBoxPopup*> boxes;
        for (engine::Node* child : screen->getChildren())
            if (auto* box = dynamic_cast<MessageBoxPopup*>(child)) boxes.push_back(box);
        return boxes;
    }

    GameLogic* logic = nullptr;
};

// One error packet and the box it should give. The code appears in the expected text just when the
// packet's own text is empty.
struct ErrorCase {
    const char* name;
    bool common;  // packet 3, else 53
    std::string text;
    std::uint32_t code;
    const char* shown;  // null: no box
};

// The fixture already derives from the Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ErrorPackets : public TableMessagesTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorPackets, ShowTheTextAsItCameOrTheCode) {
    const ErrorCase& c = GetParam();
    GameScreen* screen = showGameScreen();
    ASSERT_NE(screen, nullptr);
    // Without a table screen the logic still listens for packets. The boxes therefore have to
    // appear on the current screen, not on one handed to the logic.
    ASSERT_TRUE(logic->initWithTableScreen(nullptr));
    if (c.common) {
        auto* p = makePacket<packetType::CommonError>();
        ASSERT_TRUE(p->setText<member::CommonError::kMessage>(c.text));
        p->get<member::CommonError::kErrorCode>() = c.code;
        deliver(p);
    } else {
        auto* p = makePacket<packetType::Error>();
        ASSERT_TRUE(p->setText<member::Error::kMessage>(c.text));
        // This member must not reach the box. With 99 in it, reading the wrong number would show
        // "Errorcode: 99" instead of the expected code.
        p->get<member::Error::kMember0>() = 99;
        p->get<member::Error::kErrorCode>() = c.code;
        deliver(p);
    }
    // The box is looked for after two frames. The cases without a box need this as well, or they
    // would pass before one had a chance to appear.
    frames(2);
    const auto boxes = boxesOn(screen);
    if (!c.shown) {
        EXPECT_TRUE(boxes.empty()) << c.name;
        return;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0]->getTitle(), loca("_error_"));
    // The check of the title would also hold if the lookup merely gave the key back, so this one
    // makes sure that a real text exists.
    EXPECT_NE(loca("_error_"), "_error_") << "a text of our own";
    EXPECT_EQ(boxes[0]->getText(), c.shown) << c.name;
    // The stored text and the visible label are checked separately, since a text could be set on
    // the box without being drawn.
    EXPECT_NE(findText(boxes[0], c.shown), nullptr) << "the label shows it";
    EXPECT_NE(findText(boxes[0], loca("_ok_")), nullptr) << "the button";
}

// 4294967295 is the largest 32-bit value and would print as -1 if treated as signed. The texts
// with percent signs must come out unchanged; used as a format string they would ask for arguments
// that do not exist. "no message" suppresses the box even with a code of 17.
INSTANTIATE_TEST_SUITE_P(
    Texts, ErrorPackets,
    ::testing::Values(ErrorCase{"3 empty", true, "", 17, "Errorcode: 17"},
                      ErrorCase{"53 empty", false, "", 4294967295u, "Errorcode: 4294967295"},
                      ErrorCase{"3 no message", true, "no message", 17, nullptr},
                      ErrorCase{"53 no message", false, "no message", 0, nullptr},
                      ErrorCase{"3 format characters", true, "%s%n", 1, "%s%n"},
                      ErrorCase{"53 format characters", false, "100% %d %x%n", 2, "100% %d %x%n"},
                      ErrorCase{"3 plain text", true, "Table is full", 5, "Table is full"}));

TEST_F(TableMessagesTest, ErrorsAreNotShownOnceTheTableIsLeft) {
    GameScreen* screen = showGameScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(logic->initWithTableScreen(nullptr));
    logic->removeEventHandler();
    // No text is set on these packets. While the logic listens, an error with an empty text gives
    // a box with the code, so an empty screen afterwards shows that the listeners are gone.
    for (const auto type : {packetType::CommonError, packetType::Error}) {
        TCPBasePacket* p = TCPPacketFactory::sharedTCPPacketFactory()->createEmptyPacketOfType(type);
        deliver(p);
    }
    frames(2);
    EXPECT_TRUE(boxesOn(screen).empty());
}

// A rank packet and the text it should lead to. The table under test has the number 31.
struct RankCase {
    const char* name;
    std::uint32_t tableId;
    std::uint32_t won;
    std::uint32_t rank;
    const char* textKey;  // null: no box
};

class TourneyRank : public TableMessagesTest, public ::testing::WithParamInterface<RankCase> {
  protected:
    // Sets just the members that decide about the box: which table it is for, the won flag and the
    // rank.
    static void deliverRank(std::uint32_t tableId, std::uint32_t won, std::uint32_t rank) {
        auto* p = makePacket<packetType::TourneyRank>();
        p->get<member::TourneyRank::kTableId>() = tableId;
        p->get<member::TourneyRank::kWon>() = won;
        p->get<member::TourneyRank::kRank>() = rank;
        deliver(p);
    }
};

// The box of the table's tourney end, and half a second after it closes the lobby, unlocked.
TEST_P(TourneyRank, ShowsWonOrLostThenGoesToTheLobby) {
    const RankCase& c = GetParam();
    FixtureTableScreen* screen = showTableScreen();
    ASSERT_NE(screen, nullptr);
    table()->tableId = 31;
    deliverRank(c.tableId, c.won, c.rank);
    frames(2);
    const auto boxes = boxesOn(screen);
    if (!c.textKey) {
        EXPECT_TRUE(boxes.empty()) << c.name;
        return;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    std::string expected = loca(c.textKey);
    // The translated text holds a "%d" for the rank. The two characters are replaced by hand here,
    // so the expected text does not depend on the formatting code under test.
    const auto place = expected.find("%d");
    ASSERT_NE(place, std::string::npos) << "our text takes the rank";
    expected.replace(place, 2, std::to_string(c.rank));
    EXPECT_EQ(boxes[0]->getText(), expected) << c.name;
    EXPECT_EQ(boxes[0]->getTitle(), loca("_tourney title_"));
    EXPECT_NE(findText(boxes[0], loca("_backtolobby_")), nullptr);

    // The screen is locked beforehand so that the check for an unlocked lobby has something to
    // prove.
    screen->setScreenLockedWithSpinner(true, engine::Point(0, 0));
    boxes[0]->buttonPressed();
    // Stops short of the half second: after 0.4 seconds the table screen must still be the current
    // one, which rules out an immediate change.
    runFor(0.4f);
    EXPECT_EQ(currentScreen(), screen) << "the lobby waits half a second";
    ASSERT_TRUE(framesUntil([] { return dynamic_cast<LobbyScreen*>(currentScreen()) != nullptr; }, 30));
    auto* lobby = dynamic_cast<LobbyScreen*>(currentScreen());
    ASSERT_NE(lobby, nullptr);
    EXPECT_FALSE(lobby->isScreenLocked());
    // A count of one shows that the lobby replaced the table's scene. Pushed on top of it, the
    // count would be two and the table would live on below.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
}

// Either sign is enough for a win: rank 1 without the flag, or the flag with rank 3. The last case
// has both signs but names table 32, so it must give no box at all.
INSTANTIATE_TEST_SUITE_P(Ranks, TourneyRank,
                         ::testing::Values(RankCase{"rank 1 wins", 31, 0, 1, "_tourney won_"},
                                           RankCase{"won flag", 31, 1, 3, "_tourney won_"},
                                           RankCase{"rank 3 loses", 31, 0, 3, "_tourney lost_"},
                                           RankCase{"another table", 32, 1, 1, nullptr}));

TEST_F(TableMessagesTest, TourneyEndNeedsTheTableScreen) {
    GameScreen* screen = showGameScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(logic->initWithTableScreen(nullptr));
    table()->tableId = 31;
    // Table and rank match, so with a table screen this packet would show the winner's box. The
    // missing table screen is the one thing that holds it back.
    auto* p = makePacket<packetType::TourneyRank>();
    p->get<member::TourneyRank::kTableId>() = 31;
    p->get<member::TourneyRank::kRank>() = 1;
    deliver(p);
    frames(2);
    EXPECT_TRUE(boxesOn(screen).empty());
}

// The tourney registration observes the tourney packets on its own; removing the table's
// listeners ends that too.
TEST_F(TableMessagesTest, TourneySendersQueueTheirFramesAndTheRegistrationObserves) {
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    const std::string rank = TCPNotificationCenter::packetNotificationName(packetType::TourneyRank);
    GameLogicPacketHandler* handler = logic->getPacketHandler();
    // The logic has not been initialised in this test, so an observer found later can come only
    // from the registration call itself.
    ASSERT_FALSE(centre->isObserving(handler, rank));
    handler->sendTourneyRegister();
    EXPECT_TRUE(centre->isObserving(handler, rank));
    EXPECT_TRUE(
        centre->isObserving(handler, TCPNotificationCenter::packetNotificationName(packetType::CommonError)));
    // There is no connection in this fixture, so a frame that was sent stays in the queue and can
    // be counted.
    EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 1u);
    handler->sendTourneyUnregister();
    EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 2u);
    // Adds the table's own listeners after those of the registration, so the removal that follows
    // has to end both groups.
    ASSERT_TRUE(logic->initWithTableScreen(nullptr));
    logic->removeEventHandler();
    EXPECT_FALSE(centre->isObserving(handler, rank));
}

// gotoTable stands up at the table model before it leaves for the other table.
TEST_F(TableMessagesTest, GotoTableStandsUpAtTheTableModel) {
    TableModelSteps steps;
    // Screens reach the table model through the installed steps. Without them gotoTable would have
    // no table model to stand up at.
    TableSteps::install(&steps);
    SessionValues::sharedSessionValues()->cashGameServers.clear();
    GameScreen* screen = showGameScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(logic->initWithTableScreen(nullptr));
    // Set beforehand so that its clearing can be seen; left on, the flag would still stand for a
    // seat request at the table being left.
    table()->joinAndSitFlag = true;
    logic->setLocalPlayerState(playerState::Seated);
    // Lets the seated state do its own work first. The queue is emptied after that, so the count
    // of one below belongs to the leave alone.
    frame();
    TCPWriter::sharedTCPWriter()->resetForTesting();

    screen->gotoTable(1234);
    // Read without running a frame in between: the change of state must be complete when gotoTable
    // returns.
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::Hover);
    EXPECT_FALSE(table()->joinAndSitFlag);
    EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 1u) << "the player leave";
    EXPECT_EQ(SessionValues::sharedSessionValues()->currentTableId, 1234u);
    // A further frame gives the new state the chance to send something, and the count must stay at
    // one.
    frame();
    EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 1u) << "hovering sends nothing";
}

TEST_F(TableMessagesTest, MoneyCheckUsesTheTableModelsMinimumBuyIn) {
    TableModelSteps steps;
    // Installed so that the money check gets its minimum from the table model.
    TableSteps::install(&steps);
    GameScreen* screen = showGameScreen();
    ASSERT_NE(screen, nullptr);
    table()->bettingStructure.minBuyIn = 100;
    auto* session = SessionValues::sharedSessionValues();
    auto* utils = Zelvaro::GameUtils::sharedGameUtils();
    // Chips are a double and the minimum is a 32-bit integer, so the cases look for rounding
    // between the two.
    struct Case {
        double chips;
        std::uint32_t minimum;
        bool canSit;
    };
    // The minimum itself is enough, but 99.9 must not be rounded up to 100. The last row needs
    // full double precision: as a float, 4294967294.9 becomes 4294967296 and would pass the check.
    const Case cases[] = {{100.0, 100, true},
                          {99.9, 100, false},
                          {0.0, 0, true},
                          {4294967295.0, 4294967295u, true},
                          {4294967294.9, 4294967295u, false}};
    for (const Case& c : cases) {
        session->chips = c.chips;
        table()->bettingStructure.minBuyIn = c.minimum;
        // With a null screen the function answers the question without showing a box.
        EXPECT_EQ(utils->checkPlayerCanSit(nullptr), c.canSit) << c.chips << " against " << c.minimum;
    }
    session->chips = 99.9;
    table()->bettingStructure.minBuyIn = 100;
    // The same refusal with a screen also puts up the box that explains it.
    EXPECT_FALSE(utils->checkPlayerCanSit(screen));
    frame();
    const auto boxes = boxesOn(screen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getText(), loca("_playnow not enough money_"));
    table()->bettingStructure.minBuyIn = 0;
    // The session's chips are shared and not reset in TearDown, so the amount is put back here.
    session->chips = 0;
}

TEST_F(TableMessagesTest, TheTableModelsStepsReachTheTable) {
    // The steps are called directly here and not installed, which tests their effect on the table
    // without a screen in between.
    TableModelSteps steps;
    ASSERT_TRUE(logic->initWithTableScreen(nullptr));
    table()->tableId = 55;
    // Seat and table number are filled first, so that the zeros after clear() are a change and not
    // the starting state.
    table()->getPlayerAtSeat(2)->setSerial(3);
    steps.clear();
    EXPECT_EQ(table()->tableId, 0u);
    EXPECT_EQ(table()->getPlayerAtSeat(2)->getSerial(), 0u);
    steps.join();
    EXPECT_EQ(logic->getLocalPlayerState(), playerState::Joining);
    // The join has changed the state at once, while its frame is counted after the next frame has
    // run.
    frame();
    EXPECT_EQ(TCPWriter::sharedTCPWriter()->getQueuedCount(), 1u) << "the table join";
}

// Every text the table's boxes use exists in each language the app ships.
TEST(TableTexts, EveryKeyHasATextInEachLanguage) {
    const char* source = std::getenv("ZELVARO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    for (const char* language : {"de", "en", "es"}) {
        std::ifstream file(std::string(source) + "/resources/" + language +
                           ".lproj/Localizable.strings.plist");
        // Stops at a file that cannot be opened, which would otherwise be reported once for each
        // key.
        ASSERT_TRUE(file) << language;
        std::stringstream content;
        content << file.rdbuf();
        for (const char* key : {"_error_", "_ok_", "_tourney won_", "_tourney lost_", "_tourney title_",
                                "_backtolobby_", "_information_", "_playnow not enough money_", "_dismiss_"})
            EXPECT_NE(content.str().find(std::string("<key>") + key + "</key>"), std::string::npos)
                << key << " in " << language;
    }
}

}  // namespace
