/*
 * Gives the tests of table popups and transitions a small table screen, recorders and packet
 * builders, so that they run without the real table screen. TableTest::SetUp registers the
 * screen's loader and resets the shared objects; showTable() then loads the screen, open() adds a
 * popup to it and deliver() hands packets over. The packet builders encode items to bytes and let
 * the packet factory decode them, so list packets take the path of received ones. Calls on the
 * screen land in the shared screenLog(), calls on the game layer in the RecordingGameSteps object
 * that a test installs.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "NullTableScreenNodes.h"
#include "ScreenTest.h"
#include "engine/FileUtils.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TargetedTouchDelegate.h"
#include "engine/TouchDispatcher.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "game/Table.h"
#include "game/TableScreenInterface.h"
#include "net/PacketMembers.h"
#include "net/PacketPokerTable.h"
#include "net/PacketPokerTableList.h"
#include "net/PacketPokerTourneyList.h"
#include "net/TCPNotificationCenter.h"
#include "net/TCPPacketFactory.h"
#include "net/TCPWriter.h"
#include "qelkit/Loca.h"
#include "screens/SceneMemberBinding.h"
#include "screens/TableSteps.h"
#include "screens/ZelvaroLoaders.h"
#include "table/TablePopupHost.h"

namespace tablepopupstest {

/// What the fixture table screens were asked, in order, across all of them.
inline std::vector<std::string>& screenLog() {
    // A static inside an inline function is one object for all source files that include this
    // header. It also outlives the screens, so a test can still read the "destroyed" entry of a
    // screen that is gone.
    static std::vector<std::string> log;
    return log;
}

/// The table screen as the popups and transitions see it: "Table.ccbi" of tests/fixtures/tablepopups.
/// It records what is asked of it and closes the add-chips popup as the real screen does.
class FixtureTableScreen : public ZelvaroScreen,
                           public zelvaro::test::NullTableScreenNodes,
                           public TablePopupHost,
                           public engine::MemberVariableAssigner {
  public:
    FixtureTableScreen() { setScreenName("FixtureTableScreen"); }
    ~FixtureTableScreen() override { screenLog().push_back("destroyed"); }

    // The map is never filled and getPlayerAtSeat() returns null, so code under test sees a table
    // without seats.
    const std::map<int, PlayerVisualWrapperInterface*>& getPlayerVisuals() const override {
        return m_visuals;
    }
    PlayerVisualWrapperInterface* getPlayerAtSeat(std::uint8_t) const override { return nullptr; }
    void setBetsTotal(std::uint64_t) override {}
    engine::Node* getScreenNode() override { return this; }
    void setChatEnabled(bool) override {}
    void setKeepPlayingButtonVisible(bool) override {}
    void showTableAddChipsPopup() override {}
    void showBuyChipsAndGoldPopup() override { screenLog().push_back("showBuyChipsAndGoldPopup"); }
    void showWaitForNextHandPopup() override {}
    void hideWaitForNextHandPopup() override {}
    void updateHandID(std::uint32_t) override {}
    void setPotVisibility(bool) override {}
    // Null until the scene loader has bound "sprite_rebuy" through onAssignCCBMemberVariable().
    engine::Node* getSprite_rebuy() override { return m_rebuy; }
    GameEventHandler* createTableButtonsStateEventHandler() override { return nullptr; }
    TableScreenAnimationManagerInterface* createAnimationManager() override { return nullptr; }
    void setDynamicText(const std::string&) override {}
    void updatePot() override {}
    void resetSidePots() override {}
    void cancelRaiseSlider() override {}
    void fadeOutCards() override {}

    // Nothing is shut down here; the log entry is the whole effect.
    void shutdownTable() override { screenLog().push_back("shutdownTable"); }
    // Logged before the close request, so this entry precedes whatever closing the popup logs.
    void closeTableAddChipsPopup(engine::Node* popup) override {
        screenLog().push_back("closeTableAddChipsPopup");
        (void)handleClosePopupRequest(popup);
    }
    // The entry is written before the base class cleans up, which keeps the log in call order. The
    // base call must stay, as this override replaces it.
    void cleanup() override {
        screenLog().push_back("cleanup");
        ZelvaroScreen::cleanup();
    }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override {
        // Members meant for another target are reported as handled but not bound, so that they
        // cannot overwrite this screen's pointer.
        if (!SceneMemberBinding::isOwnMember(target, this)) return true;
        ZELVARO_BIND_MEMBER("sprite_rebuy", engine::Sprite, m_rebuy);
        return true;
    }

  private:
    std::map<int, PlayerVisualWrapperInterface*> m_visuals;
    // A plain pointer to a node of the loaded scene; this class neither retains nor releases it.
    engine::Sprite* m_rebuy = nullptr;
};
// SetUp registers this loader under "FixtureTableScreen", the class name by which a scene file
// asks for it.
class FixtureTableScreenLoader : public ZelvaroScreenLoader<FixtureTableScreenLoader, FixtureTableScreen> {};

/// Claims every touch at the table screen's priority: it must see none while a modal popup is up.
class TableTouchProbe : public engine::TargetedTouchDelegate {
  public:
    int began = 0;
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
};

/// The game layer's steps, recorded.
class RecordingGameSteps : public TableSteps {
  public:
    // One vector for all steps, so a test can compare their order as well as their number.
    std::vector<std::string> calls;
    void standUp() override { calls.push_back("standUp"); }
    // A query, not a step: it is const and leaves no entry in calls.
    unsigned minimumBuyIn() const override { return 0; }
    void clear() override { calls.push_back("clear"); }
    // The arguments are dropped and the delegate is never called, so a transition started here
    // does not report back. A test that needs the end of one has to trigger it itself.
    void startTransition(float, unsigned, TableScreenTransitionDelegate*) override {
        calls.push_back("transition");
    }
    void goToTourney() override { calls.push_back("goToTourney"); }
    void join() override { calls.push_back("join"); }
};

// --- packets ------------------------------------------------------------------------------------

/// A table packet's payload: its id, the has-players mark and its betting structure text.
inline std::string tablePayload(unsigned id, const std::string& structure, bool hasPlayers = true) {
    PacketPokerTable table(packetType::Table);
    table.get<packetMember::Table::kTableId>() = id;
    table.get<packetMember::Table::kHasPlayers>() = hasPlayers ? 1 : 0;
    table.setText<packetMember::Table::kBettingStructure>(structure);
    (void)table.createMessageFromStruct();
    // Leaves out the packet's first 3 bytes, as listPacket() does when it calls the factory: a
    // packet of 40 bytes gives a payload of 37. The length is passed because the bytes may contain
    // zeros, at which a plain C string would end.
    return std::string(table.getRawBytes() + 3, table.getLength() - 3);
}

// The fields default to 0 or empty, so a test names just the values it is about.
struct Tourney {
    unsigned id = 0;
    unsigned buyIn = 0;
    unsigned fee = 0;
    unsigned start = 0;
    unsigned maxPlayers = 0;
    unsigned registered = 0;
    unsigned rebuyPeriod = 0;
    std::string title;
};

inline std::string tourneyPayload(const Tourney& t) {
    PacketOf<packetType::Tourney> packet(packetType::Tourney);
    using Member = packetMember::Tourney;
    packet.get<Member::kTourneyId>() = t.id;
    packet.get<Member::kBuyIn>() = t.buyIn;
    packet.get<Member::kFee>() = t.fee;
    packet.get<Member::kStartTime>() = t.start;
    packet.get<Member::kRebuyPeriod>() = t.rebuyPeriod;
    packet.get<Member::kMaxPlayers>() = t.maxPlayers;
    packet.get<Member::kRegisteredPlayers>() = t.registered;
    packet.setText<Member::kTitle>(t.title);
    (void)packet.createMessageFromStruct();
    return std::string(packet.getRawBytes() + 3, packet.getLength() - 3);
}

/// A list packet (74 or 114) of the items as the factory builds it from the wire; the caller
/// owns the one reference.
inline TCPBasePacket* listPacket(packetType::type type, int itemType,
                                 const std::vector<std::string>& payloads) {
    PacketOf<packetType::TableList> out(type);
    auto& list = out.get<packetMember::TableList::kTables>();
    // The count is written beside the items and must match them. It has 16 bits, so 65,536
    // payloads would be announced as 0.
    list.first = static_cast<wire::u16>(payloads.size());
    for (const auto& payload : payloads)
        list.second.emplace_back(itemType, payload.size(), std::vector<char>(payload.begin(), payload.end()));
    (void)out.createMessageFromStruct();
    // Runs the bytes through the factory instead of returning `out`, so that the items are decoded
    // from their payloads like those of a received list.
    return TCPPacketFactory::sharedTCPPacketFactory()->createPacketOfTypeWithMessage(
        type, out.getRawBytes() + 3, out.getLength() - 3);
}

struct TableRow {
    unsigned id;
    std::string structure;
    // Lets a test write a row as {id, structure} when the players do not matter.
    bool hasPlayers = true;
};

inline TCPBasePacket* tableList(const std::vector<TableRow>& rows) {
    std::vector<std::string> payloads;
    // Items keep the order of the rows, so a test can rely on positions in the list. No rows give
    // a valid list with a count of 0.
    for (const auto& row : rows) payloads.push_back(tablePayload(row.id, row.structure, row.hasPlayers));
    return listPacket(packetType::TableList, packetType::Table, payloads);
}

inline TCPBasePacket* tourneyList(const std::vector<Tourney>& tourneys) {
    std::vector<std::string> payloads;
    for (const auto& t : tourneys) payloads.push_back(tourneyPayload(t));
    return listPacket(packetType::TourneyList, packetType::Tourney, payloads);
}

/// A packet of type T with its members set by `fill`; the caller owns the one reference.
template <packetType::type T, class Fill>
TCPBasePacket* packetOf(Fill fill) {
    // The cast is unchecked: it relies on the factory creating the class that ClassOf names for T.
    // In return `fill` gets the concrete type and can reach its members.
    auto* packet = static_cast<typename packetType::ClassOf<T>::type*>(
        TCPPacketFactory::sharedTCPPacketFactory()->createEmptyPacketOfType(T));
    // `fill` has to take its argument by reference; with a by-value parameter it would fill a copy
    // and the returned packet would stay empty.
    fill(*packet);
    return packet;
}

inline std::string loc(const char* key) {
    // Expected texts come from the same lookup by key, so a test does not depend on the wording of
    // one language.
    return qelkit::Loca::getLocalizedString(key);
}

/// The screen-test fixture with the fixture table screen as "Table.ccbi" (ahead of the package),
/// a clean table model, session and game-server writer.
class TableTest : public zelvaro::test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const char* source = std::getenv("ZELVARO_SOURCE_DIR");
        // Building a std::string from a null pointer is undefined, so a missing variable must end
        // SetUp here. Googletest then skips the test body but still runs TearDown.
        ASSERT_NE(source, nullptr);
        engine::FileUtils::getInstance().addSearchPath(std::string(source) + "/tests/fixtures/tablepopups/",
                                                       true);
        engine::FileUtils::getInstance().addSearchPath(std::string(source) + "/tests/fixtures/screens/");
        engine::NodeLoaderLibrary::getInstance()->registerNodeLoader("FixtureTableScreen",
                                                                     FixtureTableScreenLoader::loader());
        TCPWriter::sharedTCPWriter()->resetForTesting();
        TCPNotificationCenter::sharedNotificationCenter();
        Table::sharedTable()->clear();
        // Set explicitly, so that the starting state does not depend on how much clear() resets.
        Table::sharedTable()->tourneySettings = Table::STournamentSettings();
        Table::sharedTable()->bettingStructure = Table::BettingStructure();
        Table::sharedTable()->tableId = 0;
        auto* session = SessionValues::sharedSessionValues();
        session->currentTableId = 0;
        session->currentTourneyId = 0;
        // A nonzero id makes the session one of a known user; TearDown puts it back to 0. The 255
        // below means that this user has no seat.
        session->userId = 700;
        session->seatIndex = 255;
        session->isGuest = false;
        session->chips = 0;
        session->chipsText.clear();
        session->userName.clear();
        TableSteps::install(nullptr);
        screenLog().clear();
    }
    void TearDown() override {
        // Must come before the screens are torn down. A recorder declared in the test body is
        // already destroyed at this point, and a step called during the teardown would reach it
        // through a dangling pointer.
        TableSteps::install(nullptr);
        ScreenTest::TearDown();
        TCPWriter::sharedTCPWriter()->resetForTesting();
        Table::sharedTable()->clear();
        SessionValues::sharedSessionValues()->userId = 0;
        // Last, because screens destroyed during the teardown still write to the log, and the next
        // test would find their entries.
        screenLog().clear();
    }

    /// The fixture table screen running as the only scene.
    FixtureTableScreen* showTable() {
        // The cast gives null when the file found is not the fixture's, for instance if another
        // "Table.ccbi" comes first in the search path. The check does not stop the test, so a
        // caller must expect null.
        auto* screen = dynamic_cast<FixtureTableScreen*>(showScene("Table.ccbi"));
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    /// Adds the scene file to the screen as the openers do and runs the frame it enters on.
    template <class Popup>
    Popup* open(ZelvaroScreen* screen, const char* file) {
        auto* popup = dynamic_cast<Popup*>(screen->addNodeFromCCBI(file));
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // and null is returned. It covers both a file that did not load and a root node of another
        // type.
        EXPECT_NE(popup, nullptr) << file;
        return popup;
    }
    /// Posts the packet as the link does and runs the frame that hands it over.
    static void deliver(TCPBasePacket* packet) {
        TCPNotificationCenter::sharedNotificationCenter()->postNotificationPacket(packet);
        frame();
    }
    // Messages still waiting in the writer. SetUp resets the writer, so a test can read this as
    // what its own actions queued.
    static std::size_t queued() { return TCPWriter::sharedTCPWriter()->getQueuedCount(); }
    static engine::Node* runningRoot() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        // front() on an empty list is undefined, so a scene without children counts as no root,
        // like no scene at all.
        if (scene == nullptr || scene->getChildren().empty()) return nullptr;
        return scene->getChildren().front();
    }
};

}  // namespace tablepopupstest
